#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <optional>

// The window frame that a box draws itself where the platform would draw one of its own
// with buttons to minimise and maximise (Qt's decoration on Wayland, "bradient", offers them
// whatever the window asks, in Qt 6.4 and 6.8 alike): a fixed frame of three pixels around
// the window, and inside it a title bar with the caption, the close box and the system menu
// (right click on the bar, or Alt+Space), whose one entry closes the window. A frameless
// window and widgets of its own, public calls alone: nothing that could fail to take hold.
class TOwnTitleBar : public QWidget {
    Q_OBJECT

public:
    // Gives the window, frameless, this frame and title bar: the window's contents margins
    // grow by the frame on every side and by the bar at the top.
    explicit TOwnTitleBar(QWidget& window);

    // Whether the tool draws the frames of its boxes itself on this platform.
    static bool Wanted();

    // The frame's width on each side of the window.
    static constexpr int kFrameWidth = 3;

    // Opens the system menu with its top left at the given point of the screen.
    void OpenSystemMenu(QPoint at);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void PaintFrame(QWidget& window) const;
    void PlaceCloseBox();

    QAbstractButton* closeBox_;
    std::optional<QPoint> pressedAt_; // where the left button went down on the bar, until it moves the window
};

// The close box at the title bar's right end: a raised square with a cross, sunken while
// held. A button of its own, so that a screen reader finds a button "Schließen" that it can
// press; it never takes the keyboard focus.
class TTitleBarCloseBox : public QAbstractButton {
    Q_OBJECT

public:
    explicit TTitleBarCloseBox(QWidget& titleBar);

protected:
    void paintEvent(QPaintEvent* event) override;
};
