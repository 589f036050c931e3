// "&Information": a modal information dialog with the eleven lines and one OK button,
// centred on the screen, that changes nothing in the main window. Run on screens 1280, 800
// and 640 wide, and with DejaVu Sans, a wider font, answering for Arial.

#include "MessageDlg.h"
#include "WidgetTestSupport.h"

#include <QFontInfo>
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

// The text lines that are drawn, counted from 0 (empty lines draw nothing), for the
// message font at 12 px on a screen of the given width: a line wraps only when it is wider
// than half the screen. In Liberation Sans (Arial's metrics) line 2 is 396 px wide and
// line 8, the widest of the rest, 251 px; in DejaVu Sans line 2 is 443 px and line 8
// 288 px. So line 2 alone wraps, once, where half the screen is narrower than it.
struct TWrapFigures {
    const char* family;
    int screenWidth;
    QList<int> drawnLines;
};

const QList<int> kNothingWraps = {0, 1, 2, 4, 6, 7, 8, 10};
const QList<int> kLineTwoWraps = {0, 1, 2, 3, 5, 7, 8, 9, 11};

const TWrapFigures kWrapFigures[] = {
    {"Liberation Sans", 1280, kNothingWraps},
    {"Liberation Sans", 800, kNothingWraps},
    {"Liberation Sans", 640, kLineTwoWraps},
    {"DejaVu Sans", 1280, kNothingWraps},
    {"DejaVu Sans", 800, kLineTwoWraps},
    {"DejaVu Sans", 640, kLineTwoWraps},
};

QString MessageFontFamily()
{
    return QFontInfo(QApplication::font("QMessageBox")).family();
}

const TWrapFigures* WrapFiguresHere()
{
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    for (const TWrapFigures& figures : kWrapFigures)
        if (MessageFontFamily() == QLatin1String(figures.family) && figures.screenWidth == screenWidth)
            return &figures;
    return nullptr;
}

bool SomeLineWrapsHere()
{
    const TWrapFigures* figures = WrapFiguresHere();
    return figures != nullptr && figures->drawnLines != kNothingWraps;
}

QLabel* TextLabel(QMessageBox& box)
{
    for (auto* label : box.findChildren<QLabel*>())
        if (label->text() == box.text())
            return label;
    return nullptr;
}

