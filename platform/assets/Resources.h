#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>

// The files compiled into the program, by their resource path (":/..."). A missing or
// unreadable one is a warning at start, and what it would have shown stays blank.

// The file's bytes, or empty data and a warning when it is missing.
QByteArray ReadResource(const char* path);

// Warns that a resource is there but could not be decoded.
void WarnUndecodableResource(const char* path);

// The Windows bitmap of that path, decoded by Qt's own BMP reader alone; a null image and
// a warning when it is missing or cannot be decoded.
QImage ReadBitmapResource(const char* path);

// The bitmap with every pixel of its lower-left pixel's colour transparent (alpha 0, its RGB
// kept), as glyphs, symbols and icons are shown; a null image for a null bitmap.
QImage WithCornerColourAsAlpha(const QImage& bitmap);

// The same as a picture to draw.
QPixmap WithCornerColourTransparent(const QImage& bitmap);
