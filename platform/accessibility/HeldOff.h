#pragma once

// While a box is open the main window takes no input: Qt holds off the user's keys and
// clicks, but not a screen reader's actions, which reach the controls through their
// accessible interfaces. The controls' interfaces ask here.

class QWidget;

// Whether a window other than the control's own is the open modal one: the control then
// reads as insensitive and its actions do nothing.
bool IsHeldOffByABox(const QWidget* control);

// Tells a screen reader, when a box opens over the window or closes again, that the
// window's buttons, fields and table went insensitive or sensitive again. Once per window.
void AnnounceWhenHeldOff(QWidget* window);
