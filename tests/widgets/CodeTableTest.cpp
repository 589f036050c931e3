// The code table: "Auflisten" fills it, "&Abbrechen" empties it and the four fields; the
// selection and the scroll position survive both; every byte of a cell is drawn.

#include "WidgetTestSupport.h"

#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QRawFont>

Q_DECLARE_METATYPE(ByteText)

namespace {

// Counts the repaints of a widget and collects the areas they cover.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

// Whether the area holds any pixel that differs from its first pixel.
bool HasInk(const QImage& image, const QRect& area)
{
    const QRgb background = image.pixel(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}

// What the screen shows of a widget: its window's last drawn pixels, not a fresh rendering.
QImage OnScreen(QWidget* widget)
{
    QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

enum class Change { ScrollBar, ScrollBarPage, Wheel, PageDown, CtrlEnd, Down, ShiftDown, FocusOut, FocusIn, Listing };

} // namespace

Q_DECLARE_METATYPE(Change)

class CodeTableTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        form_ = ShowMainWindow();
        grid_ = form_->StrGridListung;
    }
    void cleanup() { form_.reset(); }

    void rowsAfterListing_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<ByteText>("code");
        QTest::addColumn<ByteText>("character");
        QTest::newRow("code 0 is one byte, not an empty cell") << 1 << ByteText("0") << ByteText(1, '\0');
        QTest::newRow("tab") << 10 << ByteText("9") << ByteText("\t");
        QTest::newRow("line feed") << 11 << ByteText("10") << ByteText("\n");
        QTest::newRow("blank") << 33 << ByteText("32") << ByteText(" ");
        QTest::newRow("A") << 66 << ByteText("65") << ByteText("A");
        QTest::newRow("euro") << 129 << ByteText("128") << ByteText("\x80");
        QTest::newRow("last row") << 256 << ByteText("255") << ByteText("\xFF");
    }

    void rowsAfterListing()
    {
        QFETCH(int, row);
        QFETCH(ByteText, code);
        QFETCH(ByteText, character);
        QTest::mouseClick(form_->BitBtnListungAuflisten, Qt::LeftButton);
        QCOMPARE(grid_->Cell(0, row), code);
        QCOMPARE(grid_->Cell(1, row), character);
        // 256 code rows below the header, and no row after them.
        QCOMPARE(grid_->RowCount(), 257);
        QVERIFY(grid_->Cell(0, 257).empty());
    }

    void listingTwiceAndResettingTwice()
    {
        QTest::mouseClick(form_->BitBtnListungAuflisten, Qt::LeftButton);
        std::vector<ByteText> once;
        for (int row = 0; row < grid_->RowCount(); ++row)
            for (int col = 0; col < grid_->ColCount(); ++col)
                once.push_back(grid_->Cell(col, row));
        QTest::mouseClick(form_->BitBtnListungAuflisten, Qt::LeftButton);
        std::size_t index = 0;
        for (int row = 0; row < grid_->RowCount(); ++row)
            for (int col = 0; col < grid_->ColCount(); ++col)
                QCOMPARE(grid_->Cell(col, row), once[index++]);

        Type(form_->EdtZinCZeichen, "A");
        QTest::mouseClick(form_->BitBtnZinCUmwandeln, Qt::LeftButton);
        Type(form_->EdtCinZCode, "66");
        QTest::mouseClick(form_->BitBtnCinZUmwandeln, Qt::LeftButton);
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(form_->BitBtnAbbrechen, Qt::LeftButton);
            QCOMPARE(grid_->Cell(0, 0), ByteText("Code"));
            QCOMPARE(grid_->Cell(1, 0), ByteText("Zeichen"));
            for (int row = 1; row < grid_->RowCount(); ++row)
                QVERIFY(grid_->Cell(0, row).empty() && grid_->Cell(1, row).empty());
            for (TEdit* field :
                 {form_->EdtZinCZeichen, form_->EdtZinCCode, form_->EdtCinZCode, form_->EdtCinZZeichen})
                QVERIFY(field->text().isEmpty());
        }
    }

    void commandsKeepSelectionAndScrollPosition_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Auflisten") << "BitBtnListungAuflisten";
        QTest::newRow("Abbrechen") << "BitBtnAbbrechen";
    }

    void commandsKeepSelectionAndScrollPosition()
    {
        QFETCH(QString, button);
        grid_->setFocus();
        QTest::keyClick(grid_, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(grid_, Qt::Key_Up, Qt::ShiftModifier);
        const int top = grid_->TopRow();
        QVERIFY(top > 200);
        QCOMPARE(grid_->Row(), 255);
        QCOMPARE(grid_->Selection().Bottom(), 256);

        form_->findChild<QAbstractButton*>(button)->click();
        QCOMPARE(grid_->TopRow(), top);
        QCOMPARE(grid_->Row(), 255);
        QCOMPARE(grid_->Selection().Top(), 255);
        QCOMPARE(grid_->Selection().Bottom(), 256);
    }

    void typingChangesNoCell()
    {
        QTest::mouseClick(form_->BitBtnListungAuflisten, Qt::LeftButton);
        grid_->setFocus();
        Type(grid_, "7x");
        QTest::keyClick(grid_, Qt::Key_Delete);
        QTest::keyClick(grid_, Qt::Key_Backspace);
        QTest::keyClick(grid_, Qt::Key_F2);
        QCOMPARE(grid_->Cell(1, 1), ByteText(1, '\0'));
        QCOMPARE(grid_->Cell(0, 1), ByteText("0"));
        QCOMPARE(form_->EdtCinZCode->text(), QString());
    }

    void arrowsMoveAndExtendWithinTheBody()
    {
        grid_->setFocus();
        QTest::keyClick(grid_, Qt::Key_Up);
        QCOMPARE(grid_->Row(), 1); // the header can never become current
        QTest::keyClick(grid_, Qt::Key_Left);
        QCOMPARE(grid_->Col(), 1);
        QTest::keyClick(grid_, Qt::Key_Down);
        QTest::keyClick(grid_, Qt::Key_Down);
        QCOMPARE(grid_->Row(), 3);
        QCOMPARE(grid_->Selection().Top(), 3);
        QTest::keyClick(grid_, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(grid_, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(grid_->Selection().Top(), 3);
        QCOMPARE(grid_->Selection().Bottom(), 5);
        QTest::keyClick(grid_, Qt::Key_Down);
        QCOMPARE(grid_->Selection().Top(), 6);
        QCOMPARE(grid_->Selection().Bottom(), 6);
        QTest::keyClick(grid_, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(grid_, Qt::Key_Down);
        QCOMPARE(grid_->Row(), 256);
        QCOMPARE(grid_->TopRow() + 5, 256); // the last row is in view
    }

    void mouseSelectsARangeInTheBody()
    {
        const QRect first = grid_->CellRect(1, 2);
        const QRect last = grid_->CellRect(1, 4);
        QTest::mousePress(grid_->viewport(), Qt::LeftButton, {}, first.center());
        QMouseEvent move(QEvent::MouseMove, last.center(), grid_->viewport()->mapToGlobal(last.center()),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid_->viewport(), &move);
        QTest::mouseRelease(grid_->viewport(), Qt::LeftButton, {}, last.center());
        QCOMPARE(grid_->Selection().Top(), 2);
        QCOMPARE(grid_->Selection().Bottom(), 4);

        // A click on a fixed cell selects nothing.
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, grid_->CellRect(0, 6).center());
        QCOMPARE(grid_->Row(), 4);

        // A right click selects nothing.
        QTest::mouseClick(grid_->viewport(), Qt::RightButton, {}, grid_->CellRect(1, 6).center());
        QCOMPARE(grid_->Row(), 4);

        // A click with Shift held extends the selection from where it stood.
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, grid_->CellRect(1, 5).center());
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, Qt::ShiftModifier, grid_->CellRect(1, 3).center());
        QCOMPARE(grid_->Row(), 3);
        QCOMPARE(grid_->Selection().Top(), 3);
        QCOMPARE(grid_->Selection().Bottom(), 5);
    }

    // Page Down and Page Up move by the rows wholly in view: the inner 162 pixels less the
    // header's 21 hold 6 rows of 21. Home and End alone leave the row; with Ctrl they go to
    // the first and the last row.
    void keysMoveTheCurrentCell_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("top"); // the first row in view: the view scrolls as little as it can
        const int none = Qt::NoModifier;
        const int control = Qt::ControlModifier;
        QTest::newRow("Page Down") << 1 << int(Qt::Key_PageDown) << none << 7 << 2;
        QTest::newRow("Page Down at the end") << 253 << int(Qt::Key_PageDown) << none << 256 << 251;
        QTest::newRow("Page Up") << 20 << int(Qt::Key_PageUp) << none << 14 << 14;
        QTest::newRow("Page Up at the start") << 4 << int(Qt::Key_PageUp) << none << 1 << 1;
        QTest::newRow("Home alone") << 20 << int(Qt::Key_Home) << none << 20 << 15;
        QTest::newRow("End alone") << 20 << int(Qt::Key_End) << none << 20 << 15;
        QTest::newRow("Ctrl+Home") << 20 << int(Qt::Key_Home) << control << 1 << 1;
        QTest::newRow("Ctrl+End") << 20 << int(Qt::Key_End) << control << 256 << 251;
        QTest::newRow("Up") << 20 << int(Qt::Key_Up) << none << 19 << 15;
        QTest::newRow("Down past the view") << 6 << int(Qt::Key_Down) << none << 7 << 2;
    }

    void keysMoveTheCurrentCell()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, to);
        QFETCH(int, top);
        grid_->setFocus();
        for (int row = 1; row < from; ++row)
            QTest::keyClick(grid_, Qt::Key_Down);
        QCOMPARE(grid_->Row(), from);
        QTest::keyClick(grid_, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(grid_->Row(), to);
        QCOMPARE(grid_->Selection().Top(), to);
        QCOMPARE(grid_->Selection().Bottom(), to);
        QCOMPARE(grid_->TopRow(), top);
    }

    void aCommandPaintsOnlyWhenItIsDone()
    {
        QTest::qWait(50);
        PaintRecorder recorder(grid_->viewport());
        form_->BitBtnListungAuflisten->click();
        QCOMPARE(recorder.count, 0);
        QTest::qWait(50);
        QVERIFY(recorder.count >= 1);

        // Only cells in view are repainted: the rows in view and the header.
        QRegion cellsInView;
        for (int row = 0; row < grid_->RowCount(); ++row)
            for (int col = 0; col < grid_->ColCount(); ++col)
                cellsInView += grid_->CellRect(col, row);
        QVERIFY((recorder.painted - cellsInView).isEmpty());
    }

    void everyByteIsDrawn()
    {
        form_->BitBtnAbbrechen->setFocus();
        grid_->SetCell(1, 2, ByteText(1, '\0'));
        grid_->SetCell(1, 3, " ");
        grid_->SetCell(1, 4, ByteText("\t\n", 2));
        grid_->SetCell(0, 5, "65");
        QTest::qWait(20);
        const QImage shown = grid_->viewport()->grab().toImage();
        if (qEnvironmentVariableIsSet("KERBOLAN_SAVE_GRABS"))
            shown.save(QStringLiteral("code-table-bytes.png"));

        QVERIFY(HasInk(shown, grid_->CellRect(1, 2)));  // the font's glyph for byte 0
        QVERIFY(!HasInk(shown, grid_->CellRect(1, 3))); // a blank
        QVERIFY(HasInk(shown, grid_->CellRect(1, 4)));  // tab and line feed glyphs, no wrap
        QCOMPARE(grid_->CellRect(1, 2).height(), 20);

        // The text starts 2 pixels in from the cell's left edge, right of the raised edge;
        // the glyph's own side bearing may add a pixel.
        const QRect cell = grid_->CellRect(0, 5);
        const QRect inside = cell.adjusted(1, 1, -1, -1);
        int firstInk = -1;
        for (int x = inside.left(); x <= inside.right() && firstInk < 0; ++x)
            for (int y = inside.top(); y <= inside.bottom() && firstInk < 0; ++y)
                if (shown.pixel(x, y) != shown.pixel(inside.topLeft()))
                    firstInk = x - cell.left();
        QVERIFY2(firstInk >= 2 && firstInk <= 3, qPrintable(QString::number(firstInk)));
    }

    // A cell's text starts 2 pixels right of the cell's left edge and 2 pixels below its
    // top edge, measured to the top-left corner of the first character cell. So a glyph's
    // first ink lies there plus the glyph's own bearing, read from the font: across from the
    // pen position, and down from the character cell's top to the baseline, which the
    // drawing puts on a whole pixel, and up again to the glyph's top.
    void textStartsTwoPixelsInFromTheTopLeft_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("text");
        QTest::newRow("T in a body cell") << 1 << "T";
        QTest::newRow("0 in a code cell") << 0 << "0";
        QTest::newRow("bar, one pixel of bearing") << 1 << "|";
        QTest::newRow("g, a lower top") << 1 << "g";
        QTest::newRow("W in a code cell") << 0 << "W";
    }

    void textStartsTwoPixelsInFromTheTopLeft()
    {
        QFETCH(int, col);
        QFETCH(QString, text);
        form_->BitBtnAbbrechen->setFocus();
        constexpr int row = 3; // in view, neither current nor selected
        grid_->SetCell(col, row, text.toStdString());
        QTest::qWait(20);
        const QImage shown = grid_->viewport()->grab().toImage();
        const QRect cell = grid_->CellRect(col, row);
        const QRect inside = cell.adjusted(1, 1, -1, -1); // clear of a code cell's raised edge
        const QRgb background = shown.pixel(inside.topLeft());
        QRect ink;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (shown.pixel(x, y) != background)
                    ink |= QRect(x, y, 1, 1);
        QVERIFY(!ink.isEmpty());

        QFont font = grid_->font();
        font.setStyleStrategy(QFont::NoFontMerging);
        const QRawFont raw = QRawFont::fromFont(font);
        const QRectF glyph = raw.boundingRect(raw.glyphIndexesForString(text).value(0));
        const int left = 2 + qRound(glyph.left());
        const int top = qRound(2 + raw.ascent()) + qRound(glyph.top());
        QCOMPARE(ink.left() - cell.left(), left);
        QCOMPARE(ink.top() - cell.top(), top);
    }

    // Whatever changes the table, the screen then shows the table as it now is, not pixels
    // left from before: what it shows is what drawing the table afresh gives, and no longer
    // what it showed. The rows scroll by the bar, the wheel and keys; the current cell moves;
    // the focus leaves and comes; a command writes the cells.
    void theScreenFollowsEveryChange_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("topRow"); // after the change; 0: anywhere below the first
        QTest::newRow("scroll bar") << Change::ScrollBar << 101;
        QTest::newRow("scroll bar, a page") << Change::ScrollBarPage << 7;
        QTest::newRow("wheel") << Change::Wheel << 4;
        QTest::newRow("Page Down") << Change::PageDown << 0;
        QTest::newRow("Ctrl+End") << Change::CtrlEnd << 0;
        QTest::newRow("Down") << Change::Down << 1;
        QTest::newRow("Shift+Down") << Change::ShiftDown << 1;
        QTest::newRow("focus leaves") << Change::FocusOut << 1;
        QTest::newRow("focus comes") << Change::FocusIn << 1;
        QTest::newRow("Auflisten") << Change::Listing << 1;
    }

    void theScreenFollowsEveryChange()
    {
        QFETCH(Change, change);
        QFETCH(int, topRow);
        if (change != Change::Listing)
            QTest::mouseClick(form_->BitBtnListungAuflisten, Qt::LeftButton);
        if (change == Change::FocusIn)
            form_->BitBtnAbbrechen->setFocus();
        else
            grid_->setFocus();
        QTest::qWait(50);
        QWidget* viewport = grid_->viewport();
        const QImage before = OnScreen(viewport);
        QCOMPARE(before, viewport->grab().toImage().convertToFormat(QImage::Format_RGB32));

        switch (change) {
        case Change::ScrollBar: grid_->verticalScrollBar()->setValue(100); break;
        case Change::ScrollBarPage: grid_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
        case Change::Wheel: {
            const QPointF at = grid_->CellRect(1, 3).center();
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            break;
        }
        case Change::PageDown: QTest::keyClick(grid_, Qt::Key_PageDown); break;
        case Change::CtrlEnd: QTest::keyClick(grid_, Qt::Key_End, Qt::ControlModifier); break;
        case Change::Down: QTest::keyClick(grid_, Qt::Key_Down); break;
        case Change::ShiftDown: QTest::keyClick(grid_, Qt::Key_Down, Qt::ShiftModifier); break;
        case Change::FocusOut: QTest::keyClick(grid_, Qt::Key_Tab); break;
        case Change::FocusIn: grid_->setFocus(Qt::TabFocusReason); break;
        case Change::Listing: form_->BitBtnListungAuflisten->click(); break;
        }
        if (topRow > 1)
            QCOMPARE(grid_->TopRow(), topRow);
        else if (topRow == 1)
            QCOMPARE(grid_->TopRow(), 1);
        else
            QVERIFY(grid_->TopRow() > 1);
        QTest::qWait(50);
        const QImage after = OnScreen(viewport);
        QVERIFY(after != before);
        QCOMPARE(after, viewport->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    // Fixed cells have a raised edge; the selected body cells are highlighted, except the
    // current one while the table has the focus, which shows the focus rectangle instead.
    void cellsAreDrawnByTheirState()
    {
        grid_->SetCell(1, 1, "|");
        grid_->setFocus();
        QTest::keyClick(grid_, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(grid_, Qt::Key_Down, Qt::ShiftModifier); // codes 0 to 2, current 2
        QTest::qWait(20);
        const QPalette& colours = grid_->palette();
        const auto colourAt = [](const QImage& image, const QRect& cell, int dx, int dy) {
            return QColor(image.pixel(cell.left() + dx, cell.top() + dy));
        };
        QImage shown = grid_->viewport()->grab().toImage();
        for (const QRect& fixed : {grid_->CellRect(0, 0), grid_->CellRect(1, 0), grid_->CellRect(0, 2)}) {
            QCOMPARE(colourAt(shown, fixed, 10, 0), colours.color(QPalette::Light));
            QCOMPARE(colourAt(shown, fixed, 0, 10), colours.color(QPalette::Light));
            QCOMPARE(colourAt(shown, fixed, 10, 19), colours.color(QPalette::Dark));
            QCOMPARE(colourAt(shown, fixed, 63, 10), colours.color(QPalette::Dark));
        }
        const QRect current = grid_->CellRect(1, 3);
        for (const QRect& selected : {grid_->CellRect(1, 1), grid_->CellRect(1, 2)})
            QCOMPARE(colourAt(shown, selected, 32, 10), colours.color(QPalette::Highlight));
        // The code cells of the selected rows keep the fixed colour.
        for (const QRect& fixed : {grid_->CellRect(0, 1), grid_->CellRect(0, 2)})
            QCOMPARE(colourAt(shown, fixed, 32, 10), colours.color(QPalette::Button));
        // A selected cell's text is drawn in the highlighted text colour: every pixel of the
        // bar's stroke lies nearer to that colour than the cell's background does.
        const auto distance = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        const QColor highlightedText = colours.color(QPalette::HighlightedText);
        const QColor highlight = colours.color(QPalette::Highlight);
        int highlightedInk = 0;
        const QRect bar = grid_->CellRect(1, 1);
        for (int y = bar.top() + 1; y < bar.bottom(); ++y)
            for (int x = bar.left() + 1; x < bar.left() + 10; ++x) {
                const QColor pixel(shown.pixel(x, y));
                if (pixel == highlight)
                    continue;
                QVERIFY(distance(pixel, highlightedText) < distance(highlight, highlightedText));
                ++highlightedInk;
            }
        QVERIFY2(highlightedInk >= 5, qPrintable(QString::number(highlightedInk)));
        QCOMPARE(colourAt(shown, current, 32, 10), colours.color(QPalette::Base));
        int marked = 0;
        for (int dx = 0; dx < current.width(); ++dx)
            marked += colourAt(shown, current, dx, 0) != colours.color(QPalette::Base) ? 1 : 0;
        QVERIFY2(marked >= 10, qPrintable(QString::number(marked)));
        QCOMPARE(colourAt(shown, grid_->CellRect(1, 4), 32, 10), colours.color(QPalette::Base));

        // Without the focus the current cell is highlighted like the rest, and unmarked.
        form_->BitBtnAbbrechen->setFocus();
        QTest::qWait(20);
        shown = grid_->viewport()->grab().toImage();
        for (int dx = 0; dx < current.width(); ++dx)
            QCOMPARE(colourAt(shown, current, dx, 0), colours.color(QPalette::Highlight));
    }

    // Liberation Sans has no glyph for a tab: its cell shows the box of a control code,
    // not the blank of a space.
    void aTabShowsTheFontsOwnGlyph()
    {
        form_->BitBtnAbbrechen->setFocus();
        grid_->SetCell(1, 2, "\t");
        grid_->SetCell(1, 3, "\x01");
        grid_->SetCell(1, 4, " ");
        QTest::qWait(20);
        const QImage shown = grid_->viewport()->grab().toImage();
        const QImage tab = shown.copy(grid_->CellRect(1, 2));
        QVERIFY(HasInk(shown, grid_->CellRect(1, 2)));
        QCOMPARE(tab, shown.copy(grid_->CellRect(1, 3)));
        QVERIFY(tab != shown.copy(grid_->CellRect(1, 4)));
    }

    void longTextIsCutAtTheCellEdge()
    {
        grid_->SetCell(1, 2, ByteText(100, 'W'));
        QTest::qWait(20);
        const QImage shown = grid_->viewport()->grab().toImage();
        const QRect cell = grid_->CellRect(1, 2);
        // Right of the column: the empty area in the table colour.
        QVERIFY(!HasInk(shown, QRect(cell.right() + 2, cell.top(), 3, cell.height())));
    }

    // The scroll bar's buttons, 16 pixels square, each hold a solid black triangle of four
    // rows, 1, 3, 5 and 7 pixels long, pointing away from the middle: the tip in column 7,
    // the rows from 6 to 9 pixels below the button's top. A pressed button shows it one
    // pixel down and right.
    void scrollBarArrowsAreSolidTriangles_data()
    {
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("pressed");
        QTest::newRow("up") << false << false;
        QTest::newRow("down") << true << false;
        QTest::newRow("up, pressed") << false << true;
    }
    void scrollBarArrowsAreSolidTriangles()
    {
        QFETCH(bool, down);
        QFETCH(bool, pressed);
        QScrollBar* bar = grid_->verticalScrollBar();
        QCOMPARE(bar->width(), 16);
        const QRect button(0, down ? bar->height() - 16 : 0, 16, 16);
        if (pressed)
            QTest::mousePress(bar, Qt::LeftButton, {}, button.center());
        const QImage shown = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (pressed)
            QTest::mouseRelease(bar, Qt::LeftButton, {}, button.center());
        if (qEnvironmentVariableIsSet("KERBOLAN_SAVE_GRABS"))
            shown.save(QStringLiteral("scroll-bar-%1%2.png").arg(down ? "down" : "up", pressed ? "-pressed" : ""));

        const int shift = pressed ? 1 : 0;
        QString drawn;
        QString expected;
        for (int y = 4; y < 12; ++y) {
            for (int x = 3; x < 13; ++x) {
                drawn += shown.pixel(button.left() + x, button.top() + y) == qRgb(0, 0, 0) ? u'#' : u'.';
                const int row = down ? 9 + shift - y : y - 6 - shift;
                const bool inside = row >= 0 && row <= 3 && std::abs(x - 7 - shift) <= row;
                expected += inside ? u'#' : u'.';
            }
            drawn += u'\n';
            expected += u'\n';
        }
        QCOMPARE(drawn, expected);
    }

private:
    std::unique_ptr<TForm1> form_;
    TStringGrid* grid_ = nullptr;
};

KERBOLAN_WIDGET_TEST_MAIN(CodeTableTest)
#include "CodeTableTest.moc"
