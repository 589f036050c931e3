/*
 * Presents the grid to screen readers as a table object whose cell objects are created on demand.
 * Both keep no copy of text or selection but ask the grid at each query. Building the table also
 * attaches an event filter to the grid, which compares the current row and the selection with
 * those it last saw and sends the differences as accessibility events. Events and child lookups
 * share one cell numbering, so it must change in both directions together.
 */
#include "StringGridAccessibility.h"

#include "AnsiCodePage.h"
#include "StringGrid.h"

#include <QEvent>

#include <algorithm>

namespace {

constexpr int kChildCount = TStringGrid::kColCount * TStringGrid::kRowCount;
const char* const kReporterName = "kerbolan_grid_accessibility_reporter";

bool InGrid(int col, int row)
{
    return col >= 0 && col < TStringGrid::kColCount && row >= 0 && row < TStringGrid::kRowCount;
}

// Tells a screen reader where the current cell went and what the selection gained or
// lost. The grid reports nothing itself, so this looks once its input has been handled;
// without an active screen reader it does nothing at all.
class GridChangeReporter : public QObject {
public:
    explicit GridChangeReporter(TStringGrid* grid)
        : QObject(grid), grid_(grid), current_(grid->Row()), top_(grid->SelectionTop()),
          bottom_(grid->SelectionBottom())
    {
        // The table's constructor finds an existing reporter by this name.
        setObjectName(QLatin1String(kReporterName));
        // Key and focus events arrive at the grid itself, mouse events at its viewport, so both
        // are watched.
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The stored row and selection are not refreshed here, so the first report after a screen
        // reader starts covers everything that changed since the last one.
        if (!QAccessible::isActive())
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            announceFocus_ = true;
            [[fallthrough]];
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
            // The filter runs before the grid handles the event, so the comparison is queued until
            // afterwards. Further events that arrive before it runs share that one report.
            if (!pending_) {
                pending_ = true;
                QMetaObject::invokeMethod(this, [this] { Report(); }, Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Send(QAccessible::Event type, int row)
    {
        QAccessibleEvent event(grid_, type);
        event.setChild(TStringGridAccessible::ChildIndex(grid_->Col(), row));
        QAccessible::updateAccessibility(&event);
    }

    // Walks the rows covered by the old and new selections together and reports just those whose
    // state differs. Going from rows 3-5 to 4-7 checks rows 3 to 7, removes 3 and adds 6 and 7.
    void Report()
    {
        pending_ = false;
        const int current = grid_->Row();
        const int top = grid_->SelectionTop();
        const int bottom = grid_->SelectionBottom();
        for (int row = std::min(top, top_); row <= std::max(bottom, bottom_); ++row) {
            const bool was = row >= top_ && row <= bottom_;
            const bool is = row >= top && row <= bottom;
            if (was != is)
                Send(is ? QAccessible::SelectionAdd : QAccessible::SelectionRemove, row);
        }
        // Regaining the focus is announced even when the current row is the same as before.
        if (grid_->hasFocus() && (announceFocus_ || current != current_))
            Send(QAccessible::Focus, current);
        announceFocus_ = false;
        current_ = current;
        top_ = top;
        bottom_ = bottom;
    }

    TStringGrid* grid_;
    int current_;
    int top_;
    int bottom_;
    bool announceFocus_ = false;
    bool pending_ = false;
};

} // namespace

// The reporter is a child of the grid, not of this interface, so it outlives it and keeps its last
// known state.
TStringGridAccessible::TStringGridAccessible(TStringGrid* grid) : QAccessibleWidget(grid, QAccessible::Table)
{
    // Qt makes an interface again after its cache was cleared; one reporter is enough.
    if (grid->findChild<QObject*>(QLatin1String(kReporterName), Qt::FindDirectChildrenOnly) == nullptr)
        new GridChangeReporter(grid);
}

// Qt's cache owns the registered cells, so they are released through their ids rather than deleted
// directly.
TStringGridAccessible::~TStringGridAccessible()
{
    for (const QAccessible::Id id : std::as_const(cellIds_))
        QAccessible::deleteAccessibleInterface(id);
}

TStringGrid* TStringGridAccessible::Grid() const
{
    return static_cast<TStringGrid*>(widget());
}

// Column 1 of row 3 gives 3 * 2 + 1 = 7; child() reverses it with 7 % 2 = 1 and 7 / 2 = 3.
int TStringGridAccessible::ChildIndex(int col, int row)
{
    return row * TStringGrid::kColCount + col;
}

QAccessible::State TStringGridAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.extSelectable = true;
    return state;
}

int TStringGridAccessible::childCount() const
{
    return kChildCount;
}

QAccessibleInterface* TStringGridAccessible::child(int index) const
{
    if (index < 0 || index >= kChildCount)
        return nullptr;
    // A repeated request returns the same object, so a client's reference to a cell keeps its
    // identity.
    if (const auto found = cellIds_.constFind(index); found != cellIds_.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto* cell = new TStringGridCellAccessible(Grid(), index % TStringGrid::kColCount,
                                               index / TStringGrid::kColCount);
    cellIds_.insert(index, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int TStringGridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Interfaces of other kinds and cells of another grid are both rejected with -1.
    const auto* cell = dynamic_cast<const TStringGridCellAccessible*>(child);
    if (cell == nullptr || !cell->isValid() || cell->table() != this)
        return -1;
    return ChildIndex(cell->columnIndex(), cell->rowIndex());
}

QAccessibleInterface* TStringGridAccessible::childAt(int x, int y) const
{
    const QPoint point = Grid()->viewport()->mapFromGlobal(QPoint(x, y));
    // The scroll bars and the frame lie outside the viewport and belong to no cell.
    if (!Grid()->viewport()->rect().contains(point))
        return nullptr;
    for (int row = 0; row < TStringGrid::kRowCount; ++row) {
        for (int col = 0; col < TStringGrid::kColCount; ++col) {
            // Cells out of view have empty rectangles and never match. A point on a grid line is
            // in no cell either, so the search ends with null.
            if (Grid()->CellRect(col, row).contains(point))
                return cellAt(row, col);
        }
    }
    return nullptr;
}

QAccessibleInterface* TStringGridAccessible::focusChild() const
{
    return cellAt(Grid()->Row(), Grid()->Col());
}

void* TStringGridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The table interface is a second base class, so the cast must adjust the pointer before it
    // becomes void*.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

// Takes the row first, while InGrid and ChildIndex take the column first.
QAccessibleInterface* TStringGridAccessible::cellAt(int row, int column) const
{
    return InGrid(column, row) ? child(ChildIndex(column, row)) : nullptr;
}

// Both ends are inclusive and the selection is one column wide: rows 3 to 5 make 3 cells, and a
// lone current cell makes 1.
int TStringGridAccessible::selectedCellCount() const
{
    return Grid()->SelectionBottom() - Grid()->SelectionTop() + 1;
}

QList<QAccessibleInterface*> TStringGridAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    for (int row = Grid()->SelectionTop(); row <= Grid()->SelectionBottom(); ++row)
        cells.append(cellAt(row, Grid()->Col()));
    return cells;
}

QString TStringGridAccessible::columnDescription(int column) const
{
    return AnsiToQString(Grid()->Cell(column, 0));
}

QString TStringGridAccessible::rowDescription(int row) const
{
    return AnsiToQString(Grid()->Cell(0, row));
}

int TStringGridAccessible::columnCount() const
{
    return TStringGrid::kColCount;
}

int TStringGridAccessible::rowCount() const
{
    return TStringGrid::kRowCount;
}

TStringGridCellAccessible::TStringGridCellAccessible(TStringGrid* grid, int col, int row)
    : grid_(grid), col_(col), row_(row)
{
}

// A cell has no QObject of its own, so its window is found through the table.
QWindow* TStringGridCellAccessible::window() const
{
    QAccessibleInterface* grid = parent();
    return grid != nullptr ? grid->window() : nullptr;
}

// Null once the grid is destroyed; window() and CellOfGrid() check for that.
QAccessibleInterface* TStringGridCellAccessible::parent() const
{
    return grid_ ? QAccessible::queryAccessibleInterface(grid_) : nullptr;
}

QString TStringGridCellAccessible::text(QAccessible::Text type) const
{
    if (!grid_ || type != QAccessible::Name)
        return {};
    return AnsiToQString(grid_->Cell(col_, row_));
}

QRect TStringGridCellAccessible::rect() const
{
    if (!grid_)
        return {};
    const QWidget* viewport = grid_->viewport();
    // A row cut off at the bottom counts with its visible part only.
    const QRect area = grid_->CellRect(col_, row_).intersected(viewport->rect());
    // A cell out of view yields an empty rectangle, which state() reads as invisible.
    if (area.isEmpty())
        return {};
    return {viewport->mapToGlobal(area.topLeft()), area.size()};
}

QAccessible::Role TStringGridCellAccessible::role() const
{
    // The row is tested first, so the corner cell at 0, 0 counts as a column header, not a row
    // header.
    if (row_ < TStringGrid::kFixedRows)
        return QAccessible::ColumnHeader;
    if (col_ < TStringGrid::kFixedCols)
        return QAccessible::RowHeader;
    return QAccessible::Cell;
}

QAccessible::State TStringGridCellAccessible::state() const
{
    QAccessible::State state;
    if (!grid_)
        return state;
    state.readOnly = true;
    state.invisible = rect().isEmpty();
    if (IsBody()) {
        state.selectable = true;
        state.focusable = true;
        state.selected = isSelected();
        // The current cell is focused only while the grid itself has the keyboard focus.
        state.focused = grid_->hasFocus() && row_ == grid_->Row() && col_ == grid_->Col();
    }
    return state;
}

void* TStringGridCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
}

bool TStringGridCellAccessible::IsBody() const
{
    return col_ >= TStringGrid::kFixedCols && row_ >= TStringGrid::kFixedRows;
}

bool TStringGridCellAccessible::isSelected() const
{
    return grid_ && IsBody() && col_ == grid_->Col() && row_ >= grid_->SelectionTop()
           && row_ <= grid_->SelectionBottom();
}

// Goes through the table, so a header is the same cached object that child() hands out.
QAccessibleInterface* TStringGridCellAccessible::CellOfGrid(int col, int row) const
{
    QAccessibleInterface* grid = parent();
    QAccessibleTableInterface* table = grid != nullptr ? grid->tableInterface() : nullptr;
    return table != nullptr ? table->cellAt(row, col) : nullptr;
}

QList<QAccessibleInterface*> TStringGridCellAccessible::columnHeaderCells() const
{
    QList<QAccessibleInterface*> headers;
    // Cells of the fixed column have a column header too, the corner cell; the fixed row has none.
    if (row_ >= TStringGrid::kFixedRows) {
        for (int row = 0; row < TStringGrid::kFixedRows; ++row)
            headers.append(CellOfGrid(col_, row));
    }
    return headers;
}

QList<QAccessibleInterface*> TStringGridCellAccessible::rowHeaderCells() const
{
    QList<QAccessibleInterface*> headers;
    // Stricter than for column headers: cells of the fixed row get no row header, so just body
    // cells have one.
    if (IsBody()) {
        for (int col = 0; col < TStringGrid::kFixedCols; ++col)
            headers.append(CellOfGrid(col, row_));
    }
    return headers;
}
