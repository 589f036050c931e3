#include "EditAccessibility.h"

#include "AnsiCodePage.h"
#include "Characters.h"
#include "Edit.h"
#include "HeldOff.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// How far either side of the offset a word, sentence or character is looked for. Finding
// boundaries costs time in the length of the text looked at, and a screen reader asks at
// every move of the cursor, whatever was pasted into the field.
constexpr int kReach = 4096;

int Length(const QString& text)
{
    return static_cast<int>(std::min<qsizetype>(text.size(), std::numeric_limits<int>::max()));
}

// The boundaries of one kind in text[from, to), as offsets into text, from `from` up to
// `to` inclusive. Each step of the finder moves forward, so the walk ends.
std::vector<int> Boundaries(const QString& text, int from, int to, QTextBoundaryFinder::BoundaryType type)
{
    const QString part = text.mid(from, to - from);
    QTextBoundaryFinder finder(type, part);
    std::vector<int> found{from};
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at <= part.size(); at = finder.toNextBoundary()) {
        // Between two blanks or two marks a word finder may still report a boundary that
        // neither starts nor ends a word; the blanks stay one piece.
        const bool itemEdge = type != QTextBoundaryFinder::Word
                              || (finder.boundaryReasons()
                                  & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem));
        if (itemEdge || at == part.size())
            found.push_back(from + static_cast<int>(at));
        if (at == part.size())
            break;
    }
    if (found.back() != to)
        found.push_back(to);
    return found;
}

// The piece of the given kind that holds the character at `probe` (0 <= probe < length).
TTextPiece PieceHolding(const QString& text, int probe, QTextBoundaryFinder::BoundaryType type)
{
    const int length = Length(text);
    int from = std::max(0, probe - kReach);
    int to = std::min(length, probe + 1 + kReach);
    // Never cut a character in two.
    if (from > 0 && text[from].isLowSurrogate())
        --from;
    if (to < length && text[to].isLowSurrogate())
        ++to;
    const std::vector<int> bounds = Boundaries(text, from, to, type);
    const auto next = std::upper_bound(bounds.begin(), bounds.end(), probe);
    return {*(next - 1), *next};
}

} // namespace

TTextPiece PieceAt(const QString& text, int offset, QAccessible::TextBoundaryType boundary)
{
    const int length = Length(text);
    if (offset < 0 || offset > length)
        return {};
    if (length == 0)
        return {0, 0};
    switch (boundary) {
    case QAccessible::CharBoundary:
        if (offset == length)
            return {length, length};
        return PieceHolding(text, offset, QTextBoundaryFinder::Grapheme);
    case QAccessible::WordBoundary:
        return PieceHolding(text, std::min(offset, length - 1), QTextBoundaryFinder::Word);
    case QAccessible::SentenceBoundary:
        return PieceHolding(text, std::min(offset, length - 1), QTextBoundaryFinder::Sentence);
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::NoBoundary:
        break;
    }
    // The field has one line.
    return {0, length};
}

TTextPiece PieceBefore(const QString& text, int offset, QAccessible::TextBoundaryType boundary)
{
    const TTextPiece at = PieceAt(text, offset, boundary);
    if (at.start < 0)
        return at;
    if (at.start == 0)
        return {0, 0};
    return PieceAt(text, at.start - 1, boundary);
}

TTextPiece PieceAfter(const QString& text, int offset, QAccessible::TextBoundaryType boundary)
{
    const TTextPiece at = PieceAt(text, offset, boundary);
    if (at.start < 0)
        return at;
    const int length = Length(text);
    if (at.end >= length)
        return {length, length};
    return PieceAt(text, at.end, boundary);
}

namespace {

QString TextOf(const QString& text, const TTextPiece& piece, int* startOffset, int* endOffset)
{
    *startOffset = piece.start;
    *endOffset = piece.end;
    return piece.start < 0 ? QString() : text.mid(piece.start, piece.end - piece.start);
}

// An attribute value must not carry the separators of the attribute list.
QString AttributeValue(QString value)
{
    value.remove(u';');
    value.remove(u':');
    return value;
}

QString Rgb(const QColor& colour)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

} // namespace

TEditAccessible::TEditAccessible(TEdit* field) : THeldOffAccessible(field, QAccessible::EditableText) {}

TEdit* TEditAccessible::Field() const
{
    return static_cast<TEdit*>(widget());
}

