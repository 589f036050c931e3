// The application object as the desktop sees it: the names it gives the tool, and a text
// cursor that stands still.

#include "WidgetTestSupport.h"

class ApplicationObjectTest : public QObject {
    Q_OBJECT

private slots:
    // The title names the tool towards the desktop; the desktop entry is installed as
    // example.kerbolan.Kerbolan.desktop, and a Wayland desktop finds it by that id.
    void theToolIsNamedByItsTitleAndItsEntry()
    {
        QCOMPARE(TApplication::Instance()->TitleText(), QStringLiteral("ui_application_object"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("ui_application_object"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("example.kerbolan.Kerbolan"));
    }

    // A blinking cursor would wake the tool twice a second while it waits.
    void theTextCursorDoesNotBlink()
    {
        QCOMPARE(QApplication::cursorFlashTime(), 0);
    }
};

KERBOLAN_WIDGET_TEST_MAIN(ApplicationObjectTest)
#include "ApplicationObjectTest.moc"
