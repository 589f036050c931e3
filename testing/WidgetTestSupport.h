#pragma once

// Shared by the widget tests and the speed measurements: the application object the tool
// runs with, a fresh main window per test, and the capture of modal boxes.

#include "Application.h"
#include "Form1.h"
#include "InformationText.h"
#include "Startup.h"

#include <QMessageBox>
#include <QString>
#include <QTest>

#include <functional>
#include <memory>

// Runs the test object under the real application object (style, fonts, title).
#define KERBOLAN_WIDGET_TEST_MAIN(TestObject)                                                          \
    int main(int argc, char** argv)                                                                    \
    {                                                                                                  \
        const auto application = MakeApplication(argc, argv);                                          \
        TestObject test;                                                                               \
        return QTest::qExec(&test, argc, argv);                                                        \
    }

// The main window as the program shows it, active and with its first focus.
std::unique_ptr<TForm1> ShowMainWindow();

// What a modal message box showed before it was closed.
struct CapturedBox {
    int count = 0; // boxes seen
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QRect geometry;
    bool closedByKey = true; // false when some box ignored the closing key
};

// Runs the action, which may open modal message boxes; each one is recorded, handed to
// whileOpen, and closed by the given key (Enter by default) as soon as it shows.
CapturedBox CaptureMessageBoxes(const std::function<void()>& action, Qt::Key closeKey = Qt::Key_Return,
                                const std::function<void(QMessageBox&)>& whileOpen = {});

// Types a text into the widget with real key events.
void Type(QWidget* widget, const QString& text);

// The hue that most of an icon's strong colours have: "red", "yellow", "blue", or "none"
// when the icon has no strong colour.
QString MainHueOf(const QImage& icon);
