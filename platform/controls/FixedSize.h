#pragma once

class QEvent;
class QWidget;

// On Wayland a window of fixed size keeps its size whatever size the compositor asks for it
// (a kiosk compositor asks every window to fill the output), and the compositor centres it.
// Qt 6.4's Wayland platform bounded the size it was given by the window's minimum and maximum;
// Qt 6.8's hands it on unbounded. On X11 the window manager keeps to the window's bounds
// itself, and a tiling one that does not would only be answered by the same size again. For
// a window's event handler, with each event it gets.
void KeepFixedSizeOnWayland(QWidget& window, const QEvent& event);
