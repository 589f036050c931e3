#include "Edges.h"

#include <QPainter>

namespace {

void DrawEdge(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn second, this colour also takes the bottom-left and top-right corner pixels, and it
    // stays as the painter's pen.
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

// Filled rather than drawn with a pen: a pen's line on a scaled screen (a device-pixel ratio
// of 2) straddles its pixel and lands half a pixel up and left, partly outside the window.
void DrawWindowEdge(QPainter& painter, const QRect& rect, const QPalette& palette)
{
    auto fill = [&](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.fillRect(r.left(), r.top(), r.width(), 1, topLeft);
        painter.fillRect(r.left(), r.top(), 1, r.height(), topLeft);
        painter.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
        painter.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
    };
    fill(rect, palette.color(QPalette::Button), palette.color(QPalette::Shadow));
    fill(rect.adjusted(1, 1, -1, -1), palette.color(QPalette::Light), palette.color(QPalette::Dark));
}
