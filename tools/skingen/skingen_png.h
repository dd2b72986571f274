// PNG encoding of generated pictures, chosen for the loader: an opaque picture is written as
// RGB (no alpha channel for the loader to check or premultiply), rows unfiltered (the loader
// then only inflates; undoing the adaptive filters cost more than the inflate itself).
#pragma once

#include <QByteArray>
#include <QImage>

// The PNG file of img; empty when it cannot be encoded.
QByteArray png_encode(const QImage& img);
