#pragma once

#include "ControlProperties.h"
#include "FontGlyphs.h"

#include <QAbstractScrollArea>
#include <QRawFont>

#include <algorithm>
#include <array>

// A grid of text cells with one fixed column and one fixed row, scrolled by whole rows.
// Cells keep their whole text and draw every byte as the font's own glyph for it.
// The body (column 1 below the header) takes a current cell and a range selection;
// nothing can be edited.
class TStringGrid : public QAbstractScrollArea {
public:
    static constexpr int kColCount = 2;
    static constexpr int kRowCount = 257;
    static constexpr int kFixedCols = 1;
    static constexpr int kFixedRows = 1;
    static constexpr int kTextInset = 2; // text offset from the cell's top-left corner

    TStringGrid(QWidget* parent, const TControlProps& props, const TScale& scale);

    const ByteText& Cell(int col, int row) const;
    // Marks only that cell for repainting, and nothing when it is out of view.
    void SetCell(int col, int row, const ByteText& text);

    int Col() const { return kFixedCols; }
    int Row() const { return currentRow_; }
    int TopRow() const;
    int SelectionTop() const { return std::min(anchorRow_, currentRow_); }
    int SelectionBottom() const { return std::max(anchorRow_, currentRow_); }
    int ColWidth() const { return colWidth_; }
    int RowHeight() const { return rowHeight_; }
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

    std::array<ByteText, static_cast<std::size_t>(kColCount * kRowCount)> cells_;
    int colWidth_;
    int rowHeight_;
    int currentRow_ = kFixedRows;
    int anchorRow_ = kFixedRows;
    QRawFont rawFont_;
    TAnsiGlyphs glyphs_{}; // the font's own glyph for each byte
};
