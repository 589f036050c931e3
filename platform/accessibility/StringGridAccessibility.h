#pragma once

// TStringGrid as an accessible table. The table's rows are the code rows below the header
// row, so table row r is grid row r + 1; the header row gives the column headers and the
// fixed column the row headers. Children are every cell of the grid, header row first,
// in the order the grid keeps them. A cell reads its text as Windows-1252 characters;
// a lone character that draws as a blank or a box reads as its name, and an empty
// cell as "leer".

#include "HeldOff.h"

#include <QHash>
#include <QPointer>

class TStringGrid;

// The table's rows are the grid's rows below the header row: the one numbering as the other.
// A header row is no table row (-1).
int GridRowOfTableRow(const TStringGrid& grid, int tableRow);
int TableRowOfGridRow(const TStringGrid& grid, int gridRow);

class TStringGridAccessible : public THeldOffAccessible, public QAccessibleTableInterface {
public:
    explicit TStringGridAccessible(TStringGrid* grid);
    ~TStringGridAccessible() override;

    TStringGrid* Grid() const;
    // The child for a cell of the grid, made on first use; none outside the grid.
    QAccessibleInterface* GridCell(int col, int row) const;

    // QAccessibleInterface
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableInterface, in the table's rows
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // Outside the table: a cell that is nowhere (no child, no text, row and column -1,
    // extent 0), never none.
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int columnCount() const override;
    int rowCount() const override;
    // Only the body column can be selected, so a row counts as selected when its body
    // cell is, and a column when all its cells are.
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    // The selection follows the user only, as in the window itself.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    static constexpr int kNowhere = -1; // the key of the cell outside the table
    QAccessibleInterface* KeptCell(int index, int col, int row) const;

    // Cells are made on first use and live as long as the table's interface.
    mutable QHash<int, QAccessible::Id> cellIds_;
};

class TStringGridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TStringGridCellAccessible(TStringGrid* grid, int col, int row);

    // QAccessibleInterface
    bool isValid() const override { return !grid_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableCellInterface, in the table's rows; a header's row is -1.
    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override { return col_; }
    int rowIndex() const override;
    int columnExtent() const override;
    int rowExtent() const override;
    QAccessibleInterface* table() const override { return parent(); }

    int GridRow() const { return row_; }

private:
    bool IsHeader() const;
    bool IsBody() const;
    TStringGridAccessible* Table() const;

    QPointer<TStringGrid> grid_;
    int col_;
    int row_;
};
