#pragma once

// The text of a message box as a screen reader sees it: a label whose text is the box's text
// as written, reviewed line by line as the box shows it; a line that wraps on the screen is
// two lines there, and no break is added to the text.

#include "TextPieces.h"

#include <QAccessibleWidget>

#include <vector>

class QLabel;

// Whether the object is the label that shows a message box's text.
bool IsMessageBoxText(const QObject* object);

class TBoxTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TBoxTextAccessible(QLabel* label);

    using QAccessibleWidget::text;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface: nothing to select or move in, a line as the box shows it.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QLabel* Label() const;
    // The text as written: what the label is named.
    QString Written() const;
    // The lines as shown, as pieces of the written text, each with its line break.
    std::vector<TTextPiece> ShownLines() const;
    static int LineIndexAt(const std::vector<TTextPiece>& lines, int offset);
    TTextPiece PieceAt(int offset, QAccessible::TextBoundaryType boundary) const;
};
