#pragma once

#include <algorithm>

// The current row of a grid's one selectable column and the range selection that runs
// from an anchor row to it; both stay within the rows given.
class TRowSelection {
public:
    TRowSelection(int firstRow, int lastRow) : first_(firstRow), last_(lastRow), current_(firstRow), anchor_(firstRow) {}

    int Current() const { return current_; }
    int Top() const { return std::min(anchor_, current_); }
    int Bottom() const { return std::max(anchor_, current_); }
    bool Contains(int row) const { return row >= Top() && row <= Bottom(); }

    // The current row goes there, kept within the rows; without extend the anchor follows.
    void MoveTo(int row, bool extend)
    {
        current_ = std::clamp(row, first_, last_);
        if (!extend)
            anchor_ = current_;
    }

private:
    int first_;
    int last_;
    int current_;
    int anchor_;
};
