/*
 * Decodes a JPEG resource once, stretches it to the widget's size at that moment without keeping
 * its proportions, and holds the resulting pixmap for painting.
 */
#include "Image.h"

#include "Jpeg.h"

#include <QFile>
#include <QPainter>

TImage::TImage(QWidget* parent, const TControlProps& props, const TScale& scale) : QWidget(parent)
{
    ApplyCommonProperties(*this, props, scale);
    setFocusPolicy(Qt::NoFocus);
    // Qt no longer erases the background first, so paintEvent has to fill the area even without a
    // picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::LoadJpegResource(const char* path)
{
    QFile resource(QString::fromLatin1(path));
    if (!resource.open(QIODevice::ReadOnly))
        return;
    const QImage decoded = DecodeJpeg(resource.readAll());
    if (decoded.isNull())
        return;
    picture_ = QPixmap::fromImage(
        decoded.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (picture_.isNull())
        painter.fillRect(rect(), palette().color(QPalette::Window));
    else
        painter.drawPixmap(0, 0, picture_);
}
