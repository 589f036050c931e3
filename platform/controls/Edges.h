#pragma once

// The classic 3-D look shared by the controls: 1-pixel edges.

#include <QPalette>
#include <QRect>

class QPainter;

// Light along the top and the left, dark along the bottom and the right.
void DrawRaisedEdge(QPainter& painter, const QRect& rect, const QPalette& palette);
// Dark along the top and the left, light along the bottom and the right.
void DrawLoweredEdge(QPainter& painter, const QRect& rect, const QPalette& palette);
// The edge of a window's fixed frame, two pixels: outside the face along the top and the left
// and the darkest shadow along the bottom and the right, inside it a raised edge.
void DrawWindowEdge(QPainter& painter, const QRect& rect, const QPalette& palette);
