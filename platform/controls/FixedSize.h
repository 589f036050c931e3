#pragma once

class QEvent;
class QSize;
class QWidget;

// A window of fixed size: the size cannot be dragged to another, on X11 and on Wayland.
//
// FixSize fixes the window's size and counts the window manager's size steps from it. With a
// device-pixel ratio other than 1, Qt 6.4 and 6.8 on X11 ask the window manager to size every
// window in steps of that ratio rounded (2 pixels at 1.5 and at 2), counted from the window's
// base size, which Qt 6.4 gives as -2 x -2 where none is set: jwm then filled the screen with
// the window, and other window managers rounded its size to the steps (656 or 658 pixels for
// 657). Steps counted from the fixed size itself leave that size as it is.
void FixSize(QWidget& window, const QSize& size);

// For the window's event handler, with each event it gets:
// - Qt 6.4 and 6.8 leave a widget's base size out of the native window they make for it, so
//   the base size is handed on to the native window once it exists.
// - On Wayland the window keeps its size whatever size the compositor asks for it (a kiosk
//   compositor asks every window to fill the output), and the compositor centres it. Qt
//   6.4's Wayland platform bounded the size it was given by the window's minimum and maximum;
//   Qt 6.8's hands it on unbounded. On X11 the window manager keeps to the window's bounds
//   itself, and a tiling one that does not would only be answered by the same size again.
void KeepFixedSize(QWidget& window, const QEvent& event);
