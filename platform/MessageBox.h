#pragma once

#include "ByteText.h"

#include <QMessageBox>

#include <initializer_list>

// A message box of plain text with one OK button, which is its default and its escape
// button, centred on the primary screen when shown. It lays its text out itself: a line
// wraps only where it is wider than half the primary screen's width, and then to that
// width; a text that cannot fit the screen keeps its start and its end around "…".
// The icons are the classic style's, whatever the desktop's theme.
class TMessageBox : public QMessageBox {
public:
    TMessageBox(Icon icon, const QString& title, const QString& text, QWidget* owner);

    // Shows the box modally. Afterwards the window that was active is active again and the
    // focus is back on the control that held it.
    void Run();

    // True when the box was closed by its close box or the window menu, not by a button.
    bool ClosedByCloseBox() const { return closedByCloseBox_; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Ctrl+C copies title, text and button, as the standard message box of Windows does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LayOut();
    void ApplyLayout();

    QString wholeText_; // the text before it was fitted to the screen
    QSize textBlock_;   // the laid-out text's size
    bool closedByCloseBox_ = false;
};

enum class TMsgDlgType { Information };
enum class TMsgDlgButton { OK };
enum class TModalResult { OK, Cancel };

// Shows a modal message dialog with the kind's caption and icon and the given buttons, the
// first of them the default one; every carriage return in the text breaks a line. Returns
// the result of the button that closed it, Cancel for the close box.
TModalResult MessageDlg(const ByteText& text, TMsgDlgType type, std::initializer_list<TMsgDlgButton> buttons);
