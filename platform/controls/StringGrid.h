#pragma once

#include "ControlProperties.h"
#include "FontGlyphs.h"
#include "GridCells.h"
#include "GridReports.h"
#include "RowSelection.h"

#include <QAbstractScrollArea>
#include <QRawFont>

// The view of a grid of text cells with fixed columns on the left and fixed rows on top,
// scrolled by whole rows; its shape comes from its properties. Cells keep their whole text
// and draw every byte as the font's own glyph for it. The first column after the fixed
// ones, below the fixed rows, takes a current cell and a range selection; nothing can be
// edited.
class TStringGrid : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int kTextInset = 2; // text offset from the cell's top-left corner

    TStringGrid(QWidget* parent, const TControlProps& props, const TScale& scale);

    // The store the grid paints from, which the accessible table reads too.
    const TGridCells& Cells() const { return cells_; }
    int ColCount() const { return cells_.ColCount(); }
    int RowCount() const { return cells_.RowCount(); }
    int FixedCols() const { return cells_.FixedCols(); }
    int FixedRows() const { return cells_.FixedRows(); }
    const ByteText& Cell(int col, int row) const { return cells_.Cell(col, row); }
    // Marks only that cell for repainting, and nothing when it is out of view.
    void SetCell(int col, int row, const ByteText& text);

    int Col() const { return cells_.FixedCols(); }
    int Row() const { return selection_.Current(); }
    const TRowSelection& Selection() const { return selection_; }
    int TopRow() const;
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

    TGridCells cells_;
    TRowSelection selection_;
    TGridReports reports_;
    int colWidth_;
    int rowHeight_;
    QRawFont rawFont_;
    TAnsiGlyphs glyphs_{}; // the font's own glyph for each byte
};
