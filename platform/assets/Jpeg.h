#pragma once

#include <QByteArray>
#include <QImage>

// Decodes a JPEG into 24-bit colour with libjpeg. A damaged picture gives a null image.
QImage DecodeJpeg(const QByteArray& data);
