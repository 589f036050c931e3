#pragma once

#include "ByteText.h"

#include <vector>

// The cells of a string grid: its shape, and the whole text of each cell, kept row by row.
// The grid paints from this store and the accessible table reads it; neither keeps a copy.
class TGridCells {
public:
    // At least one cell that is not fixed, so that there is always a current cell.
    TGridCells(int colCount, int rowCount, int fixedCols, int fixedRows);

    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    int FixedCols() const { return fixedCols_; }
    int FixedRows() const { return fixedRows_; }
    int LastRow() const { return rowCount_ - 1; }
    bool InGrid(int col, int row) const;
    bool IsFixed(int col, int row) const { return col < fixedCols_ || row < fixedRows_; }
    // Cells are kept row by row; a screen reader finds them in the same order.
    int CellIndex(int col, int row) const { return row * colCount_ + col; }

    // The empty text outside the grid.
    const ByteText& Cell(int col, int row) const;
    // False, and nothing kept, outside the grid.
    bool SetCell(int col, int row, const ByteText& text);

private:
    int colCount_;
    int rowCount_;
    int fixedCols_;
    int fixedRows_;
    std::vector<ByteText> cells_;
};
