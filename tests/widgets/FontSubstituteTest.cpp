// The main window where "Arial" is answered by DejaVu Sans, whose text height at 11 px is
// 13 px against Arial's 12: the window grows by 13/12, and no caption or line is cut.
// Runs with a font configuration that holds DejaVu alone.

#include "WidgetTestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QLabel>
#include <QTextBlock>
#include <QTextLayout>

namespace {

constexpr double kRatio = 13.0 / 12.0;

} // namespace

class FontSubstituteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QFont arial(QStringLiteral("Arial"));
        QVERIFY2(QFontInfo(arial).family() == QStringLiteral("DejaVu Sans"),
                 qPrintable("Arial is answered by " + QFontInfo(arial).family() + "; FONTCONFIG_FILE not in force?"));
    }
    void init() { form_ = ShowMainWindow(); }
    void cleanup() { form_.reset(); }

    void windowGrowsByTheFontsRatio()
    {
        QCOMPARE(form_->Scale().Ratio(), kRatio);
        QCOMPARE(form_->size(), QSize(475, 640)); // 438 x 591 times 13/12, rounded
        QCOMPARE(form_->EdtZinCZeichen->height(), 26);
        QCOMPARE(form_->GrpBoxZinC->geometry(), QRect(15, 93, 220, 148));
        QCOMPARE(form_->StrGridListung->geometry(), QRect(120, 13, 167, 180));
        form_->grab().save(QStringLiteral("font-substitute-window.png"));
    }

    void groupCaptionsFitTheirBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("Zeichen in Code") << "GrpBoxZinC";
        QTest::newRow("Code in Zeichen") << "GrpBoxCinZ";
        QTest::newRow("Auflistung") << "GrpBoxListung";
    }

    void groupCaptionsFitTheirBoxes()
    {
        QFETCH(QString, box);
        const auto* group = form_->findChild<QWidget*>(box);
        QVERIFY(group != nullptr);
        // The caption starts 8 px in; the frame's right edge is 2 px wide.
        const int captionRight = 8 + group->fontMetrics().horizontalAdvance(group->windowTitle());
        QVERIFY2(captionRight <= group->width() - 2,
                 qPrintable(QStringLiteral("%1 > %2").arg(captionRight).arg(group->width() - 2)));
    }

    void labelsKeepClearOfTheirFields_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("field");
        QTest::newRow("Zeichen: left") << "LblZinCZeichen" << "EdtZinCZeichen";
        QTest::newRow("Code: left") << "LblZinCCode" << "EdtZinCCode";
        QTest::newRow("Code: right") << "LblCinZCode" << "EdtCinZCode";
        QTest::newRow("Zeichen: right") << "LblCinZZeichen" << "EdtCinZZeichen";
    }

    void labelsKeepClearOfTheirFields()
    {
        QFETCH(QString, label);
        QFETCH(QString, field);
        const auto* labelWidget = form_->findChild<QWidget*>(label);
        const auto* fieldWidget = form_->findChild<QWidget*>(field);
        QVERIFY(labelWidget != nullptr && fieldWidget != nullptr);
        QVERIFY2(labelWidget->geometry().right() + 4 <= fieldWidget->geometry().left(),
                 qPrintable(QStringLiteral("label ends at %1, field starts at %2")
                                .arg(labelWidget->geometry().right())
                                .arg(fieldWidget->geometry().left())));
    }

    // A label is as large as its caption in the font really used, not as the layout's
    // figures for Arial have it (49 and 34 pixels wide); its place scales with the window.
    void labelsAreAsLargeAsTheirCaptions_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("Zeichen: left") << "LblZinCZeichen" << QRect(18, 35, 57, 16);
        QTest::newRow("Code: left") << "LblZinCCode" << QRect(18, 117, 38, 16);
        QTest::newRow("Code: right") << "LblCinZCode" << QRect(18, 35, 38, 16);
        QTest::newRow("Zeichen: right") << "LblCinZZeichen" << QRect(18, 117, 57, 16);
    }

    void labelsAreAsLargeAsTheirCaptions()
    {
        QFETCH(QString, label);
        QFETCH(QRect, geometry);
        const auto* control = form_->findChild<QLabel*>(label);
        QVERIFY(control != nullptr);
        QCOMPARE(control->geometry(), geometry);
    }

    void memoShowsItsFourLinesWhole()
    {
        QTextDocument* document = form_->MemBeschreibung->document();
        QCOMPARE(document->blockCount(), 4);
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            QVERIFY2(block.layout()->lineCount() == 1, qPrintable(block.text() + " wraps"));
        QVERIFY(document->documentLayout()->documentSize().height()
                <= form_->MemBeschreibung->viewport()->height());
    }

private:
    std::unique_ptr<TForm1> form_;
};

KERBOLAN_WIDGET_TEST_MAIN(FontSubstituteTest)
#include "FontSubstituteTest.moc"
