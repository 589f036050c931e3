#include "StringGridAccessibility.h"

#include "AnsiCodePage.h"
#include "HeldOff.h"
#include "StringGrid.h"

namespace {

// A name replaces the text only when the cell holds exactly one character and that character has a
// name; longer texts pass through even if they contain invisible characters.
QString SpokenCellText(const ByteText& bytes)
{
    const QString text = AnsiToQString(bytes);
    if (text.size() == 1) {
        const QString name = InvisibleCharacterName(text[0]);
        if (!name.isEmpty())
            return name;
    }
    return text;
}

} // namespace

int GridRowOfTableRow(const TStringGrid& grid, int tableRow)
{
    return tableRow + grid.FixedRows();
}

int TableRowOfGridRow(const TStringGrid& grid, int gridRow)
{
    return gridRow < grid.FixedRows() ? -1 : gridRow - grid.FixedRows();
}

TStringGridAccessible::TStringGridAccessible(TStringGrid* grid) : THeldOffAccessible(grid, QAccessible::Table) {}

// Registration handed the cells over to QAccessible, so they are removed there by id and not
// deleted directly.
TStringGridAccessible::~TStringGridAccessible()
{
    for (const QAccessible::Id id : std::as_const(cellIds_))
        QAccessible::deleteAccessibleInterface(id);
}

TStringGrid* TStringGridAccessible::Grid() const
{
    return static_cast<TStringGrid*>(widget());
}

QString TStringGridAccessible::text(QAccessible::Text type) const
{
    // A table without a name of its own is named after the group it stands in.
    if (type == QAccessible::Name && Grid()->accessibleName().isEmpty() && Grid()->parentWidget() != nullptr)
        return Grid()->parentWidget()->accessibleName();
    return THeldOffAccessible::text(type);
}

QAccessible::State TStringGridAccessible::state() const
{
    QAccessible::State state = THeldOffAccessible::state();
    state.extSelectable = true;
    return state;
}

int TStringGridAccessible::childCount() const
{
    // Header cells and fixed columns count too, unlike in rowCount.
    return Grid()->ColCount() * Grid()->RowCount();
}

// Takes grid coordinates, column first, whereas cellAt takes table coordinates, row first.
QAccessibleInterface* TStringGridAccessible::GridCell(int col, int row) const
{
    if (!Grid()->Cells().InGrid(col, row))
        return nullptr;
    return KeptCell(Grid()->Cells().CellIndex(col, row), col, row);
}

// The index is the key under which the cell is kept. On a first request the cell is registered and
// its id stored; later requests turn the id back into the same interface.
QAccessibleInterface* TStringGridAccessible::KeptCell(int index, int col, int row) const
{
    if (const auto found = cellIds_.constFind(index); found != cellIds_.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto* cell = new TStringGridCellAccessible(Grid(), col, row);
    cellIds_.insert(index, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

QAccessibleInterface* TStringGridAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Children run row by row: with 2 columns, index 5 is column 5 % 2 = 1, grid row 5 / 2 = 2. A
    // grid without columns has no children, so the check above also prevents a division by zero.
    return GridCell(index % Grid()->ColCount(), index / Grid()->ColCount());
}

int TStringGridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* cell = dynamic_cast<const TStringGridCellAccessible*>(child);
    // The cell that is nowhere names this table as its own as well, so it takes the InGrid test to
    // keep it from getting a child index. A cell whose grid is gone is turned away before its
    // table is asked for.
    if (cell == nullptr || !cell->isValid() || cell->table() != this || !Grid()->Cells().InGrid(cell->columnIndex(), cell->GridRow()))
        return -1;
    return Grid()->Cells().CellIndex(cell->columnIndex(), cell->GridRow());
}

// Takes screen coordinates and tests them against the cells' rectangles in the viewport. A point
// outside the viewport, or on a part of it that no cell covers, gives no child.
QAccessibleInterface* TStringGridAccessible::childAt(int x, int y) const
{
    const QPoint point = Grid()->viewport()->mapFromGlobal(QPoint(x, y));
    if (!Grid()->viewport()->rect().contains(point))
        return nullptr;
    for (int row = 0; row < Grid()->RowCount(); ++row) {
        for (int col = 0; col < Grid()->ColCount(); ++col) {
            if (Grid()->CellRect(col, row).contains(point))
                return GridCell(col, row);
        }
    }
    return nullptr;
}

// This is the grid's current cell, whether or not the grid itself has the keyboard focus; the
// cell's own state tells that.
QAccessibleInterface* TStringGridAccessible::focusChild() const
{
    return GridCell(Grid()->Col(), Grid()->Row());
}

void* TStringGridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast must come before the conversion to void*: the table interface is a second base
    // class with an address of its own, and a plain this would point to the wrong one.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* TStringGridAccessible::cellAt(int row, int column) const
{
    if (row >= 0 && row < rowCount() && column >= 0 && column < columnCount())
        return GridCell(column, GridRowOfTableRow(*Grid(), row));
    // Qt's bridge asks a cell of any row and column a client names, and goes on to read it
    // without looking whether it got one: a question about a place outside the table would
    // end the program. It gets a cell that is nowhere, no child of the table.
    return KeptCell(kNowhere, -1, -1);
}

int TStringGridAccessible::selectedCellCount() const
{
    // Both ends belong to the selection: grid rows 3 to 5 are 5 - 3 + 1 = 3 cells.
    return Grid()->Selection().Bottom() - Grid()->Selection().Top() + 1;
}

// The selection is a run of rows within the current column, so the column is the same for each
// cell.
QList<QAccessibleInterface*> TStringGridAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    for (int row = Grid()->Selection().Top(); row <= Grid()->Selection().Bottom(); ++row)
        cells.append(GridCell(Grid()->Col(), row));
    return cells;
}

