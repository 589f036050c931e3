#include "MessageBox.h"

#include "AnsiCodePage.h"
#include "Edges.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

// The box wraps only at blanks; a run of characters longer than a line gets an invisible
// chance to break after every line's worth, so that it wraps instead of running off.
QString WithLineBreakChances(const QString& text, qsizetype perLine)
{
    QString result;
    qsizetype run = 0;
    for (const QChar character : text) {
        run = character.isSpace() ? 0 : run + 1;
        if (run > perLine) {
            result += QChar(0x200B);
            run = 1;
        }
        result += character;
    }
    return result;
}

// A text far larger than the screen would take the box many seconds to lay out and could
// not be read anyway. Such a text keeps its beginning and its end, as many characters as
// the screen can show, with an ellipsis where the middle was.
QString FittedToScreen(const QString& text, const QFontMetrics& metrics)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return text;
    const QSize area = screen->geometry().size();
    // The box wraps its text at about half the screen's width.
    const qsizetype perLine = std::max(8, area.width() / 2 / std::max(1, metrics.averageCharWidth()));
    const qsizetype lines = std::max(1, area.height() * 3 / 4 / std::max(1, metrics.lineSpacing()));
    const qsizetype fitting = perLine * lines;
    QString fitted = text;
    if (fitted.size() > fitting) {
        const qsizetype tail = std::min<qsizetype>(perLine, fitting / 2);
        fitted = text.left(fitting - tail - 1) + QChar(0x2026) + text.right(tail);
    }
    return WithLineBreakChances(fitted, perLine);
}

} // namespace

TMessageBox::TMessageBox(Icon icon, const QString& title, const QString& text, QWidget* owner)
    : QMessageBox(icon, title, FittedToScreen(text, QFontMetrics(QApplication::font("QMessageBox"))),
                  QMessageBox::NoButton, owner),
      wholeText_(text)
{
    setTextFormat(Qt::PlainText);
    // A title bar with the close box only, over a fixed frame.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    QPushButton* ok = addButton(QMessageBox::Ok);
    setDefaultButton(ok);
    setEscapeButton(ok);
    setWindowModality(Qt::ApplicationModal);
}

void TMessageBox::Run()
{
    const QPointer<QWidget> active = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    exec();
    if (active) {
        active->activateWindow();
        if (focus)
            focus->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void TMessageBox::showEvent(QShowEvent* event)
{
    // The box lays itself out when shown; only then is its size known.
    QMessageBox::showEvent(event);
    const QSize frame = frameGeometry().size().expandedTo(size());
    move(CentredOnPrimaryScreen(frame));
}

void TMessageBox::keyPressEvent(QKeyEvent* event)
{
    if (!event->matches(QKeySequence::Copy)) {
        QMessageBox::keyPressEvent(event);
        return;
    }
    const QString rule = QStringLiteral("---------------------------\n");
    QString copied = rule + windowTitle() + u'\n' + rule + wholeText_ + u'\n' + rule;
    for (QAbstractButton* button : buttons())
        copied += button->text().remove(u'&') + u' ';
    copied.chop(1);
    copied += u'\n' + rule;
    QGuiApplication::clipboard()->setText(copied);
}

TModalResult MessageDlg(const ByteText& text, TMsgDlgType, TMsgDlgButton, int)
{
    QString lines = AnsiToQString(text);
    lines.replace(QChar(u'\r'), QChar(u'\n'));
    TMessageBox dialog(QMessageBox::Information, QStringLiteral("Informationen"), lines,
                       QApplication::activeWindow());
    dialog.Run();
    return dialog.clickedButton() == dialog.defaultButton() ? TModalResult::OK : TModalResult::Cancel;
}
