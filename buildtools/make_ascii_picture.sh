#!/bin/sh
# Renders resources/ASCII.txt into resources/ASCII.jpg, the decorative
# picture at the foot of the main window (ImgASCII).  Needs ImageMagick 6
# and the Liberation fonts.
#
#   sh buildtools/make_ascii_picture.sh
#
# The window shows the picture squeezed to 395x121, so the text is drawn
# big and scaled down instead of relying on a hinted 11 pt font, whose
# 7 px advance would not leave any margin.
set -eu
cd "$(dirname "$0")/../resources"

# -annotate treats backslashes and percent signs as escapes; the art is
# full of backslashes.  (@file is blocked by the usual ImageMagick policy.)
text=$(sed -e 's/\\/\\\\/g' -e 's/%/%%/g' ASCII.txt)

# Baseline JFIF, 4:4:4 YCbCr, 75 dpi: what the window's JPEG loader expects.
# -strip drops only the extra metadata; libjpeg still writes the JFIF
# header with the density.
convert -size 2000x800 xc:black \
    -font Liberation-Mono-Bold -pointsize 44 -interline-spacing 0 \
    -fill white -annotate +40+80 "$text" \
    -trim +repage -filter Triangle -resize 430x142 \
    -background black -gravity center -extent 446x156 \
    -type TrueColor -colorspace sRGB \
    -sampling-factor 1x1 -interlace none -quality 90 -strip \
    -density 75 -units PixelsPerInch \
    ASCII.jpg
