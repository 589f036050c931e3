#include "MessageBox.h"

#include "AnsiCodePage.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

QPoint CentredOnPrimaryScreen(const QSize& outerSize)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {};
    const QRect area = screen->geometry();
    return area.topLeft() + QPoint(std::max(0, (area.width() - outerSize.width()) / 2),
                                   std::max(0, (area.height() - outerSize.height()) / 2));
}

TMessageBox::TMessageBox(Icon icon, const QString& title, const QString& text, QWidget* owner)
    : QMessageBox(icon, title, text, QMessageBox::NoButton, owner)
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

TModalResult MessageDlg(const ByteText& text, TMsgDlgType, TMsgDlgButton, int)
{
    QString lines = AnsiToQString(text);
    lines.replace(QChar(u'\r'), QChar(u'\n'));
    TMessageBox dialog(QMessageBox::Information, QStringLiteral("Informationen"), lines,
                       QApplication::activeWindow());
    dialog.Run();
    return dialog.clickedButton() == dialog.defaultButton() ? TModalResult::OK : TModalResult::Cancel;
}
