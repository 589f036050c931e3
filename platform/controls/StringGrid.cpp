/*
 * Draws and steers a grid whose cells, selection and screen-reader reports live in three helper
 * objects. The scroll bar's value is the only record of the scroll position, and TopRow() derives
 * the first body row from it. Keys and mouse both end in MoveCurrent, which moves the selection,
 * scrolls, marks rows for repainting and reports the change; paintEvent later draws from the
 * stored state. Painting, hit testing and cell rectangles share one pitch, the row height plus a
 * grid line, and must agree on it.
 */
#include "StringGrid.h"

#include "AnsiCodePage.h"
#include "Edges.h"

#include <QAccessible>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

#include <algorithm>

// Members initialise in the order of their declaration, so cells_ must stay declared ahead of
// selection_ and reports_, which are built from it.
TStringGrid::TStringGrid(QWidget* parent, const TControlProps& props, const TScale& scale)
    : QAbstractScrollArea(parent), cells_(props.colCount, props.rowCount, props.fixedCols, props.fixedRows),
      selection_(cells_.FixedRows(), cells_.LastRow()), reports_(*this, cells_, selection_, cells_.FixedCols()),
      colWidth_(scale(props.defaultColWidth)), rowHeight_(scale(props.defaultRowHeight))
{
    ApplyCommonProperties(*this, props, scale);
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    // No other font may fill in: each byte shows this font's own glyph for its code.
    QFont font = this->font();
    font.setStyleStrategy(QFont::NoFontMerging);
    rawFont_ = QRawFont::fromFont(font);
    // Glyph indexes hold only for the font they came from, so rawFont_ and glyphs_ must be
    // replaced together.
    glyphs_ = AnsiGlyphsOf(rawFont_);
    UpdateScrollRange();
}

void TStringGrid::SetCell(int col, int row, const ByteText& text)
{
    // When the store answers false, neither a report nor a repaint follows.
    if (!cells_.SetCell(col, row, text))
        return;
    reports_.Rewritten(col, row);
    const QRect area = CellRect(col, row);
    if (!area.isEmpty())
        viewport()->update(area);
}

int TStringGrid::TopRow() const
{
    return FixedRows() + verticalScrollBar()->value();
}

int TStringGrid::FullyVisibleBodyRows() const
{
    const int pitch = rowHeight_ + GridLineWidth();
    // Only whole rows count: with a pitch of 19 and one fixed row, 100 pixels hold (100 - 19) / 19
    // = 4. The minimum of 1 keeps Page Up and Page Down moving in a tiny viewport.
    return std::max(1, (viewport()->height() - FixedRows() * pitch) / pitch);
}

void TStringGrid::UpdateScrollRange()
{
    const int visible = FullyVisibleBodyRows();
    QScrollBar* bar = verticalScrollBar();
    // With 10 rows, 1 fixed and 4 visible the range is 0 to 5; at 5 TopRow() is 6, and rows 6 to 9
    // fill the view.
    bar->setRange(0, std::max(0, (RowCount() - FixedRows()) - visible));
    bar->setPageStep(visible);
    bar->setSingleStep(1);
}

QRect TStringGrid::CellRect(int col, int row) const
{
    if (!cells_.InGrid(col, row))
        return {};
    const int pitch = rowHeight_ + GridLineWidth();
    int y = 0;
    if (row >= FixedRows()) {
        if (row < TopRow())
            return {};
        y = (FixedRows() + row - TopRow()) * pitch;
    } else {
        y = row * pitch;
    }
    // A row cut off at the bottom still has its full rectangle; only one starting at or below the
    // edge has none.
    if (y >= viewport()->height())
        return {};
    const int x = col * (colWidth_ + GridLineWidth());
    return {x, y, colWidth_, rowHeight_};
}

int TStringGrid::RowAt(int y) const
{
    const int pitch = rowHeight_ + GridLineWidth();
    // Negative y is caught first, since division rounds towards zero and would put -5 in place 0.
    const int place = y < 0 ? -1 : y / pitch;
    if (place < FixedRows())
        return -1;
    // The space below the last row counts as that row.
    return std::min(TopRow() + place - FixedRows(), cells_.LastRow());
}

void TStringGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QPalette& colours = palette();
    painter.fillRect(event->rect(), colours.color(QPalette::Base));

    const int pitch = rowHeight_ + GridLineWidth();
    const int colPitch = colWidth_ + GridLineWidth();
    // The extra slot covers a row cut off at the bottom.
    const int visibleSlots = viewport()->height() / pitch + 1;
    const QColor bodyLine = colours.color(QPalette::Button);
    const QColor fixedLine = colours.color(QPalette::WindowText);

    for (int place = 0; place < visibleSlots; ++place) {
        // Slots run down the screen: with one fixed row and TopRow() 6, slot 0 shows row 0 and
        // slot 1 shows row 6.
        const int row = place < FixedRows() ? place : TopRow() + place - FixedRows();
        if (row > cells_.LastRow())
            break;
        for (int col = 0; col < ColCount(); ++col) {
            // The test includes the grid lines, so an update that touches only a line still
            // redraws it.
            const QRect withLines(col * colPitch, place * pitch, colPitch, pitch);
            if (!withLines.intersects(event->rect()))
                continue;
            const QRect cell(withLines.topLeft(), QSize(colWidth_, rowHeight_));
            DrawCell(painter, col, row, cell);
            // The lines right of and below the cell.
            const QColor& line = cells_.IsFixed(col, row) ? fixedLine : bodyLine;
            painter.fillRect(cell.right() + 1, withLines.top(), GridLineWidth(), pitch, line);
            painter.fillRect(cell.left(), cell.bottom() + 1, colPitch, GridLineWidth(), line);
        }
    }
}

void TStringGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect) const
{
    const QPalette& colours = palette();
    const bool fixed = cells_.IsFixed(col, row);
    const bool current = row == Row() && col == Col();
    // The current row is always within the selection. With the focus its cell keeps the base
    // colours and gets a focus rectangle; without it, the cell is highlighted like the rest.
    const bool focusedCurrent = current && hasFocus();
    const bool selected = !fixed && selection_.Contains(row);

    QColor background = colours.color(QPalette::Base);
    QColor foreground = colours.color(QPalette::Text);
    if (fixed) {
        background = colours.color(QPalette::Button);
        foreground = colours.color(QPalette::WindowText);
    } else if (selected && !focusedCurrent) {
        background = colours.color(QPalette::Highlight);
        foreground = colours.color(QPalette::HighlightedText);
    }
    painter.fillRect(rect, background);
    painter.setPen(foreground);
    DrawText(painter, Cell(col, row), rect);

    if (fixed)
        DrawRaisedEdge(painter, rect, colours);
    if (focusedCurrent) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect;
        focus.backgroundColor = background;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void TStringGrid::DrawText(QPainter& painter, const ByteText& text, const QRect& rect) const
{
    if (text.empty() || !rawFont_.isValid())
        return;
    // Glyph by glyph index, so that no byte ends, breaks or expands the text.
    QList<quint32> glyphs;
    glyphs.reserve(static_cast<qsizetype>(text.size()));
    // A char may be signed; the cast makes byte 0xE4 index 228 and not a negative one.
    for (const char byte : text)
        glyphs.append(glyphs_[static_cast<unsigned char>(byte)]);
    // Each glyph starts where the advances before it end: advances of 7, 5 and 6 give positions 0,
    // 7 and 12.
    const QList<QPointF> advances = rawFont_.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    qreal x = 0;
    for (const QPointF& advance : advances) {
        positions.append(QPointF(x, 0));
        x += advance.x();
    }
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);

    painter.save();
    // Text wider or taller than the cell is cut at its edges; restore() lifts the clip again for
    // the lines and cells that follow.
    painter.setClipRect(rect);
    // A glyph run is placed by its baseline, hence the ascent below the inset.
    const QPointF origin(rect.left() + kTextInset, rect.top() + kTextInset + rawFont_.ascent());
    painter.drawGlyphRun(origin, run);
    painter.restore();
}