bool TEditAccessible::IsSpokenAsName() const
{
    const QString text = Field()->text();
    return Field()->isReadOnly() && text.size() == 1 && !InvisibleCharacterName(text[0]).isEmpty();
}

QString TEditAccessible::Spoken() const
{
    const QString text = Field()->text();
    return IsSpokenAsName() ? InvisibleCharacterName(text[0]) : text;
}

int TEditAccessible::ToSpoken(int fieldOffset) const
{
    if (!IsSpokenAsName())
        return fieldOffset;
    return fieldOffset <= 0 ? 0 : characterCount();
}

int TEditAccessible::ToField(int spokenOffset) const
{
    if (!IsSpokenAsName())
        return std::clamp(spokenOffset, 0, Length(Field()->text()));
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
            Field()->setText(text);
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
    if (selectionIndex != 0 || !Field()->hasSelectedText())
        return;
    *startOffset = ToSpoken(Field()->selectionStart());
    *endOffset = ToSpoken(Field()->selectionEnd());
}

int TEditAccessible::selectionCount() const
{
    return Field()->hasSelectedText() ? 1 : 0;
}

void TEditAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0 && !HeldOff())
        Field()->deselect();
}

void TEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0 || HeldOff())
        return;
    const int start = ToField(std::min(startOffset, endOffset));
    const int end = ToField(std::max(startOffset, endOffset));
    Field()->setSelection(start, end - start);
}

int TEditAccessible::cursorPosition() const
{
    return ToSpoken(Field()->cursorPosition());
}

void TEditAccessible::setCursorPosition(int position)
{
    if (HeldOff())
        return;
    Field()->setCursorPosition(ToField(position));
}

QString TEditAccessible::text(int startOffset, int endOffset) const
{
    const QString spoken = Spoken();
    const int length = Length(spoken);
    const int start = std::clamp(startOffset, 0, length);
    // A negative end reads to the end of the text.
    const int end = endOffset < 0 ? length : std::clamp(endOffset, 0, length);
    return end > start ? spoken.mid(start, end - start) : QString();
}

QString TEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const
{
    const QString spoken = Spoken();
    return TextOf(spoken, PieceBefore(spoken, offset, boundaryType), startOffset, endOffset);
}

QString TEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const
{
    const QString spoken = Spoken();
    return TextOf(spoken, PieceAfter(spoken, offset, boundaryType), startOffset, endOffset);
}

QString TEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                      int* startOffset, int* endOffset) const
{
    const QString spoken = Spoken();
    return TextOf(spoken, PieceAt(spoken, offset, boundaryType), startOffset, endOffset);
}

int TEditAccessible::characterCount() const
{
    return Length(Spoken());
}

QRect TEditAccessible::characterRect(int offset) const
{
    if (offset < 0 || offset >= characterCount())
        return {};
    const QRect area = Field()->CharacterRect(ToField(IsSpokenAsName() ? 0 : offset));
    if (area.isEmpty())
        return {};
    return {Field()->mapToGlobal(area.topLeft()), area.size()};
}

int TEditAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = Field()->mapFromGlobal(point);
    if (!Field()->rect().contains(local))
        return -1;
    return ToSpoken(Field()->cursorPositionAt(local));
}

void TEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    if (HeldOff())
        return;
    Field()->setCursorPosition(ToField(endIndex));
    Field()->setCursorPosition(ToField(startIndex));
}

QString TEditAccessible::attributes(int, int* startOffset, int* endOffset) const
{
    // One font and one pair of colours for the whole field: its text is a single run.
    *startOffset = 0;
    *endOffset = characterCount();
    const QFont& font = Field()->font();
    QString attributes = QStringLiteral("font-family:%1;").arg(AttributeValue(font.family()));
    if (font.pointSizeF() > 0)
        attributes += QStringLiteral("font-size:%1pt;").arg(font.pointSizeF());
    attributes += QStringLiteral("font-weight:%1;").arg(font.bold() ? 700 : 400);
    attributes += QStringLiteral("font-style:%1;").arg(font.italic() ? u"italic" : u"normal");
    attributes += QStringLiteral("color:%1;").arg(Rgb(Field()->palette().color(QPalette::Text)));
    attributes += QStringLiteral("background-color:%1;").arg(Rgb(Field()->palette().color(QPalette::Base)));
    return attributes;
}

void TEditAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, {});
}

void TEditAccessible::insertText(int offset, const QString& text)
{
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
    Field()->setSelection(start, end - start);
    Field()->insert(UpToFirstNul(text));
}
