/*
 * Turns changes in a grid's selection and cells into accessibility events. Selection moves go out
 * at once, found by comparing the old selection with the live one, so the live one must be updated
 * before Moved is called. Rewritten cells are gathered into one rectangle and reported later from
 * the event loop.
 */
#include "GridReports.h"

#include <QAccessible>
#include <QWidget>

#include <algorithm>

TGridReports::TGridReports(QWidget& grid, const TGridCells& cells, const TRowSelection& selection,
                           int selectableCol)
    : grid_(grid), cells_(cells), selection_(selection), selectableCol_(selectableCol)
{
}

void TGridReports::Current() const
{
    if (!QAccessible::isActive() || !grid_.hasFocus())
        return;
    QAccessibleEvent focus(&grid_, QAccessible::Focus);
    focus.setChild(cells_.CellIndex(selectableCol_, selection_.Current()));
    QAccessible::updateAccessibility(&focus);
}

void TGridReports::Moved(const TRowSelection& before) const
{
    if (!QAccessible::isActive())
        return;
    // The loop spans both selections: going from rows 2-4 to rows 4-6 removes 2 and 3, adds 5 and
    // 6, and sends nothing for 4.
    for (int row = std::min(before.Top(), selection_.Top()); row <= std::max(before.Bottom(), selection_.Bottom());
         ++row) {
        const bool was = before.Contains(row);
        const bool is = selection_.Contains(row);
        if (was == is)
            continue;
        QAccessibleEvent change(&grid_, is ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
        change.setChild(cells_.CellIndex(selectableCol_, row));
        QAccessible::updateAccessibility(&change);
    }
    if (selection_.Current() != before.Current())
        Current();
}

void TGridReports::Rewritten(int col, int row)
{
    if (!QAccessible::isActive())
        return;
    if (!rewrites_) {
        rewrites_ = Rewrites{col, col, row, row};
        // Only the first rewrite queues a call; later ones widen the rectangle until it runs. Qt
        // drops the call if the grid is destroyed first, but this object must still exist when it
        // runs.
        QMetaObject::invokeMethod(&grid_, [this] { ReportPendingRewrites(); }, Qt::QueuedConnection);
        return;
    }
    // The rectangle also covers untouched cells in between: (1,2) and (3,5) report columns 1-3,
    // rows 2-5.
    rewrites_->firstCol = std::min(rewrites_->firstCol, col);
    rewrites_->lastCol = std::max(rewrites_->lastCol, col);
    rewrites_->firstRow = std::min(rewrites_->firstRow, row);
    rewrites_->lastRow = std::max(rewrites_->lastRow, row);
}

void TGridReports::ReportPendingRewrites()
{
    if (!rewrites_)
        return;
    // Cleared before sending, so a rewrite made during these events starts a new rectangle and
    // queues its own report.
    const Rewrites done = *rewrites_;
    rewrites_.reset();
    const int fixedRows = cells_.FixedRows();
    // The header row stands apart from the table's rows, which count from the first code.
    for (int row = done.firstRow; row < fixedRows && row <= done.lastRow; ++row) {
        for (int col = done.firstCol; col <= done.lastCol; ++col) {
            QAccessibleEvent renamed(&grid_, QAccessible::NameChanged);
            renamed.setChild(cells_.CellIndex(col, row));
            QAccessible::updateAccessibility(&renamed);
        }
    }
    if (done.lastRow < fixedRows)
        return;
    QAccessibleTableModelChangeEvent change(&grid_, QAccessibleTableModelChangeEvent::DataChanged);
    // With 1 fixed row, rewritten rows 0-3 become table rows 0-2; row 0 was reported above.
    change.setFirstRow(std::max(done.firstRow, fixedRows) - fixedRows);
    change.setLastRow(done.lastRow - fixedRows);
    change.setFirstColumn(done.firstCol);
    change.setLastColumn(done.lastCol);
    QAccessible::updateAccessibility(&change);
    // A screen reader rereads the cell it stands on when that cell's name changes.
    const int current = selection_.Current();
    const bool currentRewritten = selectableCol_ >= done.firstCol && selectableCol_ <= done.lastCol
                                  && current >= done.firstRow && current <= done.lastRow;
    if (currentRewritten) {
        QAccessibleEvent renamed(&grid_, QAccessible::NameChanged);
        renamed.setChild(cells_.CellIndex(selectableCol_, current));
        QAccessible::updateAccessibility(&renamed);
    }
}
