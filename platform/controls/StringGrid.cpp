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

TStringGrid::TStringGrid(QWidget* parent, const TControlProps& props, const TScale& scale)
    : QAbstractScrollArea(parent),
      // At least one cell that is not fixed, so that there is always a current cell.
      colCount_(std::max(1, props.colCount)), rowCount_(std::max(1, props.rowCount)),
      fixedCols_(std::clamp(props.fixedCols, 0, colCount_ - 1)),
      fixedRows_(std::clamp(props.fixedRows, 0, rowCount_ - 1)),
      cells_(static_cast<std::size_t>(colCount_) * static_cast<std::size_t>(rowCount_)),
      colWidth_(scale(props.defaultColWidth)), rowHeight_(scale(props.defaultRowHeight)),
      currentRow_(fixedRows_), anchorRow_(fixedRows_)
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
    glyphs_ = AnsiGlyphsOf(rawFont_);
    UpdateScrollRange();
}

bool TStringGrid::InGrid(int col, int row) const
{
    return col >= 0 && col < ColCount() && row >= 0 && row < RowCount();
}

const ByteText& TStringGrid::Cell(int col, int row) const
{
    static const ByteText none;
    return InGrid(col, row) ? cells_[static_cast<std::size_t>(CellIndex(col, row))] : none;
}

void TStringGrid::SetCell(int col, int row, const ByteText& text)
{
    if (!InGrid(col, row))
        return;
    cells_[static_cast<std::size_t>(CellIndex(col, row))] = text;
    ReportRewritten(col, row);
    const QRect area = CellRect(col, row);
    if (!area.isEmpty())
        viewport()->update(area);
}

int TStringGrid::TopRow() const
{
    return fixedRows_ + verticalScrollBar()->value();
}

int TStringGrid::FullyVisibleBodyRows() const
{
    const int pitch = rowHeight_ + GridLineWidth();
    return std::max(1, (viewport()->height() - fixedRows_ * pitch) / pitch);
}

void TStringGrid::UpdateScrollRange()
{
    const int visible = FullyVisibleBodyRows();
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, (rowCount_ - fixedRows_) - visible));
    bar->setPageStep(visible);
    bar->setSingleStep(1);
}

QRect TStringGrid::CellRect(int col, int row) const
{
    if (!InGrid(col, row))
        return {};
    const int pitch = rowHeight_ + GridLineWidth();
    int y = 0;
    if (row >= fixedRows_) {
        if (row < TopRow())
            return {};
        y = (fixedRows_ + row - TopRow()) * pitch;
    } else {
        y = row * pitch;
    }
    if (y >= viewport()->height())
        return {};
    const int x = col * (colWidth_ + GridLineWidth());
    return {x, y, colWidth_, rowHeight_};
}

int TStringGrid::RowAt(int y) const
{
    const int pitch = rowHeight_ + GridLineWidth();
    const int place = y < 0 ? -1 : y / pitch;
    if (place < fixedRows_)
        return -1;
    return std::min(TopRow() + place - fixedRows_, LastRow());
}

void TStringGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QPalette& colours = palette();
    painter.fillRect(event->rect(), colours.color(QPalette::Base));

    const int pitch = rowHeight_ + GridLineWidth();
    const int colPitch = colWidth_ + GridLineWidth();
    const int visibleSlots = viewport()->height() / pitch + 1;
    const QColor bodyLine = colours.color(QPalette::Button);
    const QColor fixedLine = colours.color(QPalette::WindowText);

    for (int place = 0; place < visibleSlots; ++place) {
        const int row = place < fixedRows_ ? place : TopRow() + place - fixedRows_;
        if (row > LastRow())
            break;
        for (int col = 0; col < colCount_; ++col) {
            const QRect withLines(col * colPitch, place * pitch, colPitch, pitch);
            if (!withLines.intersects(event->rect()))
                continue;
            const QRect cell(withLines.topLeft(), QSize(colWidth_, rowHeight_));
            DrawCell(painter, col, row, cell);
            // The lines right of and below the cell.
            const QColor& line = col < fixedCols_ || row < fixedRows_ ? fixedLine : bodyLine;
            painter.fillRect(cell.right() + 1, withLines.top(), GridLineWidth(), pitch, line);
            painter.fillRect(cell.left(), cell.bottom() + 1, colPitch, GridLineWidth(), line);
        }
    }
}

void TStringGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect) const
{
    const QPalette& colours = palette();
    const bool fixed = col < fixedCols_ || row < fixedRows_;
    const bool current = row == currentRow_ && col == Col();
    const bool focusedCurrent = current && hasFocus();
    const bool selected = !fixed && row >= SelectionTop() && row <= SelectionBottom();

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
    for (const char byte : text)
        glyphs.append(glyphs_[static_cast<unsigned char>(byte)]);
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
    painter.setClipRect(rect);
    const QPointF origin(rect.left() + kTextInset, rect.top() + kTextInset + rawFont_.ascent());
    painter.drawGlyphRun(origin, run);
    painter.restore();
}

void TStringGrid::MoveCurrent(int row, bool extend)
{
    row = std::clamp(row, fixedRows_, LastRow());
    const int oldCurrent = currentRow_;
    const int oldTop = SelectionTop();
    const int oldBottom = SelectionBottom();
    currentRow_ = row;
    if (!extend)
        anchorRow_ = row;

    // Keep the current row in view, scrolling as little as possible.
    const int visible = FullyVisibleBodyRows();
    QScrollBar* bar = verticalScrollBar();
    if (row < TopRow())
        bar->setValue(row - fixedRows_);
    else if (row >= TopRow() + visible)
        bar->setValue(row - fixedRows_ - visible + 1);

    UpdateRows(std::min(oldTop, SelectionTop()), std::max(oldBottom, SelectionBottom()));
    ReportMove(oldCurrent, oldTop, oldBottom);
}

