/*
 * Draws two-tone rectangular frames in palette colours and centres a size on the primary screen;
 * raised and lowered edges share one routine with the colours swapped.
 */
#include "Edges.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {

void DrawEdge(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn second, so this colour takes the shared top-right and bottom-left corners.
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

void DrawRaisedEdge(QPainter& painter, const QRect& rect, const QPalette& palette)
{
    DrawEdge(painter, rect, palette.color(QPalette::Light), palette.color(QPalette::Dark));
}

void DrawLoweredEdge(QPainter& painter, const QRect& rect, const QPalette& palette)
{
    DrawEdge(painter, rect, palette.color(QPalette::Dark), palette.color(QPalette::Light));
}

QPoint CentredOnPrimaryScreen(const QSize& outerSize)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {};
    const QRect area = screen->geometry();
    // A size beyond the screen's is held at the top-left corner: width 1920 and outer 800 give an
    // offset of 560, outer 2000 gives 0.
    return area.topLeft() + QPoint(std::max(0, (area.width() - outerSize.width()) / 2),
                                   std::max(0, (area.height() - outerSize.height()) / 2));
}
