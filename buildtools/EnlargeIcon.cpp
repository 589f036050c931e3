// Build tool: writes the application icon enlarged by a whole factor, each pixel
// repeated as a square, so that the pixel art stays crisp at every size a desktop asks for;
// the bitmap's corner colour, its background, becomes transparent.
//
//   kerbolan_enlarge_icon <icon.bmp> <factor> <out.png>

#include "Resources.h"

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: kerbolan_enlarge_icon <icon.bmp> <factor> <out.png>\n", stderr);
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]));
    const int factor = std::atoi(argv[2]);
    if (icon.isNull() || factor < 1) {
        std::fprintf(stderr, "kerbolan_enlarge_icon: cannot read %s or bad factor %s\n", argv[1], argv[2]);
        return 1;
    }
    // Without a smoothing filter Qt repeats each pixel; with a whole factor every source
    // pixel becomes exactly factor x factor pixels.
    const QImage big =
        WithCornerColourAsAlpha(icon).scaled(icon.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!big.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "kerbolan_enlarge_icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