QString TStringGridAccessible::columnDescription(int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    // The description is the text in grid row 0, so it does not go through FixedRows.
    return SpokenCellText(Grid()->Cells().Cell(column, 0));
}

QString TStringGridAccessible::rowDescription(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return SpokenCellText(Grid()->Cells().Cell(0, GridRowOfTableRow(*Grid(), row)));
}

int TStringGridAccessible::columnCount() const
{
    return Grid()->ColCount();
}

int TStringGridAccessible::rowCount() const
{
    return TableRowOfGridRow(*Grid(), Grid()->RowCount());
}

int TStringGridAccessible::selectedColumnCount() const
{
    return static_cast<int>(selectedColumns().size());
}

int TStringGridAccessible::selectedRowCount() const
{
    return selectedCellCount();
}

// Holds the current column or nothing, since the selection does not reach into a second column.
QList<int> TStringGridAccessible::selectedColumns() const
{
    if (isColumnSelected(Grid()->Col()))
        return {Grid()->Col()};
    return {};
}

QList<int> TStringGridAccessible::selectedRows() const
{
    QList<int> rows;
    for (int row = Grid()->Selection().Top(); row <= Grid()->Selection().Bottom(); ++row)
        rows.append(TableRowOfGridRow(*Grid(), row));
    return rows;
}

// The selection has to reach from the first row below the header to the last row. With 10 grid
// rows and one of them fixed, that is grid rows 1 to 9.
bool TStringGridAccessible::isColumnSelected(int column) const
{
    return column == Grid()->Col() && Grid()->Selection().Top() == Grid()->FixedRows()
           && Grid()->Selection().Bottom() == Grid()->RowCount() - 1;
}

bool TStringGridAccessible::isRowSelected(int row) const
{
    // A client may ask for any row; only one of the table's is turned into a grid row.
    if (row < 0 || row >= rowCount())
        return false;
    return Grid()->Selection().Contains(GridRowOfTableRow(*Grid(), row));
}

TStringGridCellAccessible::TStringGridCellAccessible(TStringGrid* grid, int col, int row)
    : grid_(grid), col_(col), row_(row)
{
}

// Null when the grid has been destroyed or has no interface of this type. A caller that got a
// table may therefore use grid_ without testing it again.
TStringGridAccessible* TStringGridCellAccessible::Table() const
{
    return grid_ ? dynamic_cast<TStringGridAccessible*>(QAccessible::queryAccessibleInterface(grid_)) : nullptr;
}

QWindow* TStringGridCellAccessible::window() const
{
    QAccessibleInterface* grid = parent();
    return grid != nullptr ? grid->window() : nullptr;
}

QAccessibleInterface* TStringGridCellAccessible::parent() const
{
    return grid_ ? QAccessible::queryAccessibleInterface(grid_) : nullptr;
}

