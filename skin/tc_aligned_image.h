// Images whose pixel buffer starts on a page boundary. Two large buffers whose
// addresses differ by a small amount modulo 4096 send glibc's memcpy (and so every
// full-surface blit) into a slow path on some processors; page-aligned buffers never alias.
#pragma once

#include <QImage>
#include <QPixmap>

// A w x h image of the given format (uninitialised pixels) on a page-aligned buffer.
// A null image when the size is empty or the buffer cannot be had.
QImage tc_aligned_image(int w, int h, QImage::Format format);

// A page-aligned copy of src converted to format (one conversion, straight into the buffer).
QImage tc_aligned_copy(const QImage& src, QImage::Format format);

// A pixmap that keeps src's buffer where the platform allows it (raster pixmaps adopt
// a detached image of a native format without copying).
QPixmap tc_pixmap_adopt(QImage&& src);
