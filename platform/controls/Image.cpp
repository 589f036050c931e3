/*
 * Shows one compiled-in picture. Loading leaves a pixmap already at the control's size, taken from
 * the prepared pictures or else decoded here, and painting only copies it.
 */
#include "Image.h"

#include "Jpeg.h"
#include "Picture.h"
#include "Resources.h"

#include <QPainter>

TImage::TImage(QWidget* parent, const TControlProps& props, const TScale& scale) : QWidget(parent)
{
    ApplyCommonProperties(*this, props, scale);
    setFocusPolicy(Qt::NoFocus);
    // Qt clears nothing beneath an opaque widget, so paintEvent fills the area itself while no
    // picture is loaded.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::LoadJpegResource(const char* path)
{
    // Both paths use the size of this moment, so the control needs its final size before loading.
    const QImage prepared = PreparedPicture(QString::fromLatin1(path), size());
    if (!prepared.isNull()) {
        picture_ = QPixmap::fromImage(prepared);
        update();
        return;
    }
    const QByteArray jpeg = ReadResource(path);
    if (jpeg.isEmpty())
        return;
    const QImage decoded = DecodeJpeg(jpeg);
    if (decoded.isNull()) {
        WarnUndecodableResource(path);
        return;
    }
    picture_ = QPixmap::fromImage(StretchPicture(decoded, size()));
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