QString TStringGridCellAccessible::text(QAccessible::Text type) const
{
    if (!grid_ || type != QAccessible::Name)
        return {};
    // The coordinates are fixed when the cell is made, but the grid's size is read at each call.
    // The cell that is nowhere, at -1, -1, stops here and stays without text instead of reading as
    // an empty cell.
    if (col_ < 0 || col_ >= grid_->ColCount() || row_ < 0 || row_ >= grid_->RowCount())
        return {};
    // An empty cell says so; without a name a screen reader says nothing at all on it.
    const QString spoken = SpokenCellText(grid_->Cells().Cell(col_, row_));
    return spoken.isEmpty() ? QStringLiteral("leer") : spoken;
}

// Gives the visible part in screen coordinates, or an empty rectangle when the cell is wholly out
// of view; state() relies on that to report the cell as invisible.
QRect TStringGridCellAccessible::rect() const
{
    if (!grid_)
        return {};
    const QWidget* viewport = grid_->viewport();
    // A row cut off at the bottom counts with its visible part only.
    const QRect area = grid_->CellRect(col_, row_).intersected(viewport->rect());
    if (area.isEmpty())
        return {};
    return {viewport->mapToGlobal(area.topLeft()), area.size()};
}

QAccessible::Role TStringGridCellAccessible::role() const
{
    // The code column is a column of the table under its own header, though it serves
    // as the rows' headers too; as a row header Qt's bridge would give it no row index.
    return IsHeader() ? QAccessible::ColumnHeader : QAccessible::Cell;
}

QAccessible::State TStringGridCellAccessible::state() const
{
    QAccessible::State state;
    if (!grid_)
        return state;
    state.readOnly = true;
    state.invisible = rect().isEmpty();
    // A cell has no enabled state of its own and takes over the grid's, including a modal window's
    // hold on it.
    state.disabled = !grid_->isEnabled() || IsHeldOffByABox(grid_);
    // Header and fixed cells get none of these flags, so a client does not offer to select or
    // focus them.
    if (IsBody()) {
        state.selectable = true;
        state.focusable = true;
        state.selected = isSelected();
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

int TStringGridCellAccessible::rowIndex() const
{
    return grid_ ? TableRowOfGridRow(*grid_, row_) : -1;
}

bool TStringGridCellAccessible::IsHeader() const
{
    // The lower bound keeps the cell that is nowhere, with row -1, from passing as a column
    // header.
    return grid_ && row_ >= 0 && row_ < grid_->FixedRows();
}

// Cells do not span, so the extent is 1 inside the grid and 0 for a cell outside it or without a
// grid.
int TStringGridCellAccessible::columnExtent() const
{
    return grid_ && grid_->Cells().InGrid(col_, row_) ? 1 : 0;
}

int TStringGridCellAccessible::rowExtent() const
{
    return columnExtent();
}

bool TStringGridCellAccessible::IsBody() const
{
    return grid_ && col_ >= grid_->FixedCols() && row_ >= grid_->FixedRows();
}

bool TStringGridCellAccessible::isSelected() const
{
    // IsBody comes first because it also checks that the grid still exists before its selection is
    // read. A fixed cell beside a selected one does not count as selected.
    return IsBody() && col_ == grid_->Col() && row_ >= grid_->Selection().Top() && row_ <= grid_->Selection().Bottom();
}

QList<QAccessibleInterface*> TStringGridCellAccessible::columnHeaderCells() const
{
    QList<QAccessibleInterface*> headers;
    TStringGridAccessible* table = Table();
    // A header cell gets an empty list, so it is not listed as its own header.
    if (table == nullptr || row_ < grid_->FixedRows())
        return headers;
    for (int row = 0; row < grid_->FixedRows(); ++row)
        headers.append(table->GridCell(col_, row));
    return headers;
}

QList<QAccessibleInterface*> TStringGridCellAccessible::rowHeaderCells() const
{
    // Every cell of a code row has the code as its row header, the code itself too, so
    // that a screen reader finds the header from either column.
    QList<QAccessibleInterface*> headers;
    TStringGridAccessible* table = Table();
    if (table == nullptr || row_ < grid_->FixedRows())
        return headers;
    // Fixed columns are walked in the cell's own grid row, so no conversion to table rows is
    // needed.
    for (int col = 0; col < grid_->FixedCols(); ++col)
        headers.append(table->GridCell(col, row_));
    return headers;
}
