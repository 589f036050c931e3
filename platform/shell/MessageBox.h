#pragma once

#include <QMessageBox>

#include <optional>
#include <vector>

class QLabel;

// A button of a message box: its caption and its role.
struct TBoxButton {
    QString caption;
    QMessageBox::ButtonRole role;
};

// A message box of plain text with the given buttons, centred on the primary screen when
// shown. The first button is the default one; the one of the reject role, or else the only
// one, is the escape button. It lays its text out itself: a line wraps only where it is wider
// than half the primary screen's width, and then to that width; a text that cannot fit the
// screen keeps its start and its end around "…". The icons are the classic style's,
// whatever the desktop's theme.
class TMessageBox : public QMessageBox {
    Q_OBJECT

public:
    TMessageBox(Icon icon, const QString& title, const QString& text, QWidget* owner,
                const std::vector<TBoxButton>& buttons);

    // Shows the box modally. Afterwards the window that was active is active again and the
    // focus is back on the control that held it.
    void Run();

    // Which of the buttons closed the box, in their order; -1 for its close box or the
    // window menu.
    int ClickedIndex() const;

protected:
    bool event(QEvent* event) override;
    // A box minimised by the window manager or a pager takes its owner along, and comes
    // back when its owner is restored or activated: minimised alone, it would leave a
    // window that takes no input and a box without a taskbar entry to bring it back by.
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Ctrl+C copies title, text and buttons, as the standard message box of Windows does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LayOut();
    void ApplyLayout();

    QString wholeText_;  // the text before it was fitted to the screen
    QSize textBlock_;    // the laid-out text's size
    QLabel* textLabel_ = nullptr;
    std::vector<QAbstractButton*> buttons_;
    bool closedByCloseBox_ = false;
    // Where the box's frame stood (device pixels) before it was minimised.
    std::optional<QPoint> placeBeforeMinimised_;
};
