#pragma once

#include <QMargins>

class QWidget;

// Centres a top-level window on the primary screen by its outer size, frame and title bar
// included (the rule of CentredOnPrimaryScreen). Call it once, with the window at its final
// size, before the window is first shown. The window goes up at once by the frame that
// the window manager gave the tool's windows so far; once it is shown and framed, it is
// placed by its own frame if that differs. A window started minimised or maximised is
// placed so when it is first shown in the normal state. It is never moved again after
// that, so a window the user has moved stays where it was put.
void CentreWhenFirstShown(QWidget& window);

// The frame, title bar included, that the window manager gave the last of the tool's
// windows that was shown framed; empty before the first.
QMargins LastKnownFrame();