void TStringGrid::MoveCurrent(int row, bool extend)
{
    const TRowSelection before = selection_;
    selection_.MoveTo(row, extend);
    // MoveTo keeps the row within the grid, so callers may pass one beyond either end; the
    // scrolling below needs the row actually reached.
    row = selection_.Current();

    // Keep the current row in view, scrolling as little as possible.
    const int visible = FullyVisibleBodyRows();
    QScrollBar* bar = verticalScrollBar();
    // A row above the view becomes the top one, a row below it the last whole one: row 9 with 1
    // fixed and 4 visible sets 9 - 1 - 4 + 1 = 5.
    if (row < TopRow())
        bar->setValue(row - FixedRows());
    else if (row >= TopRow() + visible)
        bar->setValue(row - FixedRows() - visible + 1);

    // Covers rows that left the selection as well as those that joined: with anchor 3, going from
    // row 6 to 2 repaints rows 2 to 6.
    UpdateRows(std::min(before.Top(), selection_.Top()), std::max(before.Bottom(), selection_.Bottom()));
    reports_.Moved(before);
}

void TStringGrid::UpdateRows(int first, int last)
{
    const int pitch = rowHeight_ + GridLineWidth();
    // Rows scrolled off the top would otherwise map onto the fixed rows or above; those past the
    // bottom are clipped by the viewport.
    const int from = std::max(first, TopRow());
    if (last < from)
        return;
    const int top = (FixedRows() + from - TopRow()) * pitch;
    const int bottom = (FixedRows() + last - TopRow() + 1) * pitch;
    viewport()->update(QRect(0, top, viewport()->width(), bottom - top));
}

void TStringGrid::keyPressEvent(QKeyEvent* event)
{
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const int page = FullyVisibleBodyRows();
    switch (event->key()) {
    case Qt::Key_Up: MoveCurrent(Row() - 1, extend); break;
    case Qt::Key_Down: MoveCurrent(Row() + 1, extend); break;
    case Qt::Key_PageUp: MoveCurrent(Row() - page, extend); break;
    case Qt::Key_PageDown: MoveCurrent(Row() + page, extend); break;
    // Without Ctrl, Home and End move nothing but are still accepted, so they do not travel on to
    // the parent.
    case Qt::Key_Home:
        if (control)
            MoveCurrent(FixedRows(), extend);
        break;
    case Qt::Key_End:
        if (control)
            MoveCurrent(cells_.LastRow(), extend);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        break; // the body has one column
    default:
        // No cell can be edited: typed characters go nowhere.
        event->ignore();
        return;
    }
    event->accept();
}

void TStringGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const int x = event->position().toPoint().x();
    const int row = RowAt(event->position().toPoint().y());
    const bool inBody = x >= Col() * (colWidth_ + GridLineWidth()) && x < (Col() + 1) * (colWidth_ + GridLineWidth());
    // RowAt gives -1 over the fixed rows, which fails this test even in a grid that has none.
    if (row >= FixedRows() && inBody)
        MoveCurrent(row, event->modifiers() & Qt::ShiftModifier);
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // A drag past the bottom counts as the last pixel; if a cut-off row lies there, MoveCurrent
    // scrolls it fully into view.
    const int y = std::clamp(event->position().toPoint().y(), 0, viewport()->height() - 1);
    const int row = RowAt(y);
    // Moves within the same row are dropped, so they cause no repaint or report.
    if (row >= FixedRows() && row != Row())
        MoveCurrent(row, true);
}

void TStringGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The height decides how many rows fit. A shorter range can also lower the bar's value, and
    // TopRow() with it.
    UpdateScrollRange();
}

void TStringGrid::scrollContentsBy(int, int)
{
    // The pixels cannot simply be shifted: fixed rows stay in place, and a step of the bar is a
    // whole row.
    viewport()->update();
}

void TStringGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    UpdateRows(Row(), Row());
    // Qt reports the grid itself as focused once this returns; the current cell comes
    // after it, or a screen reader would take the grid as the focus and not the cell.
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(this, [this] { reports_.Current(); }, Qt::QueuedConnection);
}

void TStringGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The current cell changes from focus rectangle to highlight, so its row must be redrawn.
    UpdateRows(Row(), Row());
}
