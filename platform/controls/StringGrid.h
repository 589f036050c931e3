#pragma once

#include "ControlProperties.h"
#include "FontGlyphs.h"

#include <QAbstractScrollArea>
#include <QRawFont>

#include <algorithm>
#include <optional>
#include <vector>

// A grid of text cells with fixed columns on the left and fixed rows on top, scrolled by
// whole rows; its shape comes from its properties. Cells keep their whole text and draw
// every byte as the font's own glyph for it. The first column after the fixed ones, below
// the fixed rows, takes a current cell and a range selection; nothing can be edited.
class TStringGrid : public QAbstractScrollArea {
public:
    static constexpr int kTextInset = 2; // text offset from the cell's top-left corner

    TStringGrid(QWidget* parent, const TControlProps& props, const TScale& scale);

    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    int FixedCols() const { return fixedCols_; }
    int FixedRows() const { return fixedRows_; }
    bool InGrid(int col, int row) const;
    // Cells are kept row by row; a screen reader finds them in the same order.
    int CellIndex(int col, int row) const { return row * ColCount() + col; }

    const ByteText& Cell(int col, int row) const;
    // Marks only that cell for repainting, and nothing when it is out of view.
    void SetCell(int col, int row, const ByteText& text);

    int Col() const { return fixedCols_; }
    int Row() const { return currentRow_; }
    int TopRow() const;
    int SelectionTop() const { return std::min(anchorRow_, currentRow_); }
    int SelectionBottom() const { return std::max(anchorRow_, currentRow_); }
    static constexpr int GridLineWidth() { return 1; }

    // The cell's rectangle inside the grid lines, in viewport coordinates; empty when the
    // cell is out of view.
    QRect CellRect(int col, int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int FullyVisibleBodyRows() const;
    int RowAt(int y) const;
    void UpdateScrollRange();
    void MoveCurrent(int row, bool extend);
    void UpdateRows(int first, int last);
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect) const;
    void DrawText(QPainter& painter, const ByteText& text, const QRect& rect) const;
    // What a screen reader is told, as QTableView tells it: where the current cell went,
    // which rows the selection gained and lost, and which cells were rewritten.
    void ReportMove(int oldCurrent, int oldTop, int oldBottom) const;
    void ReportCurrent() const;
    void ReportRewritten(int col, int row);
    void ReportPendingRewrites();

    int LastRow() const { return rowCount_ - 1; }

    int colCount_;
    int rowCount_;
    int fixedCols_;
    int fixedRows_;
    std::vector<ByteText> cells_;
    int colWidth_;
    int rowHeight_;
    int currentRow_;
    int anchorRow_;
    QRawFont rawFont_;
    TAnsiGlyphs glyphs_{}; // the font's own glyph for each byte
    // Rewritten cells not yet reported: rows and columns from first to last.
    struct Rewrites {
        int firstCol, lastCol, firstRow, lastRow;
    };
    std::optional<Rewrites> rewrites_;
};
