#pragma once

#include <QPalette>
#include <QStyle>

// The classic look: Qt's Windows style with the arrows of its scroll bar buttons drawn as
// they were up to Qt 6.4, and its palette with every role fixed, so that no Qt version and
// no desktop theme changes a pixel of it.
QStyle* NewClassicStyle();
QPalette ClassicPalette(const QStyle& style);
