// libFuzzer target: what a screen reader asks an edit field, at any offset, of any text.
// Every piece of text found for a boundary lies within the text, holds the offset asked
// about, and follows the piece before it; an offset outside the text gives nothing and -1
// for both ends. The field's text interface answers within the text it reads out, and an
// edit through it changes the field as typing over that range would, never leaving half of
// a character.

#include "Edit.h"
#include "EditAccessibility.h"
#include "FuzzInput.h"
#include "FuzzText.h"
#include "TextPieces.h"

#include <QAccessible>

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::array kBoundaries = {QAccessible::CharBoundary,      QAccessible::WordBoundary,
                                    QAccessible::SentenceBoundary,  QAccessible::ParagraphBoundary,
                                    QAccessible::LineBoundary,      QAccessible::NoBoundary};

bool Within(const TTextPiece& piece, int length)
{
    return 0 <= piece.start && piece.start <= piece.end && piece.end <= length;
}

void CheckPieces(const QString& text, int offset, QAccessible::TextBoundaryType boundary)
{
    const int length = static_cast<int>(text.size());
    const TTextPiece at = PieceAt(text, offset, boundary);
    const TTextPiece before = PieceBefore(text, offset, boundary);
    const TTextPiece after = PieceAfter(text, offset, boundary);
    if (offset < 0 || offset > length) {
        for (const TTextPiece& piece : {at, before, after})
            if (piece.start != -1 || piece.end != -1)
                __builtin_trap();
        return;
    }
    if (!Within(at, length) || !Within(before, length) || !Within(after, length))
        __builtin_trap();
    // The piece holds the character at the offset; at the end a character is empty and
    // any other piece is the last one.
    if (offset < length ? !(at.start <= offset && offset < at.end)
                        : (boundary == QAccessible::CharBoundary ? at.start != length : at.end != length))
        __builtin_trap();
    if (before.end > at.start || (at.start > 0 && before.end != at.start) || after.start < at.end)
        __builtin_trap();
    if (at.end < length && after.start != at.end)
        __builtin_trap();
}

void CheckAnswer(const QString& spoken, const QString& answer, int start, int end)
{
    const int length = static_cast<int>(spoken.size());
    if (start == -1 && end == -1 && answer.isEmpty())
        return;
    if (!(0 <= start && start <= end && end <= length) || answer != spoken.mid(start, end - start))
        __builtin_trap();
}

void Ask(TFuzzInput& input, TEdit& field, TEditAccessible& accessible)
{
    const int count = accessible.characterCount();
    const QString spoken = accessible.text(QAccessible::Value);
    if (count != spoken.size())
        __builtin_trap();
    const int offset = input.Offset(count);
    const int other = input.Offset(count);
    int start = 0;
    int end = 0;
    switch (input.Byte() % 10) {
    case 0: {
        const auto boundary = kBoundaries[input.Byte() % kBoundaries.size()];
        CheckAnswer(spoken, accessible.textAtOffset(offset, boundary, &start, &end), start, end);
        CheckAnswer(spoken, accessible.textBeforeOffset(offset, boundary, &start, &end), start, end);
        CheckAnswer(spoken, accessible.textAfterOffset(offset, boundary, &start, &end), start, end);
        break;
    }
    case 1:
        if (accessible.text(offset, other).size() > count)
            __builtin_trap();
        break;
    case 2:
        accessible.setSelection(0, offset, other);
        accessible.selection(0, &start, &end);
        if (!(0 <= start && start <= end && end <= count))
            __builtin_trap();
        break;
    case 3:
        accessible.setCursorPosition(offset);
        if (accessible.cursorPosition() < 0 || accessible.cursorPosition() > count)
            __builtin_trap();
        break;
    case 4:
        accessible.characterRect(offset);
        break;
    case 5:
        if (const int found = accessible.offsetAtPoint(QPoint(offset, other)); found < -1 || found > count)
            __builtin_trap();
        break;
    case 6:
        accessible.scrollToSubstring(offset, other);
        break;
    case 7:
        accessible.attributes(offset, &start, &end);
        if (start != 0 || end != count)
            __builtin_trap();
        break;
    case 8: {
        // No byte 0: that a typed text ends there is the field's own rule, not this one's.
        QString typed = input.Units(input.Byte() % 4);
        typed.replace(QChar(0), QChar(u' '));
        const QString before = field.text();
        accessible.replaceText(offset, other, typed);
        if (field.isReadOnly()) {
            if (field.text() != before)
                __builtin_trap();
        } else {
            // A range that ends between the halves of a character takes it whole; an
            // insertion there goes behind it.
            int from = std::clamp(std::min(offset, other), 0, count);
            int to = std::clamp(std::max(offset, other), 0, count);
            if (from == to && fuzz::SplitsPair(before, from)) {
                from = to = from + 1;
            } else {
                from -= fuzz::SplitsPair(before, from) ? 1 : 0;
                to += fuzz::SplitsPair(before, to) ? 1 : 0;
            }
            if (field.text() != before.left(from) + typed + before.mid(to))
                __builtin_trap();
        }
        break;
    }
    case 9:
        accessible.deleteText(offset, other);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    const std::uint8_t kind = input.Byte();
    const QString text = input.Units(input.Byte());
    for (int i = 0; i < 8; ++i)
        CheckPieces(text, input.Offset(static_cast<int>(text.size())), kBoundaries[input.Byte() % kBoundaries.size()]);

    TControlProps props;
    props.bounds = {8, 8, 120, 24};
    props.readOnly = (kind & 1) != 0;
    TEdit field(nullptr, props, TScale());
    field.setText(text);
    TEditAccessible accessible(&field);
    while (!input.AtEnd())
        Ask(input, field, accessible);
    return 0;
}
