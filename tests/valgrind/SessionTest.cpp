// One short session of the real window, for memory checking: start, each command once,
// an error, and the close.

#include "WidgetTestSupport.h"

class SessionTest : public QObject {
    Q_OBJECT

private slots:
    void everyCommandOnce()
    {
        std::unique_ptr<TForm1> form = ShowMainWindow();
        Type(form->EdtZinCZeichen, QStringLiteral("ä"));
        QTest::mouseClick(form->BitBtnZinCUmwandeln, Qt::LeftButton);
        QCOMPARE(form->EdtZinCCode->text(), QStringLiteral("228"));

        // The $ marks a hexadecimal code: 4 * 16 + 1 = 65, the letter A.
        Type(form->EdtCinZCode, "$41");
        QTest::mouseClick(form->BitBtnCinZUmwandeln, Qt::LeftButton);
        QCOMPARE(form->EdtCinZZeichen->text(), QStringLiteral("A"));

        Type(form->EdtCinZCode, "x");
        // The click returns only once the box is closed, so it has to run inside the capture.
        QCOMPARE(CaptureMessageBoxes([&] { QTest::mouseClick(form->BitBtnCinZUmwandeln, Qt::LeftButton); }).count, 1);

        QTest::mouseClick(form->BitBtnListungAuflisten, Qt::LeftButton);
        // Runs the event loop, so that the filled table can be painted before the next click
        // empties it.
        QTest::qWait(10);
        QTest::mouseClick(form->BitBtnAbbrechen, Qt::LeftButton);
        QCOMPARE(CaptureMessageBoxes([&] { QTest::mouseClick(form->BitBtnInformation, Qt::LeftButton); }).count, 1);

        QTest::mouseClick(form->BitBtnSchliessen, Qt::LeftButton);
        // Closing leaves the form object alive: the unique_ptr owns it until the slot ends.
        QVERIFY(!form->isVisible());
    }
};

KERBOLAN_WIDGET_TEST_MAIN(SessionTest)
#include "SessionTest.moc"
