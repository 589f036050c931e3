// "&Information": a modal information dialog with the eleven lines and one OK button,
// centred on the screen, that changes nothing in the main window. Run on a wide and on a
// narrow screen.

#include "WidgetTestSupport.h"

#include <QLabel>
#include <QScreen>

namespace {

const QStringList kLines = {
    "Kerbolan (V1.1)",
    "Programm zur Umwandlung eines ASCII-Zeichens in Code und umgekehrt",
    "sowie zur Auflistung der 256 ASCII-Zeichen.",
    "",
    "Autor: Kerbolan-Team, 2026",
    "",
    "Dieses Programm ist Freeware.",
    QStringLiteral("Die Nutzung ist kostenlos und für jeden erlaubt."),
    QStringLiteral("Die Weitergabe ist nur unverändert gestattet."),
    "",
    "Kontakt: kontakt@kerbolan.example",
};

bool NarrowScreen()
{
    return QGuiApplication::primaryScreen()->geometry().width() < 800;
}

QLabel* TextLabel(QMessageBox& box)
{
    for (auto* label : box.findChildren<QLabel*>())
        if (label->text() == box.text())
            return label;
    return nullptr;
}

} // namespace

class InformationDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        form_ = ShowMainWindow();
        form_->EdtZinCZeichen->SetText("A");
        form_->EdtCinZCode->SetText("65");
    }
    void cleanup() { form_.reset(); }

    void showsTheInformation()
    {
        if (NarrowScreen())
            QSKIP("the lines wrap on this screen");
        bool plain = false;
        int lineCount = 0;
        const CapturedBox box = CaptureMessageBoxes(
            [&] { QTest::mouseClick(form_->BitBtnInformation, Qt::LeftButton); }, Qt::Key_Return,
            [&](QMessageBox& shown) {
                plain = shown.textFormat() == Qt::PlainText;
                const QLabel* label = TextLabel(shown);
                lineCount = label == nullptr ? 0 : label->height() / label->fontMetrics().lineSpacing();
            });
        QCOMPARE(box.count, 1);
        QCOMPARE(box.title, QStringLiteral("Informationen"));
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.buttons, QStringList{"OK"});
        QCOMPARE(box.text, kLines.join(u'\n'));
        QVERIFY(plain);
        QCOMPARE(lineCount, 11); // empty lines keep their height, none is joined
    }

    void eachWayOfClosingLeavesTheWindowAsItWas_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }

    void eachWayOfClosingLeavesTheWindowAsItWas()
    {
        QFETCH(int, key);
        form_->BitBtnInformation->setFocus();
        const CapturedBox box = CaptureMessageBoxes(
            [&] { QTest::keyClick(form_->BitBtnInformation, Qt::Key_Return); }, Qt::Key(key));
        QCOMPARE(box.count, 1);
        QVERIFY(box.closedByKey);
        QCOMPARE(form_->EdtZinCZeichen->text(), QStringLiteral("A"));
        QCOMPARE(form_->EdtCinZCode->text(), QStringLiteral("65"));
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QCOMPARE(QApplication::focusWidget(), form_->BitBtnInformation);
    }

    void closeBoxClosesIt()
    {
        bool closed = false;
        CaptureMessageBoxes([&] { form_->BitBtnInformation->click(); }, Qt::Key_unknown,
                            [&](QMessageBox& shown) { closed = shown.close(); });
        QVERIFY(closed);
        QVERIFY(form_->isVisible());
    }

    void mainWindowTakesNoInputMeanwhile()
    {
        bool modal = false;
        CaptureMessageBoxes([&] { form_->BitBtnInformation->click(); }, Qt::Key_Return, [&](QMessageBox& shown) {
            modal = shown.isModal() && QApplication::activeModalWidget() == &shown;
            // Both arrive the way the window system delivers them, to the main window.
            const QPoint button = form_->BitBtnAbbrechen->geometry().center();
            QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, button);
            QTest::keyClick(form_->windowHandle(), Qt::Key_A, Qt::AltModifier);
        });
        QVERIFY(modal);
        QCOMPARE(form_->EdtCinZCode->text(), QStringLiteral("65"));
    }

    void everyClickShowsANewDialogCentredOnTheScreen()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QList<QMessageBox*> seen;
        for (int click = 0; click < 2; ++click) {
            const CapturedBox box = CaptureMessageBoxes([&] { form_->BitBtnInformation->click(); }, Qt::Key_Return,
                                                        [&](QMessageBox& shown) { seen << &shown; });
            QCOMPARE(box.count, 1);
            QCOMPARE(box.geometry.left(), std::max(0, (screen.width() - box.geometry.width()) / 2));
            QCOMPARE(box.geometry.top(), std::max(0, (screen.height() - box.geometry.height()) / 2));
        }
        QCOMPARE(seen.size(), 2);
        QVERIFY(form_->findChildren<QMessageBox*>().isEmpty()); // each was destroyed
    }

    void longLinesWrapOnANarrowScreen()
    {
        if (!NarrowScreen())
            QSKIP("needs a narrow screen");
        const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
        bool wrapped = false;
        int widest = 0;
        const CapturedBox box = CaptureMessageBoxes([&] { form_->BitBtnInformation->click(); }, Qt::Key_Return,
                                                    [&](QMessageBox& shown) {
                                                        const QLabel* label = TextLabel(shown);
                                                        wrapped = label != nullptr && label->wordWrap();
                                                        widest = label == nullptr ? 0
                                                                 : label->fontMetrics().horizontalAdvance(kLines[1]);
                                                        if (label != nullptr)
                                                            wrapped = wrapped && label->width() < widest;
                                                    });
        QCOMPARE(box.count, 1);
        QVERIFY(wrapped);
        QVERIFY(box.geometry.width() <= screenWidth);
        QCOMPARE(box.text, kLines.join(u'\n')); // the text itself is unchanged
    }

private:
    std::unique_ptr<TForm1> form_;
};

KERBOLAN_WIDGET_TEST_MAIN(InformationDialogTest)
#include "InformationDialogTest.moc"
