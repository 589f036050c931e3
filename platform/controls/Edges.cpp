#include "Edges.h"

#include <QPainter>

namespace {

void DrawEdge(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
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

void DrawWindowEdge(QPainter& painter, const QRect& rect, const QPalette& palette)
{
    DrawEdge(painter, rect, palette.color(QPalette::Button), palette.color(QPalette::Shadow));
    DrawRaisedEdge(painter, rect.adjusted(1, 1, -1, -1), palette);
}
