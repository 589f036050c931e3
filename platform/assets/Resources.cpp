#include "Resources.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtGlobal>

QByteArray ReadResource(const char* path)
{
    QFile resource(QString::fromLatin1(path));
    if (!resource.open(QIODevice::ReadOnly)) {
        qWarning("The resource %s is missing; it stays blank.", path);
        return {};
    }
    return resource.readAll();
}

void WarnUndecodableResource(const char* path)
{
    qWarning("The resource %s cannot be decoded; it stays blank.", path);
}

QImage ReadBitmapResource(const char* path)
{
    QByteArray data = ReadResource(path);
    if (data.isEmpty())
        return {};
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // With the format fixed and no guessing, the reader never loads the image format plugins
    // to ask them whether they know the data: that costs start-up time and memory, and the
    // built-in reader is the one that reads a bitmap in the end either way.
    QImageReader reader(&buffer, "BMP");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        WarnUndecodableResource(path);
    return image;
}

QImage WithCornerColourAsAlpha(const QImage& bitmap)
{
    if (bitmap.isNull())
        return {};
    QImage picture = bitmap.convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = picture.pixel(0, picture.height() - 1);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (line[x] == transparent)
                line[x] = qRgba(qRed(transparent), qGreen(transparent), qBlue(transparent), 0);
    }
    return picture;
}

QPixmap WithCornerColourTransparent(const QImage& bitmap)
{
    return QPixmap::fromImage(WithCornerColourAsAlpha(bitmap));
}
