/*
 * Drives the real main window for the widget tests: shows it, types into its fields and answers
 * the message boxes it opens. A box holds up the call that opened it, so CaptureMessageBoxes
 * starts its timer before the action; the handler records the box, lets the test inspect it and
 * closes it, and only then does the action return.
 */
#include "WidgetTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

std::unique_ptr<TForm1> ShowMainWindow()
{
    auto form = std::make_unique<TForm1>(InformationText());
    form->Show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the main window did not become active");
    return form;
}

CapturedBox CaptureMessageBoxes(const std::function<void()>& action, Qt::Key closeKey,
                                const std::function<void(QMessageBox&)>& whileOpen)
{
    CapturedBox captured;
    // The box runs its own event loop; a test-side timer watches for it from inside.
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        // Boxes add up in count, while title, text and buttons are overwritten and so describe the
        // last one.
        ++captured.count;
        captured.title = box->windowTitle();
        // Invisible chances to break a long run are no part of what the user reads.
        captured.text = box->text().remove(QChar(0x200B));
        captured.format = box->textFormat();
        captured.icon = box->icon();
        captured.geometry = box->frameGeometry();
        captured.buttons.clear();
        for (QAbstractButton* button : box->buttons())
            captured.buttons << button->text();
        box->activateWindow();
        (void)QTest::qWaitForWindowActive(box);
        if (whileOpen)
            whileOpen(*box);
        QWidget* target = box->focusWidget() != nullptr ? box->focusWidget() : box;
        // Skipped if whileOpen has already closed the box.
        if (closeKey != Qt::Key_unknown && box->isVisible())
            QTest::keyClick(target, closeKey);
        // Still open, because no key was given or the key had no effect: done(0) ends the box, or
        // action() would never return.
        if (box->isVisible()) {
            captured.closedByKey = false;
            box->done(0);
        }
    });
    watcher.start();
    action();
    watcher.stop();
    return captured;
}

void Type(QWidget* widget, const QString& text)
{
    // QTest::keyClicks knows ASCII only; a key event carries any character as its text.
    for (const QChar character : text) {
        // Qt's key codes below 0x100 match the upper-case Latin-1 character: ä gives 0xC4. The
        // euro sign, 0x20AC, goes out as Key_unknown and counts by its text alone.
        const char16_t upper = character.toUpper().unicode();
        const auto key = upper < 0x100 ? Qt::Key(upper) : Qt::Key_unknown;
        const Qt::KeyboardModifiers modifiers =
            character.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::sendKeyEvent(QTest::Press, widget, key, QString(character), modifiers);
        QTest::sendKeyEvent(QTest::Release, widget, key, QString(character), modifiers);
    }
}
