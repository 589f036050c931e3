#pragma once

#include <QWidget>

class QByteArray;

// What the tool tells an X11 window manager about a window, and hears from it, where Qt has
// no word for it. Away from X11 (Wayland, the test platform) each of these does nothing.

// Whether the tool runs on an X server, where window managers report frames as they add them.
bool HearsFrameExtents();

// Whether a native event says that the window manager has reported the frame of the window.
bool IsFrameExtentsReport(const QByteArray& eventType, const void* message, WId window);

// Asks that the window get no taskbar entry of its own; call it before the window is
// first mapped (from its show event).
void AskForNoTaskbarEntry(QWidget& window);

// Writes the window's WM_CLASS in ISO Latin-1, as its type STRING promises: Qt 6.4 to 6.11
// write it in UTF-8, so a title with an umlaut reached the window manager garbled.
// Characters Latin-1 lacks become "?". Call it once the native window exists.
void WriteClassInLatin1(QWidget& window);
