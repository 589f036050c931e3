// The main window as built: every control of its definition where the definition puts it,
// with its class, parent, texts and fonts, and the window's own frame.

#include "Form1Definition.h"
#include "WidgetTestSupport.h"

#include "AnsiCodePage.h"

#include <QFontInfo>
#include <QLabel>
#include <QScreen>
#include <QTextEdit>

class MainWindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void init() { form_ = ShowMainWindow(); }
    void cleanup() { form_.reset(); }

    void clientAreaAndCaption()
    {
        QCOMPARE(form_->Scale().Ratio(), 1.0);
        QCOMPARE(form_->size(), QSize(438, 591));
        QCOMPARE(form_->windowTitle(), QStringLiteral("Kerbolan (V1.1)"));
        QVERIFY(form_->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(form_->windowFlags() & Qt::WindowMaximizeButtonHint);
    }

    // Run on a screen lower than the window too: Top is then 0, never negative.
    void centredOnTheScreenNeverAtANegativePosition()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect frame = form_->frameGeometry();
        QCOMPARE(frame.left(), std::max(0, (screen.width() - frame.width()) / 2));
        QCOMPARE(frame.top(), std::max(0, (screen.height() - frame.height()) / 2));
    }

    void everyControlWhereItsDefinitionPutsIt()
    {
        QCOMPARE(Form1Controls().size(), std::size_t{22});
        for (const TForm1ControlDefinition& definition : Form1Controls()) {
            const QString name = QString::fromLatin1(definition.name);
            auto* control = form_->findChild<QWidget*>(name);
            QVERIFY2(control != nullptr, qPrintable(name));

            // The member holds the control, and its type is the control's class.
            const bool held = std::visit(
                [&](auto member) { return static_cast<QWidget*>(form_.get()->*member) == control; },
                definition.member);
            QVERIFY2(held, qPrintable(name));

            const QString parent = definition.parent == nullptr ? QString() : QString::fromLatin1(definition.parent);
            QCOMPARE(control->parentWidget()->objectName(), parent);

            const TBounds& b = definition.props.bounds;
            QCOMPARE(control->pos(), QPoint(b.left, b.top));
            if (qobject_cast<QLabel*>(control) != nullptr) {
                // A label is as large as its caption in the font really used.
                QVERIFY2(std::abs(control->width() - b.width) <= 2, qPrintable(name));
                QVERIFY2(std::abs(control->height() - b.height) <= 2, qPrintable(name));
            } else {
                QCOMPARE(control->size(), QSize(b.width, b.height));
            }
        }
    }

    void editFieldsAre24PixelsHighAndLimited()
    {
        for (TEdit* field : {form_->EdtZinCZeichen, form_->EdtZinCCode, form_->EdtCinZCode, form_->EdtCinZZeichen}) {
            QCOMPARE(field->height(), 24);
            QVERIFY(field->text().isEmpty());
        }
        QCOMPARE(form_->EdtZinCZeichen->MaxLength(), 1);
        QCOMPARE(form_->EdtCinZCode->MaxLength(), 0);
        QVERIFY(form_->EdtCinZCode->maxLength() > 1'000'000);
        QVERIFY(form_->EdtZinCCode->isReadOnly());
        QVERIFY(form_->EdtCinZZeichen->isReadOnly());
        QVERIFY(!form_->EdtZinCZeichen->isReadOnly());
        QVERIFY(!form_->EdtCinZCode->isReadOnly());
    }

    void captions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("panel") << "PnlUeberschrift" << "Kerbolan (V1.1)";
        QTest::newRow("group ZinC") << "GrpBoxZinC" << "Umwandlung: Zeichen in Code";
        QTest::newRow("group CinZ") << "GrpBoxCinZ" << "Umwandlung: Code in Zeichen";
        QTest::newRow("group Listung") << "GrpBoxListung" << "Auflistung";
        QTest::newRow("label ZinC Zeichen") << "LblZinCZeichen" << "Zeichen:";
        QTest::newRow("label ZinC Code") << "LblZinCCode" << "Code:";
        QTest::newRow("label CinZ Code") << "LblCinZCode" << "Code:";
        QTest::newRow("label CinZ Zeichen") << "LblCinZZeichen" << "Zeichen:";
        QTest::newRow("button ZinC") << "BitBtnZinCUmwandeln" << "Umwandeln";
        QTest::newRow("button CinZ") << "BitBtnCinZUmwandeln" << "Umwandeln";
        QTest::newRow("button Auflisten") << "BitBtnListungAuflisten" << "Auflisten";
        QTest::newRow("button Abbrechen") << "BitBtnAbbrechen" << "&Abbrechen";
        QTest::newRow("button Information") << "BitBtnInformation" << "&Information";
        QTest::newRow("close kind's own caption") << "BitBtnSchliessen" << QStringLiteral("&Schließen");
    }

    void captions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        auto* control = form_->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        QString shown;
        if (auto* label = qobject_cast<QLabel*>(control))
            shown = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            shown = button->text();
        else
            shown = control->windowTitle();
        QCOMPARE(shown, caption);
    }

    void memoShowsItsFourLines()
    {
        const QString expected = QStringLiteral("ASCII-Code: 256 Zeichen,\nvon 0 bis 255. Codes 0 \n"
                                                "bis 31: Steuerungszeichen;\nCode 32: Leerzeichen.");
        QCOMPARE(form_->MemBeschreibung->toPlainText(), expected);
        QVERIFY(form_->MemBeschreibung->isReadOnly());
        QCOMPARE(form_->MemBeschreibung->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(form_->MemBeschreibung->palette().color(QPalette::Base),
                 form_->palette().color(QPalette::Button));
    }

    void fonts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::newRow("panel") << "PnlUeberschrift" << 20 << true;
        QTest::newRow("group") << "GrpBoxZinC" << 13 << false;
        QTest::newRow("label") << "LblCinZCode" << 13 << false;
        QTest::newRow("edit") << "EdtCinZCode" << 13 << false;
        QTest::newRow("button with its own font") << "BitBtnZinCUmwandeln" << 13 << false;
        QTest::newRow("button with the window's font") << "BitBtnAbbrechen" << 11 << false;
        QTest::newRow("table") << "StrGridListung" << 15 << false;
        QTest::newRow("memo") << "MemBeschreibung" << 9 << false;
    }

    void fonts()
    {
        QFETCH(QString, name);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        auto* control = form_->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        const QFontInfo info(control->font());
        QCOMPARE(info.pixelSize(), pixels);
        QCOMPARE(info.bold(), bold);
        // Arial, or its metric-compatible stand-in.
        QVERIFY2(info.family() == "Arial" || info.family() == "Liberation Sans", qPrintable(info.family()));
    }

    void headingIsNavy()
    {
        QCOMPARE(form_->PnlUeberschrift->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    }

    void pictureFillsItsControl()
    {
        QCOMPARE(form_->ImgASCII->Picture().size(), QSize(395, 121));
        const QImage shown = form_->ImgASCII->Picture().toImage();
        // White characters on black: both colours are there.
        bool dark = false;
        bool light = false;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const int grey = qGray(shown.pixel(x, y));
                dark = dark || grey < 40;
                light = light || grey > 215;
            }
        QVERIFY(dark && light);
    }

    void tableStartsWithItsHeaderOnly()
    {
        TStringGrid* grid = form_->StrGridListung;
        QCOMPARE(grid->Cell(0, 0), ByteText("Code"));
        QCOMPARE(grid->Cell(1, 0), ByteText("Zeichen"));
        for (int row = 1; row < TStringGrid::kRowCount; ++row)
            QVERIFY(grid->Cell(0, row).empty() && grid->Cell(1, row).empty());
        QCOMPARE(grid->Row(), 1);
        QCOMPARE(grid->Col(), 1);
        QCOMPARE(grid->TopRow(), 1);
    }

    void maximisingKeepsEveryControlInPlace()
    {
        const QRect before = form_->BitBtnSchliessen->geometry();
        form_->showMaximized();
        QTest::qWait(20);
        QCOMPARE(form_->BitBtnSchliessen->geometry(), before);
        QCOMPARE(form_->EdtZinCZeichen->pos(), QPoint(73, 28));
        form_->showNormal();
        QTest::qWait(20);
        QCOMPARE(form_->size(), QSize(438, 591));
    }

private:
    std::unique_ptr<TForm1> form_;
};

KERBOLAN_WIDGET_TEST_MAIN(MainWindowLayoutTest)
#include "MainWindowLayoutTest.moc"