// The rows of pixels with ink in them, as bands: one band per drawn line of text.
QList<std::pair<int, int>> InkBands(const QImage& image)
{
    QList<std::pair<int, int>> bands;
    const QRgb paper = image.pixel(image.width() - 1, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = image.pixel(x, y) != paper;
        if (ink && (bands.isEmpty() || bands.back().second != y - 1))
            bands.append({y, y});
        else if (ink)
            bands.back().second = y;
    }
    return bands;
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
        if (SomeLineWrapsHere())
            QSKIP("a line wraps on this screen");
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

    // Its title bar has the close box only, and the close box closes it.
    void closeBoxClosesIt()
    {
        bool closed = false;
        Qt::WindowFlags flags;
        CaptureMessageBoxes([&] { form_->BitBtnInformation->click(); }, Qt::Key_unknown, [&](QMessageBox& shown) {
            flags = shown.windowFlags();
            closed = shown.close();
        });
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint) && !flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(closed);
        QVERIFY(form_->isVisible());
    }

    // The information icon, a blue one, beside the text.
    void showsTheInformationIcon()
    {
        QImage icon;
        CaptureMessageBoxes([&] { form_->BitBtnInformation->click(); }, Qt::Key_Return, [&](QMessageBox& shown) {
            for (auto* label : shown.findChildren<QLabel*>())
                if (!label->pixmap().isNull())
                    icon = label->pixmap().toImage();
        });
        QCOMPARE(MainHueOf(icon), QStringLiteral("blue"));
    }

    // The message dialog hands back the result of the button that closed it; the close
    // box gives Cancel.
    void messageDialogReturnsHowItWasClosed_data()
    {
        QTest::addColumn<bool>("byCloseBox");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << false << int(TModalResult::OK);
        QTest::newRow("close box") << true << int(TModalResult::Cancel);
    }

    void messageDialogReturnsHowItWasClosed()
    {
        QFETCH(bool, byCloseBox);
        QFETCH(int, result);
        TModalResult returned = byCloseBox ? TModalResult::OK : TModalResult::Cancel;
        const CapturedBox box = CaptureMessageBoxes(
            [&] { returned = MessageDlg("Zeile 1\rZeile 2", TMsgDlgType::Information, {TMsgDlgButton::OK}); },
            byCloseBox ? Qt::Key_unknown : Qt::Key_Return, [&](QMessageBox& shown) {
                if (byCloseBox)
                    shown.close();
            });
        QCOMPARE(box.count, 1);
        QCOMPARE(box.title, QStringLiteral("Informationen"));
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.buttons, QStringList{"OK"});
        QCOMPARE(box.text, QStringLiteral("Zeile 1\nZeile 2"));
        QCOMPARE(int(returned), result);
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

    // A line wraps only when it is wider than half the primary screen, and then to that
    // width; there is no other limit of the width (figures above).
    void linesWrapOnlyWhenWiderThanHalfTheScreen()
    {
        const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
        const TWrapFigures* figures = WrapFiguresHere();
        if (figures == nullptr)
            QFAIL(qPrintable(QStringLiteral("no figures for %1 on a screen %2 wide").arg(MessageFontFamily()).arg(screenWidth)));
        const QList<int> wanted = figures->drawnLines;
        QList<std::pair<int, int>> bands;
        int lineSpacing = 0;
        QSize block;
        int widest = 0;
        CaptureMessageBoxes([&] { form_->BitBtnInformation->click(); }, Qt::Key_Return, [&](QMessageBox& shown) {
            QLabel* label = TextLabel(shown);
            if (label == nullptr)
                return;
            lineSpacing = label->fontMetrics().lineSpacing();
            block = label->contentsRect().size();
            for (const QString& line : kLines)
                widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
            bands = InkBands(label->grab().toImage());
            if (qEnvironmentVariableIsSet("KERBOLAN_SAVE_GRABS"))
                shown.grab().save(QStringLiteral("information-%1-%2.png").arg(MessageFontFamily()).arg(screenWidth));
        });
        QVERIFY(lineSpacing > 0);
        QCOMPARE(bands.size(), wanted.size());
        for (int i = 0; i < bands.size(); ++i) {
            // Each drawn line sits within its own line's height: nothing is cut or shifted.
            const int top = wanted[i] * lineSpacing;
            QVERIFY2(bands[i].first >= top && bands[i].second < top + lineSpacing,
                     qPrintable(QStringLiteral("band %1: rows %2-%3, wanted within %4-%5")
                                    .arg(i).arg(bands[i].first).arg(bands[i].second).arg(top).arg(top + lineSpacing - 1)));
        }
        QCOMPARE(block.height(), (wanted.back() + 1) * lineSpacing);
        // The block is as wide as its widest line, wrapped or not, and never wider than half.
        if (widest <= screenWidth / 2)
            QCOMPARE(block.width(), widest);
        else
            QVERIFY(block.width() <= screenWidth / 2 && block.width() > screenWidth / 2 - 60);
    }

    void longLinesWrapOnANarrowScreen()
    {
        if (!SomeLineWrapsHere())
            QSKIP("needs a screen on which a line wraps");
        const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
        bool wrapped = false;
        int widest = 0;
        const CapturedBox box = CaptureMessageBoxes([&] { form_->BitBtnInformation->click(); }, Qt::Key_Return,
                                                    [&](QMessageBox& shown) {
                                                        const QLabel* label = TextLabel(shown);
                                                        // The box breaks the line itself.
                                                        wrapped = label != nullptr
                                                                  && label->text().contains(QChar(0x2028));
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
