#include "WidgetTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

std::unique_ptr<TForm1> ShowMainWindow()
{
    auto form = std::make_unique<TForm1>(InformationText());
    TApplication::Instance()->ShowMainForm(*form);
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
        ++captured.count;
        captured.title = box->windowTitle();
        // The breaks the box adds where a line wraps are no part of the message.
        captured.text = box->text().remove(QChar(0x2028));
        captured.format = box->textFormat();
        captured.icon = box->icon();
        // Where the user sees it: once it is on the screen, placed by its frame.
        (void)QTest::qWaitForWindowExposed(box);
        captured.geometry = box->frameGeometry();
        captured.buttons.clear();
        for (QAbstractButton* button : box->buttons())
            captured.buttons << button->text();
        box->activateWindow();
        (void)QTest::qWaitForWindowActive(box);
        if (whileOpen)
            whileOpen(*box);
        QWidget* target = box->focusWidget() != nullptr ? box->focusWidget() : box;
        if (closeKey != Qt::Key_unknown && box->isVisible())
            QTest::keyClick(target, closeKey);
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
    // QTest::keyClicks knows ASCII only; a key event carries any character as its text,
    // a character outside the Basic Multilingual Plane whole, as a keyboard sends it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QString character = text.mid(i, pair ? 2 : 1);
        i += pair ? 1 : 0;
        const char16_t upper = pair ? 0xFFFF : character[0].toUpper().unicode();
        const auto key = upper < 0x100 ? Qt::Key(upper) : Qt::Key_unknown;
        const Qt::KeyboardModifiers modifiers =
            !pair && character[0].isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::sendKeyEvent(QTest::Press, widget, key, character, modifiers);
        QTest::sendKeyEvent(QTest::Release, widget, key, character, modifiers);
    }
}

QString MainHueOf(const QImage& icon)
{
    int red = 0;
    int yellow = 0;
    int blue = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QColor colour = icon.pixelColor(x, y);
            if (colour.alpha() < 128 || colour.hsvSaturation() < 150 || colour.value() < 100)
                continue;
            const int hue = colour.hsvHue();
            red += hue < 20 || hue > 340 ? 1 : 0;
            yellow += hue >= 40 && hue <= 70 ? 1 : 0;
            blue += hue >= 200 && hue <= 260 ? 1 : 0;
        }
    if (red + yellow + blue == 0)
        return QStringLiteral("none");
    if (red >= yellow && red >= blue)
        return QStringLiteral("red");
    return yellow >= blue ? QStringLiteral("yellow") : QStringLiteral("blue");
}
