#pragma once

#include <QWidget>

#include <QMargins>
#include <QRect>

#include <functional>
#include <optional>

class QByteArray;

// What the tool tells an X11 window manager about a window, and hears from it, where Qt has
// no word for it. Away from X11 (Wayland, the test platform) each of these does nothing.

// Whether the tool runs on an X server, where window managers report frames as they add them.
bool HearsFrameExtents();

// Whether the running window manager says it reports the frames it adds (_NET_FRAME_EXTENTS
// among the root window's _NET_SUPPORTED). One that does not (twm, i3) never reports one:
// the frame is then read from the window tree, as Qt reads it.
bool WindowManagerReportsFrames();

// The window's outer rectangle as the X server has it, in device pixels: the window's
// ancestor below the root window, the window manager's frame, with its own border. Empty
// away from X11 or while the window is not mapped.
struct TServerFrame {
    QRect outer;
    int border = 0; // the frame window's own X border, within outer
};
std::optional<TServerFrame> FrameFromWindowTree(const QWidget& window);

// The screen's rectangle in device pixels where the tool can know it exactly: on an X server
// with one screen, the root window's. Qt gives a scaled screen's size only in its own
// pixels, rounded, which can be a device pixel off. Empty elsewhere.
std::optional<QRect> ScreenInDevicePixels();

// Asks the window manager to put the window's frame with its top-left corner at the place,
// in device pixels (Qt asks with its own pixels, which at a device-pixel ratio such as 1.5
// reach only every other place or so). The window's size hints must give it the gravity of
// the frame's corner, as Qt's do once the window's frame position was set.
void RequestFramePlace(QWidget& window, QPoint devicePlace);

// The window's client area on the screen and the frame the window manager reports around it
// (_NET_FRAME_EXTENTS), in device pixels: the frame a user sees, where the window tree may
// hold a larger one (metacity's invisible borders). Empty where none is reported.
struct TReportedFrame {
    QRect client;
    QMargins extents;
    QRect Outer() const { return client.marginsAdded(extents); }
};
std::optional<TReportedFrame> ReportedFrame(const QWidget& window);

// Asks the X server to report every move of the window's frame (the ancestor below the
// root) to the tool too; returns the frame, or 0 where there is none yet.
WId WatchFrameMoves(const QWidget& window);

void StopWatchingFrameMoves(WId frame);

// Whether a native event says that the given window was moved or resized: the X server's
// notice for a frame whose moves are watched, or a window manager's for a client window
// (ICCCM: a window manager that moves a client's frame tells the client so).
bool IsMoveOf(const QByteArray& eventType, const void* message, WId window);

// Whether a native event says that the window manager has reported the frame of the window.
bool IsFrameExtentsReport(const QByteArray& eventType, const void* message, WId window);

// Asks that the window get no taskbar entry of its own; call it before the window is
// first mapped (from its show event).
void AskForNoTaskbarEntry(QWidget& window);

// Asks for a title bar with the system menu and the close box over a thin frame, and for
// moving and closing alone (Motif hints): Qt asks for resizing too wherever a window has a
// title bar, whatever its fixed size, and some window managers (IceWM) then offer it. Call it
// before the window is first mapped (from its show event).
void AskToBeMovedAndClosedOnly(QWidget& window);

// Writes the window's WM_CLASS in ISO Latin-1, as its type STRING promises: Qt 6.4 to 6.11
// write it in UTF-8, so a title with an umlaut reached the window manager garbled.
// Characters Latin-1 lacks become "?". Call it once the native window exists.
void WriteClassInLatin1(QWidget& window);

// Where Qt scales (a device-pixel ratio other than 1), Qt 6.4 and 6.8 ask the window manager
// to size every window in steps of that ratio rounded, 2 pixels at 1.5 and at 2, though the
// tool sets no steps. jwm fills the screen with a window of fixed size whose size times its
// step reaches the screen's, which the main window's does at 1.5. The tool's windows ask for
// no steps: `show` (which shows the window) runs with the X server held, so that the window
// manager first reads the window's size hints once the steps are taken out of them again;
// and from then on, whenever Qt writes them anew, they are taken out again. Where that fails
// the tool says so once on stderr. Elsewhere `show` simply runs.
void ShowWithoutSizeSteps(QWidget& window, const std::function<void()>& show);
