/*
 * Draws a title bar as a child widget along a window's top edge and handles clicks on it. The
 * constructor reserves room through the window's contents margins and installs an event filter, by
 * which the bar follows the window's width, title and activation. Painting and mouse handling both
 * take the close box from CloseBox, so the drawn and the clickable area agree.
 */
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
    // The caption's area ends at the close box's left edge, and a longer title is elided to fit
    // before it.
    painter.drawText(rect().adjusted(kPadding + kGap, 0, -(width() - close.left()), 0),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, close.left() - 2 * kPadding));
    QStyleOptionButton button;
    button.initFrom(this);
    // initFrom has set the rectangle to the whole bar, so the close box's must be set after it.
    button.rect = close;
    button.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &painter, this);
    const QPixmap cross = style()->standardPixmap(QStyle::SP_TitleBarCloseButton, &button, this);
    painter.drawPixmap(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, cross.deviceIndependentSize().toSize(), close),
                       cross);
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
