#pragma once

#include <QMargins>

class QWidget;

// Centres a top-level window on the primary screen by its outer size, frame and title bar
// included: Left = (screen width - outer width) / 2, Top likewise, each at least 0. Call
// it once, with the window at its final size, before the window is first shown. On a scaled
// X11 screen the rule holds in the screen's own pixels, not only in Qt's rounded ones, where
// the window manager reports its frames. The window goes up at once by the frame that
// the window manager gave the tool's windows so far; once it is shown and framed, it is
// placed by its own frame if that differs. A window started minimised or maximised is
// placed so when it is first shown in the normal state. It is never moved again after
// that, so a window the user has moved stays where it was put.
void CentreWhenFirstShown(QWidget& window);

// The frame, title bar included, that the window manager gave the last of the tool's windows
// that was shown framed; empty before the first.
QMargins KnownFrame();

// The height that title bar and frame add to the next window: what the window manager gave
// the last of the tool's windows that was shown framed, or a usual figure before the first.
int ExpectedFrameHeight();
