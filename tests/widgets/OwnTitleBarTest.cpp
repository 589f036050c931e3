// The title bar a box draws itself where the platform's own would offer to minimise it: its
// close box and its system menu close the window, by the mouse and by the keyboard, and the
// close box looks pressed while it is held.

#include "OwnTitleBar.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A window with the title bar and a focused button, as a box has.
struct FramedWindow {
    FramedWindow()
    {
        window.resize(240, 90);
        window.setWindowTitle(QStringLiteral("Kerbolan"));
        bar = new TOwnTitleBar(window);
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton(QStringLiteral("OK"));
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.show();
        window.activateWindow();
        button->setFocus();
    }

    QWidget window;
    TOwnTitleBar* bar;
    QPushButton* button;
    int clicks = 0;
};

QMenu* OpenMenu()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

} // namespace

class OwnTitleBarTest : public QObject {
    Q_OBJECT

private slots:
    // A click on the close box closes the window; while the button is held the box is
    // sunken (black at its top left) and the cross one pixel down and right.
    void closeBoxClosesAndLooksPressed()
    {
        FramedWindow framed;
        QVERIFY(QTest::qWaitForWindowActive(&framed.window));
        auto* closeBox = framed.bar->findChild<TTitleBarCloseBox*>();
        QVERIFY(closeBox != nullptr);
        QCOMPARE(closeBox->geometry(), QRect(216, 2, 16, 16));
        QCOMPARE(closeBox->focusPolicy(), Qt::NoFocus);
        const QImage raised = closeBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(raised.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(raised.pixel(4, 5), qRgb(0, 0, 0));
        QCOMPARE(raised.pixel(5, 6), qRgb(0, 0, 0));

        QTest::mousePress(closeBox, Qt::LeftButton, {}, QPoint(8, 8));
        const QImage pressed = closeBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(pressed.pixel(0, 0), qRgb(0, 0, 0));
        QVERIFY(pressed.pixel(4, 5) != qRgb(0, 0, 0));
        QCOMPARE(pressed.pixel(5, 6), qRgb(0, 0, 0));
        QVERIFY(framed.window.isVisible());
        QTest::mouseRelease(closeBox, Qt::LeftButton, {}, QPoint(8, 8));
        QTRY_VERIFY(!framed.window.isVisible());
        QCOMPARE(framed.clicks, 0);
    }

    // A press on the close box that is let go outside it closes nothing.
    void closeBoxLetGoOutside()
    {
        FramedWindow framed;
        QVERIFY(QTest::qWaitForWindowActive(&framed.window));
        auto* closeBox = framed.bar->findChild<TTitleBarCloseBox*>();
        QTest::mousePress(closeBox, Qt::LeftButton, {}, QPoint(8, 8));
        QTest::mouseRelease(closeBox, Qt::LeftButton, {}, QPoint(-30, 8));
        QTest::qWait(50);
        QVERIFY(framed.window.isVisible());
    }

    // The system menu opens by a right click on the bar, at the pointer, and by Alt+Space,
    // below the bar's left end, without pressing the focused button; its one entry,
    // "Schließen" with Alt+F4 beside it, closes the window by Return or by its letter.
    void systemMenu_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("chooseByLetter");
        QTest::newRow("right click, then Return") << false << false;
        QTest::newRow("Alt+Space, then S") << true << true;
        QTest::newRow("Alt+Space, then Escape keeps the window") << true << false;
    }

    void systemMenu()
    {
        QFETCH(bool, byKey);
        QFETCH(bool, chooseByLetter);
        FramedWindow framed;
        QVERIFY(QTest::qWaitForWindowActive(&framed.window));
        QPoint expected;
        if (byKey) {
            QTest::keyClick(framed.button, Qt::Key_Space, Qt::AltModifier);
            expected = framed.bar->mapToGlobal(QPoint(0, 20));
        } else {
            const QPoint at(60, 10);
            QContextMenuEvent click(QContextMenuEvent::Mouse, at, framed.bar->mapToGlobal(at));
            QApplication::sendEvent(framed.bar, &click);
            expected = framed.bar->mapToGlobal(at);
        }
        QTRY_VERIFY(OpenMenu() != nullptr);
        QMenu* menu = OpenMenu();
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QCOMPARE(framed.clicks, 0);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().front()->text(), QStringLiteral("&Schließen\tAlt+F4"));
        QCOMPARE(menu->pos(), expected);
        if (chooseByLetter) {
            QTest::keyClick(menu, Qt::Key_S);
        } else if (byKey) {
            QTest::keyClick(menu, Qt::Key_Escape);
            QTRY_VERIFY(OpenMenu() == nullptr);
            QTest::qWait(50);
            QVERIFY(framed.window.isVisible());
            return;
        } else {
            // The entry is the menu's first and only one.
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        }
        QTRY_VERIFY(!framed.window.isVisible());
        QCOMPARE(framed.clicks, 0);
    }
};

KERBOLAN_WIDGET_TEST_MAIN(OwnTitleBarTest)
#include "OwnTitleBarTest.moc"