void TStringGrid::UpdateRows(int first, int last)
{
    const int pitch = rowHeight_ + GridLineWidth();
    const int from = std::max(first, TopRow());
    if (last < from)
        return;
    const int top = (fixedRows_ + from - TopRow()) * pitch;
    const int bottom = (fixedRows_ + last - TopRow() + 1) * pitch;
    viewport()->update(QRect(0, top, viewport()->width(), bottom - top));
}

void TStringGrid::keyPressEvent(QKeyEvent* event)
{
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const int page = FullyVisibleBodyRows();
    switch (event->key()) {
    case Qt::Key_Up: MoveCurrent(currentRow_ - 1, extend); break;
    case Qt::Key_Down: MoveCurrent(currentRow_ + 1, extend); break;
    case Qt::Key_PageUp: MoveCurrent(currentRow_ - page, extend); break;
    case Qt::Key_PageDown: MoveCurrent(currentRow_ + page, extend); break;
    case Qt::Key_Home:
        if (control)
            MoveCurrent(fixedRows_, extend);
        break;
    case Qt::Key_End:
        if (control)
            MoveCurrent(LastRow(), extend);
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
    if (row >= fixedRows_ && inBody)
        MoveCurrent(row, event->modifiers() & Qt::ShiftModifier);
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const int y = std::clamp(event->position().toPoint().y(), 0, viewport()->height() - 1);
    const int row = RowAt(y);
    if (row >= fixedRows_ && row != currentRow_)
        MoveCurrent(row, true);
}

void TStringGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void TStringGrid::scrollContentsBy(int, int)
{
    viewport()->update();
}

void TStringGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    UpdateRows(currentRow_, currentRow_);
    // Qt reports the grid itself as focused once this returns; the current cell comes
    // after it, or a screen reader would take the grid as the focus and not the cell.
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(this, [this] { ReportCurrent(); }, Qt::QueuedConnection);
}

void TStringGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    UpdateRows(currentRow_, currentRow_);
}

void TStringGrid::ReportCurrent() const
{
    if (!QAccessible::isActive() || !hasFocus())
        return;
    QAccessibleEvent focus(const_cast<TStringGrid*>(this), QAccessible::Focus);
    focus.setChild(CellIndex(Col(), currentRow_));
    QAccessible::updateAccessibility(&focus);
}

void TStringGrid::ReportMove(int oldCurrent, int oldTop, int oldBottom) const
{
    if (!QAccessible::isActive())
        return;
    for (int row = std::min(oldTop, SelectionTop()); row <= std::max(oldBottom, SelectionBottom()); ++row) {
        const bool was = row >= oldTop && row <= oldBottom;
        const bool is = row >= SelectionTop() && row <= SelectionBottom();
        if (was == is)
            continue;
        QAccessibleEvent change(const_cast<TStringGrid*>(this),
                                is ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
        change.setChild(CellIndex(Col(), row));
        QAccessible::updateAccessibility(&change);
    }
    if (currentRow_ != oldCurrent)
        ReportCurrent();
}

void TStringGrid::ReportRewritten(int col, int row)
{
    if (!QAccessible::isActive())
        return;
    // A handler writes many cells; they are reported as one change once it is done.
    if (!rewrites_) {
        rewrites_ = Rewrites{col, col, row, row};
        QMetaObject::invokeMethod(this, [this] { ReportPendingRewrites(); }, Qt::QueuedConnection);
        return;
    }
    rewrites_->firstCol = std::min(rewrites_->firstCol, col);
    rewrites_->lastCol = std::max(rewrites_->lastCol, col);
    rewrites_->firstRow = std::min(rewrites_->firstRow, row);
    rewrites_->lastRow = std::max(rewrites_->lastRow, row);
}

void TStringGrid::ReportPendingRewrites()
{
    if (!rewrites_)
        return;
    const Rewrites done = *rewrites_;
    rewrites_.reset();
    // The header row stands apart from the table's rows, which count from the first code.
    for (int row = done.firstRow; row < FixedRows() && row <= done.lastRow; ++row) {
        for (int col = done.firstCol; col <= done.lastCol; ++col) {
            QAccessibleEvent renamed(this, QAccessible::NameChanged);
            renamed.setChild(CellIndex(col, row));
            QAccessible::updateAccessibility(&renamed);
        }
    }
    if (done.lastRow < FixedRows())
        return;
    QAccessibleTableModelChangeEvent change(this, QAccessibleTableModelChangeEvent::DataChanged);
    change.setFirstRow(std::max(done.firstRow, FixedRows()) - FixedRows());
    change.setLastRow(done.lastRow - FixedRows());
    change.setFirstColumn(done.firstCol);
    change.setLastColumn(done.lastCol);
    QAccessible::updateAccessibility(&change);
    // A screen reader rereads the cell it stands on when that cell's name changes.
    const bool currentRewritten = Col() >= done.firstCol && Col() <= done.lastCol && Row() >= done.firstRow
                                  && Row() <= done.lastRow;
    if (currentRewritten) {
        QAccessibleEvent renamed(this, QAccessible::NameChanged);
        renamed.setChild(CellIndex(Col(), Row()));
        QAccessible::updateAccessibility(&renamed);
    }
}
