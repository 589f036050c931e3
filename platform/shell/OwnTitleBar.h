#pragma once

#include <QWidget>

// A title bar that a window draws itself, with its caption and a close box and no other
// button: for the boxes where the platform would draw one of its own with buttons to
// minimise and maximise (Qt's decoration on Wayland, "bradient", offers them whatever the
// window asks, in Qt 6.4 and 6.8 alike). A frameless window and a widget of its own, public
// calls alone: nothing that could fail to take hold.
// It stands along the window's top edge, above the window's contents margins.
class TOwnTitleBar : public QWidget {
public:
    // Gives the window, frameless, this title bar.
    explicit TOwnTitleBar(QWidget& window);

    // Whether the tool draws the title bars of its boxes itself on this platform.
    static bool Wanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect CloseBox() const;
};
