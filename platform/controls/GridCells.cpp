/*
 * Keeps a grid's texts in one vector sized at construction; reads and writes check the bounds
 * before computing an index into it.
 */
#include "GridCells.h"

#include <algorithm>

// The fixed counts clamp against totals already raised to one: 1 row with 2 fixed gives 0 fixed
// rows.
TGridCells::TGridCells(int colCount, int rowCount, int fixedCols, int fixedRows)
    : colCount_(std::max(1, colCount)), rowCount_(std::max(1, rowCount)),
      fixedCols_(std::clamp(fixedCols, 0, colCount_ - 1)), fixedRows_(std::clamp(fixedRows, 0, rowCount_ - 1)),
      cells_(static_cast<std::size_t>(colCount_) * static_cast<std::size_t>(rowCount_))
{
}

bool TGridCells::InGrid(int col, int row) const
{
    return col >= 0 && col < colCount_ && row >= 0 && row < rowCount_;
}

const ByteText& TGridCells::Cell(int col, int row) const
{
    static const ByteText none;
    return InGrid(col, row) ? cells_[static_cast<std::size_t>(CellIndex(col, row))] : none;
}

bool TGridCells::SetCell(int col, int row, const ByteText& text)
{
    if (!InGrid(col, row))
        return false;
    cells_[static_cast<std::size_t>(CellIndex(col, row))] = text;
    return true;
}
