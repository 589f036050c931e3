#pragma once

// A picture stretched to a control's size, and the same result prepared once at build time.
//
// Stretching a decoded JPEG to the control is the costly part of building the window. For the
// size a picture has on a 96-dpi screen, the build runs the very same decoding and stretching
// (kerbolan_prepare_picture) and compiles the result in as a resource next to the JPEG, named
// "<JPEG path>@<width>x<height>", so that start-up only points an image at it. Any other size
// still decodes the JPEG at run time, so the pixels are the same either way.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The decoded picture stretched to the size, proportions not kept.
QImage StretchPicture(const QImage& decoded, QSize size);

// The resource path of the prepared picture for the JPEG at that size.
QString PreparedPicturePath(const QString& jpegPath, QSize size);

// The prepared picture as the file kerbolan_prepare_picture writes: a header of four
// 32-bit words ("KPIC", width, height, QImage format), then the image's bytes.
QByteArray EncodePreparedPicture(const QImage& image);

// The prepared picture for the JPEG at that size, an image on the compiled-in bytes without a
// copy; a null image when there is none or it does not have that size.
QImage PreparedPicture(const QString& jpegPath, QSize size);
