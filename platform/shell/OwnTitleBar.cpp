#include "OwnTitleBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWindow>

namespace {

// Room around the caption, and the close box's gap to the bar's edges.
constexpr int kPadding = 3;
constexpr int kGap = 2;

// The close box's cross, 8 by 7 pixels: two strokes from corner to corner, each two pixels
// wide in every row. It is drawn rather than taken from the style, whose picture is other art
// from Qt 6.8 on.
void DrawCross(QPainter& painter, const QRect& closeBox, const QColor& colour)
{
    const QRect cross = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(8, 7), closeBox);
    for (int row = 0; row < cross.height(); ++row) {
        painter.fillRect(cross.left() + row, cross.top() + row, 2, 1, colour);
        painter.fillRect(cross.right() - 1 - row, cross.top() + row, 2, 1, colour);
    }
}

QFont CaptionFont(QFont font)
{
    font.setBold(true);
    return font;
}

} // namespace

TOwnTitleBar::TOwnTitleBar(QWidget& window) : QWidget(&window)
{
    setFont(CaptionFont(window.font()));
    const int height = QFontMetrics(font()).height() + 2 * kPadding;
    const QMargins margins = window.contentsMargins();
    // Only the top margin grows, by the bar's height, so the window's layout starts below the bar.
    // Margins set anew on the window later must include that height again.
    window.setContentsMargins(margins.left(), margins.top() + height, margins.right(), margins.bottom());
    setGeometry(0, 0, window.width(), height);
    window.installEventFilter(this);
}

bool TOwnTitleBar::Wanted()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool TOwnTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        resize(parentWidget()->width(), height());
    else if (watched == parent() && (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ActivationChange))
        update();
    // The event is only observed; the window still handles it itself.
    return false;
}

QRect TOwnTitleBar::CloseBox() const
{
    // A square as high as the bar less the gap above and below: in a bar of 200 by 20 the side is
    // 16 and the left edge 200 - 2 - 16 = 182.
    const int side = height() - 2 * kGap;
    return {width() - kGap - side, kGap, side, side};
}

void TOwnTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool active = window()->isActiveWindow();
    const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;
    painter.fillRect(rect(), palette().color(group, active ? QPalette::Highlight : QPalette::Dark));
    const QRect close = CloseBox();
    painter.setPen(palette().color(group, QPalette::HighlightedText));
    painter.drawText(rect().adjusted(kPadding + kGap, 0, -(width() - close.left()), 0),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, close.left() - 2 * kPadding));
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = close;
    button.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &painter, this);
    DrawCross(painter, close, palette().color(group, QPalette::ButtonText));
}

void TOwnTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Closing goes through QWidget::close, so the window's closeEvent can still refuse it. A press
    // elsewhere hands the move to the window system, as a Wayland client cannot place its own
    // window.
    if (CloseBox().contains(event->position().toPoint()))
        window()->close();
    else if (QWindow* handle = window()->windowHandle())
        handle->startSystemMove();
}
