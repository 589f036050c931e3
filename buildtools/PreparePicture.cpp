// Build step: decodes a JPEG and stretches it to a size exactly as TImage does at run time,
// and writes the result for PreparedPicture().
//
//   kerbolan_prepare_picture IN.jpg WIDTH HEIGHT OUT

#include "Jpeg.h"
#include "Picture.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fputs("usage: kerbolan_prepare_picture IN.jpg WIDTH HEIGHT OUT\n", stderr);
        return 2;
    }
    const QSize size(std::atoi(argv[2]), std::atoi(argv[3]));
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (size.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kerbolan_prepare_picture: cannot read %s at %sx%s\n", argv[1], argv[2], argv[3]);
        return 1;
    }
    const QImage decoded = DecodeJpeg(in.readAll());
    if (decoded.isNull()) {
        std::fprintf(stderr, "kerbolan_prepare_picture: %s is no JPEG it can decode\n", argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[4]));
    // In the format a pixmap holds on a screen of 24 or 32 bits, the pixmap shares the bytes
    // instead of converting them into a copy of its own.
    const QByteArray prepared =
        EncodePreparedPicture(StretchPicture(decoded, size).convertToFormat(QImage::Format_RGB32));
    if (!out.open(QIODevice::WriteOnly) || out.write(prepared) != prepared.size() || !out.flush()) {
        std::fprintf(stderr, "kerbolan_prepare_picture: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
