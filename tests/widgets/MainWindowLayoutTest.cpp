// The main window as built: every control where the layout puts it, with its class,
// parent, order, texts and fonts, and the window's own frame.

#include "MainWindowFigures.h"
#include "WidgetTestSupport.h"

#include "AnsiCodePage.h"
#include "Jpeg.h"
#include "Picture.h"

#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QScreen>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <functional>
#include <vector>

// How a test reaches one member of the window.
using Member = std::function<QWidget*(TForm1&)>;

Q_DECLARE_METATYPE(TBitBtnKind)
Q_DECLARE_METATYPE(Member)

namespace {

// Where a button shows its glyph: the place at which every pixel of the glyph's normal
// image that is not its transparent olive is seen; (-1, -1) where it is nowhere.
QPoint FindGlyph(const QImage& shown, const char* bitmap)
{
    const QImage glyph = QImage(QString::fromLatin1(bitmap)).copy(0, 0, 18, 18).convertToFormat(QImage::Format_RGB32);
    const QColor transparent(128, 128, 0);
    for (int top = 0; top + 18 <= shown.height(); ++top)
        for (int left = 0; left + 18 <= shown.width(); ++left) {
            bool all = true;
            for (int y = 0; y < 18 && all; ++y)
                for (int x = 0; x < 18 && all; ++x)
                    all = QColor(glyph.pixel(x, y)) == transparent
                          || glyph.pixel(x, y) == shown.pixel(left + x, top + y);
            if (all)
                return {left, top};
        }
    return {-1, -1};
}

// The ink of the caption in the area: its dark pixels.
QRect InkIn(const QImage& shown, const QRect& area)
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(shown.pixel(x, y)) < 100)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

bool IsOfClass(QWidget* control, std::string_view className)
{
    const std::pair<std::string_view, std::function<bool(QWidget*)>> classes[] = {
        {"TBevel", [](QWidget* w) { return dynamic_cast<TBevel*>(w) != nullptr; }},
        {"TImage", [](QWidget* w) { return dynamic_cast<TImage*>(w) != nullptr; }},
        {"TPanel", [](QWidget* w) { return dynamic_cast<TPanel*>(w) != nullptr; }},
        {"TGroupBox", [](QWidget* w) { return dynamic_cast<TGroupBox*>(w) != nullptr; }},
        {"TLabel", [](QWidget* w) { return dynamic_cast<TLabel*>(w) != nullptr; }},
        {"TEdit", [](QWidget* w) { return dynamic_cast<TEdit*>(w) != nullptr; }},
        {"TBitBtn", [](QWidget* w) { return dynamic_cast<TBitBtn*>(w) != nullptr; }},
        {"TStringGrid", [](QWidget* w) { return dynamic_cast<TStringGrid*>(w) != nullptr; }},
        {"TMemo", [](QWidget* w) { return dynamic_cast<TMemo*>(w) != nullptr; }},
    };
    for (const auto& [name, is] : classes)
        if (name == className)
            return is(control);
    return false;
}

} // namespace

class MainWindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void init() { form_ = ShowMainWindow(); }
    void cleanup() { form_.reset(); }

    void clientAreaAndCaption()
    {
        QCOMPARE(form_->Scale().Ratio(), 1.0);
        QCOMPARE(form_->size(), QSize(kClientWidth, kClientHeight));
        QCOMPARE(form_->windowTitle(), QStringLiteral("Kerbolan (V1.1)"));
        // The desktop's entry names the program by its file name, the first letter as it is
        // and the rest in lower case, never by the caption.
        const QString file = QFileInfo(QCoreApplication::applicationFilePath()).fileName().section(u'.', 0, 0);
        QCOMPARE(form_->windowIconText(), file.left(1) + file.mid(1).toLower());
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

    // Held against the figures of the layout itself, not against the table the window was
    // built from; one row a control.
    void everyControlWhereTheLayoutPutsIt_data()
    {
        QTest::addColumn<int>("index");
        for (std::size_t index = 0; index < kMainWindowControls.size(); ++index)
            QTest::newRow(kMainWindowControls[index].name.data()) << static_cast<int>(index);
    }

    void everyControlWhereTheLayoutPutsIt()
    {
        QFETCH(int, index);
        const ControlFigures& figures = kMainWindowControls[static_cast<std::size_t>(index)];
        auto* control = form_->findChild<QWidget*>(QString::fromLatin1(figures.name));
        QVERIFY(control != nullptr);
        QVERIFY(IsOfClass(control, figures.className));
        QCOMPARE(control->parentWidget()->objectName(), QString::fromLatin1(figures.parent));

        QCOMPARE(control->pos(), QPoint(figures.left, figures.top));
        if (qobject_cast<QLabel*>(control) != nullptr) {
            // A label is as large as its caption in the font really used.
            QVERIFY2(std::abs(control->width() - figures.width) <= 2, qPrintable(QString::number(control->width())));
            QVERIFY2(std::abs(control->height() - figures.height) <= 2, qPrintable(QString::number(control->height())));
        } else {
            QCOMPARE(control->size(), QSize(figures.width, figures.height));
        }
    }

    // Each parent holds its controls in the order of creation, which is also the order in
    // which they are drawn.
    void controlsAreCreatedInTheirOrder()
    {
        for (QWidget* parent : std::initializer_list<QWidget*>{form_.get(), form_->GrpBoxZinC, form_->GrpBoxCinZ,
                                                               form_->GrpBoxListung}) {
            const QString parentName = parent == form_.get() ? QString() : parent->objectName();
            QStringList expected;
            for (const ControlFigures& figures : kMainWindowControls)
                if (QString::fromLatin1(figures.parent) == parentName)
                    expected << QString::fromLatin1(figures.name);
            QStringList created;
            for (QObject* child : parent->children())
                if (expected.contains(child->objectName()))
                    created << child->objectName();
            QCOMPARE(created, expected);
        }
    }

    // Tab walks the window's controls by their tab order, each group box followed at once
    // by its own controls by theirs, and stops only at the tab stops.
    void tabOrderFollowsEachParentsOrder()
    {
        const auto byTabOrder = [](std::string_view parent) {
            std::vector<ControlFigures> ordered;
            for (const ControlFigures& figures : kMainWindowControls)
                if (figures.parent == parent && figures.tabOrder >= 0)
                    ordered.push_back(figures);
            std::sort(ordered.begin(), ordered.end(),
                      [](const ControlFigures& a, const ControlFigures& b) { return a.tabOrder < b.tabOrder; });
            return ordered;
        };
        QStringList expected;
        for (const ControlFigures& outer : byTabOrder("")) {
            if (outer.tabStop)
                expected << QString::fromLatin1(outer.name);
            for (const ControlFigures& inner : byTabOrder(outer.name))
                if (inner.tabStop)
                    expected << QString::fromLatin1(inner.name);
        }
        QCOMPARE(expected.size(), 11);

        QStringList visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            visited << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, expected);
    }

    // The window holds each of its 22 controls as a member of the control's name and class,
    // written out here in the order of the members; and it has no other control of these
    // classes.
    void everyControlIsHeldByItsMember_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<Member>("member");
        QTest::newRow("PnlUeberschrift") << "TPanel" << Member([](TForm1& f) -> QWidget* { return f.PnlUeberschrift; });
        QTest::newRow("LblZinCZeichen") << "TLabel" << Member([](TForm1& f) -> QWidget* { return f.LblZinCZeichen; });
        QTest::newRow("EdtZinCZeichen") << "TEdit" << Member([](TForm1& f) -> QWidget* { return f.EdtZinCZeichen; });
        QTest::newRow("BitBtnZinCUmwandeln") << "TBitBtn" << Member([](TForm1& f) -> QWidget* { return f.BitBtnZinCUmwandeln; });
        QTest::newRow("LblZinCCode") << "TLabel" << Member([](TForm1& f) -> QWidget* { return f.LblZinCCode; });
        QTest::newRow("EdtZinCCode") << "TEdit" << Member([](TForm1& f) -> QWidget* { return f.EdtZinCCode; });
        QTest::newRow("GrpBoxZinC") << "TGroupBox" << Member([](TForm1& f) -> QWidget* { return f.GrpBoxZinC; });
        QTest::newRow("GrpBoxCinZ") << "TGroupBox" << Member([](TForm1& f) -> QWidget* { return f.GrpBoxCinZ; });
        QTest::newRow("LblCinZCode") << "TLabel" << Member([](TForm1& f) -> QWidget* { return f.LblCinZCode; });
        QTest::newRow("LblCinZZeichen") << "TLabel" << Member([](TForm1& f) -> QWidget* { return f.LblCinZZeichen; });
        QTest::newRow("EdtCinZCode") << "TEdit" << Member([](TForm1& f) -> QWidget* { return f.EdtCinZCode; });
        QTest::newRow("EdtCinZZeichen") << "TEdit" << Member([](TForm1& f) -> QWidget* { return f.EdtCinZZeichen; });
        QTest::newRow("BitBtnCinZUmwandeln") << "TBitBtn" << Member([](TForm1& f) -> QWidget* { return f.BitBtnCinZUmwandeln; });
        QTest::newRow("GrpBoxListung") << "TGroupBox" << Member([](TForm1& f) -> QWidget* { return f.GrpBoxListung; });
        QTest::newRow("ImgASCII") << "TImage" << Member([](TForm1& f) -> QWidget* { return f.ImgASCII; });
        QTest::newRow("BvlASCII") << "TBevel" << Member([](TForm1& f) -> QWidget* { return f.BvlASCII; });
        QTest::newRow("StrGridListung") << "TStringGrid" << Member([](TForm1& f) -> QWidget* { return f.StrGridListung; });
        QTest::newRow("BitBtnListungAuflisten") << "TBitBtn" << Member([](TForm1& f) -> QWidget* { return f.BitBtnListungAuflisten; });
        QTest::newRow("BitBtnAbbrechen") << "TBitBtn" << Member([](TForm1& f) -> QWidget* { return f.BitBtnAbbrechen; });
        QTest::newRow("BitBtnSchliessen") << "TBitBtn" << Member([](TForm1& f) -> QWidget* { return f.BitBtnSchliessen; });
        QTest::newRow("MemBeschreibung") << "TMemo" << Member([](TForm1& f) -> QWidget* { return f.MemBeschreibung; });
        QTest::newRow("BitBtnInformation") << "TBitBtn" << Member([](TForm1& f) -> QWidget* { return f.BitBtnInformation; });
    }

    void everyControlIsHeldByItsMember()
    {
        QFETCH(QString, className);
        QFETCH(Member, member);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        QWidget* held = member(*form_);
        QVERIFY(held != nullptr);
        QCOMPARE(held->objectName(), name);
        QVERIFY2(IsOfClass(held, className.toStdString()), qPrintable(className));
        QCOMPARE(form_->findChildren<QWidget*>(name), QList<QWidget*>{held});
    }

    void noControlBeyondTheMembers()
    {
        int controls = 0;
        for (QWidget* child : form_->findChildren<QWidget*>())
            for (const char* className : {"TBevel", "TImage", "TPanel", "TGroupBox", "TLabel", "TEdit", "TBitBtn",
                                          "TStringGrid", "TMemo"})
                if (IsOfClass(child, className))
                    ++controls;
        QCOMPARE(controls, 22);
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

    // Every line of the memo is centred: its ink as far from the left as from the right.
    void memoLinesAreCentred()
    {
        QWidget* viewport = form_->MemBeschreibung->viewport();
        const QImage shown = viewport->grab().toImage();
        const QColor face = form_->MemBeschreibung->palette().color(QPalette::Base);
        int lines = 0;
        for (QTextBlock block = form_->MemBeschreibung->document()->begin(); block.isValid(); block = block.next()) {
            const QRectF band = block.layout()->lineAt(0).rect().translated(block.layout()->position());
            QRect ink;
            for (int y = qCeil(band.top()); y < qFloor(band.bottom()) && y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (QColor(shown.pixel(x, y)) != face)
                        ink |= QRect(x, y, 1, 1);
            QVERIFY2(!ink.isEmpty(), qPrintable(block.text()));
            const int left = ink.left();
            const int right = shown.width() - 1 - ink.right();
            QVERIFY2(std::abs(left - right) <= 3, qPrintable(QStringLiteral("%1: %2 %3").arg(block.text()).arg(left).arg(right)));
            ++lines;
        }
        QCOMPARE(lines, 4);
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

    // The kind chooses the glyph; each button shows its coloured glyph on the grey face, and
    // nothing of the glyph's transparent background.
    void buttonKindsAndGlyphs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<TBitBtnKind>("kind");
        QTest::newRow("Umwandeln ZinC") << "BitBtnZinCUmwandeln" << TBitBtnKind::Retry;
        QTest::newRow("Umwandeln CinZ") << "BitBtnCinZUmwandeln" << TBitBtnKind::Retry;
        QTest::newRow("Auflisten") << "BitBtnListungAuflisten" << TBitBtnKind::Retry;
        QTest::newRow("Abbrechen") << "BitBtnAbbrechen" << TBitBtnKind::Abort;
        QTest::newRow("Information") << "BitBtnInformation" << TBitBtnKind::Help;
        QTest::newRow("Schliessen") << "BitBtnSchliessen" << TBitBtnKind::Close;
    }

    void buttonKindsAndGlyphs()
    {
        QFETCH(QString, name);
        QFETCH(TBitBtnKind, kind);
        auto* button = form_->findChild<TBitBtn*>(name);
        QVERIFY(button != nullptr);
        QCOMPARE(button->Kind(), kind);
        const QImage shown = button->grab().toImage();
        // The glyphs are drawn on olive, their transparent colour: none of it may show.
        const QColor transparent(128, 128, 0);
        int coloured = 0;
        int olive = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor pixel(shown.pixel(x, y));
                coloured += pixel.hsvSaturation() > 100 ? 1 : 0;
                olive += pixel == transparent ? 1 : 0;
            }
        QVERIFY2(coloured >= 20, qPrintable(QString::number(coloured)));
        QCOMPARE(olive, 0);
    }

    // Glyph, 4 pixels and caption form one group centred along the layout's axis, each
    // centred by itself across it; a held button shows both one pixel right and down.
    void glyphAndCaptionOnTheFace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<bool>("glyphTop");
        QTest::newRow("Abbrechen") << "BitBtnAbbrechen" << ":/glyphs/BBABORT.bmp" << false;
        QTest::newRow("Schliessen") << "BitBtnSchliessen" << ":/glyphs/BBCLOSE.bmp" << false;
        QTest::newRow("Auflisten, glyph on top") << "BitBtnListungAuflisten" << ":/glyphs/BBRETRY.bmp" << true;
    }

    void glyphAndCaptionOnTheFace()
    {
        QFETCH(QString, name);
        QFETCH(QString, glyph);
        QFETCH(bool, glyphTop);
        auto* button = form_->findChild<TBitBtn*>(name);
        QVERIFY(button != nullptr && !button->hasFocus());
        const QFontMetrics metrics(button->font());
        const QString caption = QString(button->text()).remove(u'&');
        const QRect tight = metrics.tightBoundingRect(caption); // ink around the baseline
        const QSize text = metrics.size(Qt::TextShowMnemonic, button->text());
        const QSize face = button->size();

        const QImage shown = button->grab().toImage();
        const QPoint at = FindGlyph(shown, glyph.toLatin1().constData());
        QVERIFY(at.x() >= 0);
        const QRect inner = button->rect().adjusted(3, 3, -3, -3);
        if (glyphTop) {
            const int group = 18 + 4 + text.height();
            QVERIFY2(std::abs(at.y() - (face.height() - group) / 2) <= 1, qPrintable(QString::number(at.y())));
            QVERIFY2(std::abs(at.x() - (face.width() - 18) / 2) <= 1, qPrintable(QString::number(at.x())));
            const QRect ink = InkIn(shown, QRect(inner.left(), at.y() + 18, inner.width(), inner.bottom() - at.y() - 18));
            const int gap = ink.top() - (at.y() + 18) - (metrics.ascent() + tight.top());
            QVERIFY2(std::abs(gap - 4) <= 1, qPrintable(QString::number(gap)));
            const int textLeft = ink.left() - tight.left();
            QVERIFY2(std::abs(textLeft - (face.width() - text.width()) / 2) <= 1, qPrintable(QString::number(textLeft)));
        } else {
            const int group = 18 + 4 + text.width();
            QVERIFY2(std::abs(at.x() - (face.width() - group) / 2) <= 1, qPrintable(QString::number(at.x())));
            QVERIFY2(std::abs(at.y() - (face.height() - 18) / 2) <= 1, qPrintable(QString::number(at.y())));
            const QRect ink = InkIn(shown, QRect(at.x() + 18, inner.top(), inner.right() - at.x() - 18, inner.height()));
            const int gap = ink.left() - (at.x() + 18) - tight.left();
            QVERIFY2(std::abs(gap - 4) <= 1, qPrintable(QString::number(gap)));
            const int textTop = ink.top() - (metrics.ascent() + tight.top());
            QVERIFY2(std::abs(textTop - (face.height() - text.height()) / 2) <= 1, qPrintable(QString::number(textTop)));
        }

        // Held by the mouse: the glyph and the caption, pixel for pixel, one pixel right and
        // down. The caption is looked for close around its ink, clear of the glyph and of the
        // focus rectangle that the press brings.
        const QRect captionInk = glyphTop ? InkIn(shown, QRect(inner.left(), at.y() + 19, inner.width(), inner.bottom() - at.y() - 19))
                                       : InkIn(shown, QRect(at.x() + 19, inner.top(), inner.right() - at.x() - 19, inner.height()));
        QVERIFY(!captionInk.isEmpty());
        const QRect captionArea = captionInk.adjusted(-1, -1, 1, 1);
        QTest::mousePress(button, Qt::LeftButton);
        QVERIFY(button->isDown());
        const QImage held = button->grab().toImage();
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-5, -5)); // released outside: no click
        QCOMPARE(FindGlyph(held, glyph.toLatin1().constData()), at + QPoint(1, 1));
        const QRect heldCaption = InkIn(held, captionArea.translated(1, 1));
        QCOMPARE(heldCaption, captionInk.translated(1, 1));
        for (int y = captionInk.top(); y <= captionInk.bottom(); ++y)
            for (int x = captionInk.left(); x <= captionInk.right(); ++x)
                QCOMPARE(qGray(held.pixel(x + 1, y + 1)) < 100, qGray(shown.pixel(x, y)) < 100);
    }

    // The letter after "&" is underlined: the caption's lowest ink, below the letters (none
    // of these captions has a descender), lies under that first letter alone. Without an
    // accelerator the lowest ink is the bottom of the letters along the word.
    void acceleratorLetterIsUnderlined_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<bool>("underlined");
        QTest::newRow("Abbrechen") << "BitBtnAbbrechen" << ":/glyphs/BBABORT.bmp" << true;
        QTest::newRow("Information") << "BitBtnInformation" << ":/glyphs/BBHELP.bmp" << true;
        QTest::newRow("Schliessen") << "BitBtnSchliessen" << ":/glyphs/BBCLOSE.bmp" << true;
        QTest::newRow("Umwandeln") << "BitBtnZinCUmwandeln" << ":/glyphs/BBRETRY.bmp" << false;
    }

    void acceleratorLetterIsUnderlined()
    {
        QFETCH(QString, name);
        QFETCH(QString, glyph);
        QFETCH(bool, underlined);
        auto* button = form_->findChild<TBitBtn*>(name);
        QVERIFY(button != nullptr && !button->hasFocus());
        const QImage shown = button->grab().toImage();
        const QPoint at = FindGlyph(shown, glyph.toLatin1().constData());
        QVERIFY(at.x() >= 0);
        // Right of the glyph, inside the bevel.
        const QRect inner = button->rect().adjusted(3, 3, -3, -3);
        const QRect ink = InkIn(shown, QRect(at.x() + 19, inner.top(), inner.right() - at.x() - 18, inner.height()));
        QVERIFY(!ink.isEmpty());
        const QString caption = QString(button->text()).remove(u'&');
        const int firstLetter = QFontMetrics(button->font()).horizontalAdvance(caption.left(1));
        const QRect lowest = InkIn(shown, QRect(ink.left(), ink.bottom(), ink.width(), 1));
        if (underlined)
            QVERIFY2(lowest.right() <= ink.left() + firstLetter + 1, qPrintable(QString::number(lowest.width())));
        else
            QVERIFY2(lowest.right() > ink.left() + 3 * firstLetter, qPrintable(QString::number(lowest.width())));
    }

    // The focused button shows a dotted rectangle 4 pixels inside its edge; no other does.
    void onlyTheFocusedButtonShowsTheFocusRectangle()
    {
        TBitBtn* button = form_->BitBtnInformation;
        const auto marked = [button] {
            const QImage shown = button->grab().toImage();
            const QColor face = button->palette().color(QPalette::Button);
            int count = 0;
            for (int x = 8; x < shown.width() - 8; ++x)
                count += QColor(shown.pixel(x, 4)) != face ? 1 : 0;
            return count;
        };
        QCOMPARE(marked(), 0);
        button->setFocus();
        QVERIFY2(marked() >= 20, qPrintable(QString::number(marked())));
    }

    void windowShowsTheApplicationIcon()
    {
        const QIcon icon = form_->windowIcon();
        QVERIFY(!icon.isNull());
        const QImage image = icon.pixmap(32, 32).toImage();
        QCOMPARE(image.size(), QSize(32, 32));
        // The art's teal background is transparent, so that a taskbar shows its own colour
        // there; the art itself (white in the middle) is opaque.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(31, 31)), 0);
        QCOMPARE(image.pixel(16, 16), qRgb(255, 255, 255));
    }

    // The classic 3-D edges: the heading's raised edge just inside its bounds (highlight top
    // and left, shadow bottom and right), the bevel's lowered box through its outermost
    // pixels (shadow top and left, highlight bottom and right), and the group boxes' etched
    // frame (a shadow line with a highlight line one pixel below and right of it).
    void decorationsDrawTheirEdges_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<int>("role");
        const int highlight = QPalette::Light;
        const int shadow = QPalette::Dark;
        QTest::newRow("heading top") << "PnlUeberschrift" << QPoint(200, 0) << highlight;
        QTest::newRow("heading left") << "PnlUeberschrift" << QPoint(0, 27) << highlight;
        QTest::newRow("heading bottom") << "PnlUeberschrift" << QPoint(200, 53) << shadow;
        QTest::newRow("heading right") << "PnlUeberschrift" << QPoint(410, 27) << shadow;
        QTest::newRow("bevel top") << "BvlASCII" << QPoint(200, 0) << shadow;
        QTest::newRow("bevel left") << "BvlASCII" << QPoint(0, 70) << shadow;
        QTest::newRow("bevel bottom") << "BvlASCII" << QPoint(200, 138) << highlight;
        QTest::newRow("bevel right") << "BvlASCII" << QPoint(410, 70) << highlight;
        QTest::newRow("group left") << "GrpBoxListung" << QPoint(0, 100) << shadow;
        QTest::newRow("group left, inner line") << "GrpBoxListung" << QPoint(1, 100) << highlight;
        QTest::newRow("group bottom") << "GrpBoxListung" << QPoint(100, 183) << shadow;
        QTest::newRow("group bottom, inner line") << "GrpBoxListung" << QPoint(100, 184) << highlight;
        QTest::newRow("group right") << "GrpBoxZinC" << QPoint(201, 60) << shadow;
        QTest::newRow("group right, inner line") << "GrpBoxZinC" << QPoint(202, 60) << highlight;
    }

    void decorationsDrawTheirEdges()
    {
        QFETCH(QString, name);
        QFETCH(QPoint, pixel);
        QFETCH(int, role);
        auto* control = form_->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        const QImage shown = control->grab().toImage();
        QCOMPARE(QColor(shown.pixel(pixel)), control->palette().color(QPalette::ColorRole(role)));
    }

    // The frame's top line runs at half the caption's text height, from the left edge up to
    // the caption, which stands 8 pixels from that edge and interrupts the line.
    void groupCaptionInterruptsTheTopLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Zeichen in Code") << "GrpBoxZinC";
        QTest::newRow("Code in Zeichen") << "GrpBoxCinZ";
        QTest::newRow("Auflistung") << "GrpBoxListung";
    }

    void groupCaptionInterruptsTheTopLine()
    {
        QFETCH(QString, name);
        auto* box = form_->findChild<QWidget*>(name);
        QVERIFY(box != nullptr);
        const QImage shown = box->grab().toImage();
        const QFontMetrics metrics(box->font());
        const int line = metrics.height() / 2;
        const QColor shadow = box->palette().color(QPalette::Dark);
        const QColor highlight = box->palette().color(QPalette::Light);
        for (int x = 1; x < 8; ++x) {
            QCOMPARE(QColor(shown.pixel(x, line)), shadow);
            QCOMPARE(QColor(shown.pixel(x, line + 1)), highlight);
        }
        const int captionEnd = 8 + metrics.horizontalAdvance(box->windowTitle());
        for (int x = 8; x < captionEnd; ++x)
            QVERIFY2(QColor(shown.pixel(x, line + 1)) != highlight, qPrintable(QString::number(x)));
        QCOMPARE(QColor(shown.pixel(captionEnd + 1, line)), shadow);
    }

    // The heading's caption is centred both ways inside its edge.
    void headingIsCentred()
    {
        const QImage shown = form_->PnlUeberschrift->grab().toImage();
        const QColor face = form_->PnlUeberschrift->palette().color(QPalette::Button);
        const QRect inside = QRect(QPoint(0, 0), shown.size()).adjusted(1, 1, -1, -1);
        QRect ink;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (QColor(shown.pixel(x, y)) != face)
                    ink |= QRect(x, y, 1, 1);
        QVERIFY(!ink.isEmpty());
        const int left = ink.left() - inside.left();
        const int right = inside.right() - ink.right();
        const int top = ink.top() - inside.top();
        const int bottom = inside.bottom() - ink.bottom();
        QVERIFY2(std::abs(left - right) <= 2, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
        QVERIFY2(std::abs(top - bottom) <= 3, qPrintable(QStringLiteral("%1 %2").arg(top).arg(bottom)));
    }

    void headingIsNavy()
    {
        QCOMPARE(form_->PnlUeberschrift->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        // And so it is drawn: the bold strokes hold pixels of navy itself.
        const QImage shown = form_->PnlUeberschrift->grab().toImage();
        int navy = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                navy += QColor(shown.pixel(x, y)) == QColor(0, 0, 128) ? 1 : 0;
        QVERIFY2(navy >= 50, qPrintable(QString::number(navy)));
        // On the face colour, inside the edge.
        QCOMPARE(QColor(shown.pixel(3, 3)), form_->palette().color(QPalette::Button));
        QCOMPARE(QColor(shown.pixel(shown.width() - 4, shown.height() - 4)), form_->palette().color(QPalette::Button));
    }

    // A click on the heading, a group box, a label, the bevel or the picture leaves the
    // focus where it was.
    void decorationsNeverTakeTheFocus_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("heading") << "PnlUeberschrift";
        QTest::newRow("group box") << "GrpBoxCinZ";
        QTest::newRow("label") << "LblCinZCode";
        QTest::newRow("bevel") << "BvlASCII";
        QTest::newRow("picture") << "ImgASCII";
    }

    void decorationsNeverTakeTheFocus()
    {
        QFETCH(QString, name);
        auto* control = form_->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        QCOMPARE(QApplication::focusWidget(), form_->EdtZinCZeichen);
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(QApplication::focusWidget(), form_->EdtZinCZeichen);
    }

    void pictureFillsItsControl()
    {
        QCOMPARE(form_->ImgASCII->Picture().size(), QSize(395, 121));
        const QImage shown = form_->ImgASCII->Picture().toImage();
        // The control shows the picture itself, from its top-left pixel on.
        QCOMPARE(form_->ImgASCII->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 shown.convertToFormat(QImage::Format_RGB32));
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

    // At 96 dpi the window shows the picture the build prepared; it must be the very picture
    // that decoding and stretching the JPEG at run time gives.
    void preparedPictureIsTheStretchedJpeg()
    {
        const QSize size(395, 121);
        const QImage prepared = PreparedPicture(QStringLiteral(":/ASCII.jpg"), size);
        QVERIFY(!prepared.isNull());
        QFile jpeg(QStringLiteral(":/ASCII.jpg"));
        QVERIFY(jpeg.open(QIODevice::ReadOnly));
        const QImage stretched = StretchPicture(DecodeJpeg(jpeg.readAll()), size).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(prepared.convertToFormat(QImage::Format_RGB32), stretched);
        QCOMPARE(form_->ImgASCII->Picture().toImage().convertToFormat(QImage::Format_RGB32), stretched);
        // Any other size has none and is stretched at run time.
        QVERIFY(PreparedPicture(QStringLiteral(":/ASCII.jpg"), QSize(593, 182)).isNull());
    }

    void tableStartsWithItsHeaderOnly()
    {
        TStringGrid* grid = form_->StrGridListung;
        QCOMPARE(grid->Cell(0, 0), ByteText("Code"));
        QCOMPARE(grid->Cell(1, 0), ByteText("Zeichen"));
        for (int row = 1; row < grid->RowCount(); ++row)
            QVERIFY(grid->Cell(0, row).empty() && grid->Cell(1, row).empty());
        QCOMPARE(grid->Row(), 1);
        QCOMPARE(grid->Col(), 1);
        QCOMPARE(grid->TopRow(), 1);
    }

    // Two columns of 64 pixels, a header row and 256 code rows of 20 pixels; the code
    // column and the header row are fixed.
    void tableHasItsShape()
    {
        TStringGrid* grid = form_->StrGridListung;
        QCOMPARE(grid->ColCount(), 2);
        QCOMPARE(grid->RowCount(), 257);
        QCOMPARE(grid->FixedCols(), 1);
        QCOMPARE(grid->FixedRows(), 1);
        // Each cell 64 by 20 pixels, with one pixel of grid line right of and below it.
        QCOMPARE(grid->CellRect(0, 0), QRect(0, 0, 64, 20));
        QCOMPARE(grid->CellRect(1, 0), QRect(65, 0, 64, 20));
        QCOMPARE(grid->CellRect(0, 1), QRect(0, 21, 64, 20));
        QCOMPARE(grid->CellRect(1, 1), QRect(65, 21, 64, 20));

        // And so they are drawn: the empty cell of code 1 (x 65 to 128, y 42 to 61) in the
        // table colour, its grid lines in the face colour, the empty area right of the last
        // column in the table colour again.
        const QImage shown = grid->viewport()->grab().toImage();
        const QColor table = grid->palette().color(QPalette::Base);
        const QColor line = grid->palette().color(QPalette::Button);
        QCOMPARE(QColor(shown.pixel(65, 52)), table);
        QCOMPARE(QColor(shown.pixel(128, 52)), table);
        QCOMPARE(QColor(shown.pixel(129, 52)), line);
        QCOMPARE(QColor(shown.pixel(130, 52)), table);
        QCOMPARE(QColor(shown.pixel(100, 42)), table);
        QCOMPARE(QColor(shown.pixel(100, 61)), table);
        QCOMPARE(QColor(shown.pixel(100, 62)), line);
    }

    // The frame cannot be dragged to another size: the least and the largest size are both
    // the client area, and so they are again, at the former place, once the maximised
    // window is restored.
    void windowKeepsAFixedSize()
    {
        const QSize client(kClientWidth, kClientHeight);
        QCOMPARE(form_->minimumSize(), client);
        QCOMPARE(form_->maximumSize(), client);
        const QPoint place = form_->pos();
        form_->showMaximized();
        form_->showNormal();
        QTRY_COMPARE(form_->size(), client);
        QCOMPARE(form_->pos(), place);
        QCOMPARE(form_->minimumSize(), client);
        QCOMPARE(form_->maximumSize(), client);
    }

    // Maximising lifts the largest size, so that the desktop can give the window its
    // screen; every control stays where it was, at its size, and the rest of the larger
    // area shows the button face. Driven through the window's real change of state.
    void maximisingKeepsEveryControlInPlace()
    {
        std::vector<QRect> before;
        for (const ControlFigures& figures : kMainWindowControls)
            before.push_back(form_->findChild<QWidget*>(QString::fromLatin1(figures.name))->geometry());

        form_->showMaximized();
        QVERIFY(form_->windowState() & Qt::WindowMaximized);
        QCOMPARE(form_->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QTRY_VERIFY(form_->width() > kClientWidth);

        for (std::size_t index = 0; index < kMainWindowControls.size(); ++index) {
            const QString name = QString::fromLatin1(kMainWindowControls[index].name);
            QCOMPARE(form_->findChild<QWidget*>(name)->geometry(), before[index]);
        }
        const QImage shown = form_->grab().toImage();
        const QColor face = form_->palette().color(QPalette::Button);
        QCOMPARE(shown.size(), form_->size());
        for (const QPoint& outside : {QPoint(kClientWidth, 10), QPoint(shown.width() - 1, 10),
                                      QPoint(shown.width() - 1, shown.height() - 1)})
            QCOMPARE(QColor(shown.pixel(outside)), face);
    }

private:
    std::unique_ptr<TForm1> form_;
};

KERBOLAN_WIDGET_TEST_MAIN(MainWindowLayoutTest)
#include "MainWindowLayoutTest.moc"
