#pragma once

#include "GridCells.h"
#include "RowSelection.h"

#include <optional>

class QWidget;

// What a screen reader is told of a grid, as QTableView tells it, at the moment it happens:
// where the current cell went, which rows the selection gained and lost, and which cells
// were rewritten. A handler writes many cells; they are reported as one change once it is
// done. Nothing is sent while no assistive client listens.
class TGridReports {
public:
    // The grid's widget, its cells and the selection of its one selectable column.
    TGridReports(QWidget& grid, const TGridCells& cells, const TRowSelection& selection, int selectableCol);

    // The current cell, as the focus, when the grid has the focus.
    void Current() const;
    // The selection was before as given and is now the grid's.
    void Moved(const TRowSelection& before) const;
    void Rewritten(int col, int row);

private:
    void ReportPendingRewrites();

    QWidget& grid_;
    const TGridCells& cells_;
    const TRowSelection& selection_;
    int selectableCol_;
    // Rewritten cells not yet reported: rows and columns from first to last.
    struct Rewrites {
        int firstCol, lastCol, firstRow, lastRow;
    };
    std::optional<Rewrites> rewrites_;
};
