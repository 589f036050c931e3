#include "OwnTitleBar.h"

#include "Edges.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QShortcut>
#include <QStyle>
#include <QStyleOption>
#include <QWindow>

namespace {

// Room around the caption, and the close box's gap to the bar's edges.
constexpr int kPadding = 3;
constexpr int kGap = 2;

// The system menu's one entry. A box can neither be minimised, maximised nor resized, and
// a move needs a held pointer button on Wayland, so closing is all it offers.
const char* const kCloseEntry = "&Schließen\tAlt+F4";

// The close box's cross: two strokes from corner to corner, 8 by 7 pixels and each stroke
// two pixels wide in every row at scale 1. On a scaled screen the cross is drawn anew in
// device pixels, one row at a time, rather than the small one enlarged. It is drawn rather
// than taken from the style, whose picture is other art from Qt 6.8 on. The picture is in
// device pixels: it is drawn one to one.
QImage Cross(qreal ratio, QRgb colour)
{
    const int width = qRound(8 * ratio);
    const int height = qRound(7 * ratio);
    const int stroke = width - height + 1;
    QImage cross(width, height, QImage::Format_ARGB32_Premultiplied);
    cross.fill(Qt::transparent);
    for (int row = 0; row < height; ++row)
        for (int along = 0; along < stroke; ++along) {
            cross.setPixel(row + along, row, colour);
            cross.setPixel(width - stroke - row + along, row, colour);
        }
    return cross;
}

QFont CaptionFont(QFont font)
{
    font.setBold(true);
    return font;
}

int BarHeight(const QFont& font)
{
    return QFontMetrics(font).height() + 2 * kPadding;
}

} // namespace

TOwnTitleBar::TOwnTitleBar(QWidget& window) : QWidget(&window)
{
    setFont(CaptionFont(window.font()));
    const int height = BarHeight(font());
    const QMargins margins = window.contentsMargins();
    window.setContentsMargins(margins.left() + kFrameWidth, margins.top() + kFrameWidth + height,
                              margins.right() + kFrameWidth, margins.bottom() + kFrameWidth);
    setGeometry(kFrameWidth, kFrameWidth, window.width() - 2 * kFrameWidth, height);
    setAccessibleName(window.windowTitle());
    closeBox_ = new TTitleBarCloseBox(*this);
    PlaceCloseBox();
    // Before the focused control sees the key: Alt+Space would press a focused button.
    auto* menuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), &window);
    connect(menuKey, &QShortcut::activated, this, [this] { OpenSystemMenu(mapToGlobal(QPoint(0, this->height()))); });
    window.installEventFilter(this);
}

bool TOwnTitleBar::Wanted()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool TOwnTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != parent())
        return false;
    switch (event->type()) {
    case QEvent::Resize:
        resize(parentWidget()->width() - 2 * kFrameWidth, height());
        break;
    case QEvent::WindowTitleChange:
        setAccessibleName(parentWidget()->windowTitle());
        update();
        break;
    case QEvent::ActivationChange:
        update();
        break;
    case QEvent::Paint:
        PaintFrame(*parentWidget());
        break;
    default:
        break;
    }
    return false;
}

// The frame's third ring is the window's own face.
void TOwnTitleBar::PaintFrame(QWidget& window) const
{
    QPainter painter(&window);
    DrawWindowEdge(painter, window.rect(), window.palette());
}

void TOwnTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool active = window()->isActiveWindow();
    const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;
    painter.fillRect(rect(), palette().color(group, active ? QPalette::Highlight : QPalette::Dark));
    const int captionEnd = width() - height();
    painter.setPen(palette().color(group, QPalette::HighlightedText));
    painter.drawText(QRect(kPadding + kGap, 0, captionEnd - kPadding - kGap, height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, captionEnd - 2 * kPadding));
}

void TOwnTitleBar::resizeEvent(QResizeEvent*)
{
    PlaceCloseBox();
}

// A square at the bar's right end, the gap from its top, right and bottom.
void TOwnTitleBar::PlaceCloseBox()
{
    const int side = height() - 2 * kGap;
    closeBox_->setGeometry(width() - kGap - side, kGap, side, side);
}

// The window is moved once the held button has moved the pointer as far as a drag takes,
// not at the press: a compositor that hears the request to move only after a quick click has
// ended (sway) would take the next click for the end of that move, and so a click on the
// bar, and the one after it, on the close box say, would do nothing.
void TOwnTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressedAt_ = event->globalPosition().toPoint();
}

void TOwnTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton)
        || (event->globalPosition().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    pressedAt_.reset();
    if (QWindow* handle = window()->windowHandle())
        handle->startSystemMove();
}

void TOwnTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressedAt_.reset();
}

void TOwnTitleBar::contextMenuEvent(QContextMenuEvent* event)
{
    OpenSystemMenu(event->globalPos());
}

void TOwnTitleBar::OpenSystemMenu(QPoint at)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(QString::fromUtf8(kCloseEntry)), &QAction::triggered, window(), &QWidget::close);
    // Not exec(): no nested event loop under a modal box.
    menu->popup(at);
}

TTitleBarCloseBox::TTitleBarCloseBox(QWidget& titleBar) : QAbstractButton(&titleBar)
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Schließen"));
    connect(this, &QAbstractButton::clicked, &titleBar, [&titleBar] { titleBar.window()->close(); });
}

void TTitleBarCloseBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = rect();
    button.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &painter, this);
    // The cross in the middle of the box in device pixels, one pixel down and right while
    // held, as the button's face moves. The engine's device is the one painted on, also
    // where the painting is redirected.
    const qreal ratio = painter.paintEngine()->paintDevice()->devicePixelRatioF();
    const QPalette::ColorGroup group = window()->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    const QImage cross = Cross(ratio, palette().color(group, QPalette::ButtonText).rgba());
    const QSize box = (QSizeF(size()) * ratio).toSize();
    QPoint at(box.width() / 2 - cross.width() / 2, box.height() / 2 - cross.height() / 2);
    if (isDown())
        at += QPoint(qRound(ratio), qRound(ratio));
    painter.scale(1 / ratio, 1 / ratio);
    painter.drawImage(at, cross);
}
