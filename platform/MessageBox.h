#pragma once

#include "ByteText.h"

#include <QMessageBox>

// A message box of plain text with one OK button, which is its default and its escape
// button, centred on the primary screen when shown.
class TMessageBox : public QMessageBox {
public:
    TMessageBox(Icon icon, const QString& title, const QString& text, QWidget* owner);

    // Shows the box modally. Afterwards the window that was active is active again and the
    // focus is back on the control that held it.
    void Run();

protected:
    void showEvent(QShowEvent* event) override;
    // Ctrl+C copies title, text and button, as the standard message box of Windows does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString wholeText_; // the text before it was fitted to the screen
};

enum class TMsgDlgType { Information };
enum class TMsgDlgButton { OK };
enum class TModalResult { OK, Cancel };

// Shows a modal message dialog of the kind's caption and icon; every carriage return in
// the text breaks a line. Returns which way it was closed.
TModalResult MessageDlg(const ByteText& text, TMsgDlgType type, TMsgDlgButton buttons, int helpContext);
