#include "EditAccessibility.h"

#include "AnsiCodePage.h"
#include "Characters.h"
#include "Edit.h"
#include "HeldOff.h"
#include "TextPieces.h"

#include <algorithm>

TEditAccessible::TEditAccessible(TEdit* field) : THeldOffAccessible(field, QAccessible::EditableText) {}

TEdit* TEditAccessible::Field() const
{
    // A client reads and edits the text with the keys typed ahead in it.
    auto* field = static_cast<TEdit*>(widget());
    field->TakeTypedAhead();
    return field;
}

bool TEditAccessible::IsSpokenAsName() const
{
    const QString text = Field()->WholeText();
    return Field()->isReadOnly() && text.size() == 1 && !InvisibleCharacterName(text[0]).isEmpty();
}

QString TEditAccessible::Spoken() const
{
    const QString text = Field()->WholeText();
    return IsSpokenAsName() ? InvisibleCharacterName(text[0]) : text;
}

// The field's single character stands for the whole name: with a name of five letters, position 0
// stays 0 and position 1 becomes 5.
int TEditAccessible::ToSpoken(int fieldOffset) const
{
    if (!IsSpokenAsName())
        return fieldOffset;
    return fieldOffset <= 0 ? 0 : characterCount();
}

int TEditAccessible::ToField(int spokenOffset) const
{
    if (!IsSpokenAsName())
        return std::clamp(spokenOffset, 0, TextLength(Field()->WholeText()));
    return spokenOffset <= 0 ? 0 : 1;
}

QString TEditAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return Spoken();
    return QAccessibleWidget::text(type);
}

void TEditAccessible::setText(QAccessible::Text type, const QString& text)
{
    if (type == QAccessible::Value) {
        // Taken as plain text, like typing it.
        if (TakesEdit(0, characterCount(), text))
            Field()->SetWholeText(UpToFirstNul(text));
        return;
    }
    THeldOffAccessible::setText(type, text);
}

QAccessible::State TEditAccessible::state() const
{
    QAccessible::State state = THeldOffAccessible::state();
    state.readOnly = Field()->isReadOnly();
    state.editable = !Field()->isReadOnly();
    state.selectableText = true;
    return state;
}

void* TEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return THeldOffAccessible::interface_cast(type);
}

void TEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    *startOffset = ToSpoken(Field()->WholeSelectionStart());
    *endOffset = ToSpoken(Field()->WholeSelectionEnd());
}

int TEditAccessible::selectionCount() const
{
    return Field()->WholeSelectionStart() != Field()->WholeSelectionEnd() ? 1 : 0;
}

void TEditAccessible::addSelection(int startOffset, int endOffset)
{
    // The field has one selection at most, so adding one replaces it.
    setSelection(0, startOffset, endOffset);
}

void TEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0 && !HeldOff())
        Field()->SelectInWhole(Field()->WholeCursor(), Field()->WholeCursor());
}

void TEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0 || HeldOff())
        return;
    const int start = ToField(std::min(startOffset, endOffset));
    const int end = ToField(std::max(startOffset, endOffset));
    Field()->SelectInWhole(start, end);
}

int TEditAccessible::cursorPosition() const
{
    return ToSpoken(Field()->WholeCursor());
}

void TEditAccessible::setCursorPosition(int position)
{
    if (HeldOff())
        return;
    const int at = ToField(position);
    Field()->SelectInWhole(at, at);
}

QString TEditAccessible::text(int startOffset, int endOffset) const
{
    return TextBetween(Spoken(), startOffset, endOffset);
}

QString TEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const
{
    const QString spoken = Spoken();
    return TextOfPiece(spoken, PieceBefore(spoken, offset, boundaryType), startOffset, endOffset);
}

QString TEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const
{
    const QString spoken = Spoken();
    return TextOfPiece(spoken, PieceAfter(spoken, offset, boundaryType), startOffset, endOffset);
}

QString TEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                      int* startOffset, int* endOffset) const
{
    const QString spoken = Spoken();
    return TextOfPiece(spoken, PieceAt(spoken, offset, boundaryType), startOffset, endOffset);
}

int TEditAccessible::characterCount() const
{
    return TextLength(Spoken());
}

QRect TEditAccessible::characterRect(int offset) const
{
    if (offset < 0 || offset >= characterCount())
        return {};
    // Every offset within a spoken name gets the rectangle of the one character it stands for.
    // CharacterRect answers in the field's coordinates, which are then mapped to the screen's.
    const QRect area = Field()->CharacterRect(ToField(IsSpokenAsName() ? 0 : offset));
    if (area.isEmpty())
        return {};
    return {Field()->mapToGlobal(area.topLeft()), area.size()};
}

QRect TEditAccessible::ShownRangeRect(int start, int end) const
{
    const int length = characterCount();
    start = std::clamp(start, 0, length);
    end = std::clamp(end, 0, length);
    if (end <= start)
        return {};
    // The field keeps its cursor in view: what it shows lies between the offsets at its
    // left and right edges.
    const QRect inside = Field()->contentsRect();
    const int middle = inside.center().y();
    const int firstShown = ToSpoken(Field()->WholeOffsetAt(QPoint(inside.left(), middle)));
    const int lastShown = ToSpoken(Field()->WholeOffsetAt(QPoint(inside.right(), middle)));
    const int from = std::max(start, firstShown);
    const int to = std::min(end - 1, lastShown);
    if (to < from)
        return {};
    return characterRect(from).united(characterRect(to));
}

int TEditAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = Field()->mapFromGlobal(point);
    if (!Field()->rect().contains(local))
        return -1;
    return ToSpoken(Field()->WholeOffsetAt(local));
}

void TEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    if (HeldOff())
        return;
    const int end = ToField(endIndex);
    const int start = ToField(startIndex);
    Field()->SelectInWhole(end, end);
    Field()->SelectInWhole(start, start);
}

QString TEditAccessible::attributes(int, int* startOffset, int* endOffset) const
{
    // One font and one pair of colours for the whole field: its text is a single run.
    *startOffset = 0;
    *endOffset = characterCount();
    return FontAndColourAttributes(*Field());
}

void TEditAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, {});
}

void TEditAccessible::insertText(int offset, const QString& text)
{
    // An empty range replaces nothing: the selection has length 0 and the text goes in at the
    // caret placed there.
    replaceText(offset, offset, text);
}

bool TEditAccessible::TakesEdit(int start, int end, QStringView text) const
{
    if (Field()->isReadOnly() || HeldOff())
        return false;
    // A text written into a field ends at its first NUL.
    const qsizetype nul = text.indexOf(u'\0');
    return Field()->TakesInsertion(ToField(std::min(start, end)), ToField(std::max(start, end)),
                                   nul < 0 ? text : text.first(nul));
}

void TEditAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    if (!TakesEdit(startOffset, endOffset, text))
        return;
    const int start = ToField(std::min(startOffset, endOffset));
    const int end = ToField(std::max(startOffset, endOffset));
    // As if typed over a selection, in one step that can be undone.
    Field()->ReplaceInWhole(start, end, UpToFirstNul(text));
}
