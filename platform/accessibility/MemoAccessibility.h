#pragma once

// TMemo as a screen reader sees it: a read-only text of several lines, read line by line as
// the memo shows them, and, while a box is open over its window, insensitive like every
// other control. The memo shows no scroll bars, so none is listed.

#include "HeldOff.h"
#include "TextPieces.h"

class TMemo;

class TMemoAccessible : public THeldOffAccessible, public QAccessibleTextInterface {
public:
    explicit TMemoAccessible(TMemo* memo);

    // QAccessibleInterface
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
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
    TMemo* Memo() const;
    QString Text() const;
    // The line as the memo shows it that holds offset (its line break with it); the last
    // line at the end of the text.
    TTextPiece LineAt(int offset) const;
    TTextPiece PieceAt(int offset, QAccessible::TextBoundaryType boundary) const;
};
