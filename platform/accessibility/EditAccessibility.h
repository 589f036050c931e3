#pragma once

// TEdit as a screen reader sees it: a named text whose every boundary query ends, at any
// offset and in an empty field. A read-only field that holds nothing but one invisible
// character reads as the name of that character.

#include "HeldOff.h"

class TEdit;

class TEditAccessible : public THeldOffAccessible,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
    explicit TEditAccessible(TEdit* field);

    // QAccessibleInterface
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString& text) override;
    // While a box is open over the field's window, insensitive, and neither edited nor
    // moved in by any call.
    QAccessible::State state() const override;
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
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

    // Where the part of the text from start to end that the field shows is drawn, in screen
    // coordinates: empty where it shows none of it. It costs what the shown part costs,
    // however long the text.
    QRect ShownRangeRect(int start, int end) const;

    // THeldOffAccessible: as the field takes a typed text (TEdit::TakesInsertion).
    bool TakesEdit(int start, int end, QStringView text) const override;

private:
    TEdit* Field() const;
    // What the text interface reads: the field's text, or the name that stands for it.
    QString Spoken() const;
    bool IsSpokenAsName() const;
    // A field offset as an offset into the spoken text, and back.
    int ToSpoken(int fieldOffset) const;
    int ToField(int spokenOffset) const;
};
