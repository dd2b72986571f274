// A direct decoder for the PNG pictures skins are made of (8-bit RGB or RGBA, not interlaced, no
// colour profile, gamma or transparency key): rows straight into a page-aligned RGB32 or ARGB32
// image, without the stream's Adler-32 (each chunk still has its CRC). Every other PNG is left to
// QImageReader, whose pixels this decoder matches.
#pragma once

#include <QImage>

class QIODevice;

class tcPngReader
{
public:
    enum tsResult
    {
        DECODED, // image holds the picture
        OTHER,   // not a picture this decoder takes: decode it the general way
        DAMAGED, // a picture of this kind that does not decode
    };
    // Reads a PNG from the device's current position. On OTHER the device has been read from:
    // seek back before decoding it again.
    static tsResult read(QIODevice* in, QImage* image);
};
