#include "MemoAccessibility.h"

#include "Memo.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

TMemoAccessible::TMemoAccessible(TMemo* memo) : THeldOffAccessible(memo, QAccessible::EditableText) {}

TMemo* TMemoAccessible::Memo() const
{
    return static_cast<TMemo*>(widget());
}

QString TMemoAccessible::Text() const
{
    return Memo()->toPlainText();
}

QString TMemoAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return Text();
    return THeldOffAccessible::text(type);
}

QAccessible::State TMemoAccessible::state() const
{
    QAccessible::State state = THeldOffAccessible::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void* TMemoAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return THeldOffAccessible::interface_cast(type);
}

void TMemoAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    const QTextCursor cursor = Memo()->textCursor();
    if (selectionIndex != 0 || !cursor.hasSelection()) {
        *startOffset = *endOffset = 0;
        return;
    }
    *startOffset = cursor.selectionStart();
    *endOffset = cursor.selectionEnd();
}

int TMemoAccessible::selectionCount() const
{
    return Memo()->textCursor().hasSelection() ? 1 : 0;
}

void TMemoAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TMemoAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0 || HeldOff())
        return;
    QTextCursor cursor = Memo()->textCursor();
    cursor.clearSelection();
    Memo()->setTextCursor(cursor);
}

void TMemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0 || HeldOff())
        return;
    const int length = characterCount();
    QTextCursor cursor(Memo()->document());
    cursor.setPosition(std::clamp(startOffset, 0, length));
    cursor.setPosition(std::clamp(endOffset, 0, length), QTextCursor::KeepAnchor);
    Memo()->setTextCursor(cursor);
}

int TMemoAccessible::cursorPosition() const
{
    return Memo()->textCursor().position();
}

void TMemoAccessible::setCursorPosition(int position)
{
    if (HeldOff())
        return;
    QTextCursor cursor(Memo()->document());
    cursor.setPosition(std::clamp(position, 0, characterCount()));
    Memo()->setTextCursor(cursor);
}

QString TMemoAccessible::text(int startOffset, int endOffset) const
{
    return TextBetween(Text(), startOffset, endOffset);
}

TTextPiece TMemoAccessible::LineAt(int offset) const
{
    const int length = characterCount();
    if (offset < 0 || offset > length)
        return {};
    TTextPiece last{0, 0};
    for (QTextBlock block = Memo()->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int index = 0; layout != nullptr && index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            const int start = block.position() + line.textStart();
            int end = start + line.textLength();
            // A paragraph's last line takes its line break along.
            if (index == layout->lineCount() - 1 && block.next().isValid())
                end = std::min(length, end + 1);
            last = {start, end};
            if (offset < end)
                return last;
        }
    }
    return last;
}

TTextPiece TMemoAccessible::PieceAt(int offset, QAccessible::TextBoundaryType boundary) const
{
    if (boundary == QAccessible::LineBoundary)
        return LineAt(offset);
    return ::PieceAt(Text(), offset, boundary);
}

QString TMemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                          int* endOffset) const
{
    const TTextPiece before = PieceBefore([&](int at) { return PieceAt(at, boundaryType); }, offset);
    return TextOfPiece(Text(), before, startOffset, endOffset);
}

QString TMemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const
{
    const TTextPiece after = PieceAfter([&](int at) { return PieceAt(at, boundaryType); }, offset, characterCount());
    return TextOfPiece(Text(), after, startOffset, endOffset);
}

QString TMemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                      int* endOffset) const
{
    return TextOfPiece(Text(), PieceAt(offset, boundaryType), startOffset, endOffset);
}

int TMemoAccessible::characterCount() const
{
    return TextLength(Text());
}

QRect TMemoAccessible::characterRect(int offset) const
{
    if (offset < 0 || offset >= characterCount())
        return {};
    QTextCursor cursor(Memo()->document());
    cursor.setPosition(offset);
    const QRect caret = Memo()->cursorRect(cursor);
    const int width = std::max(1, QFontMetrics(Memo()->font()).horizontalAdvance(Text().mid(offset, 1)));
    return {Memo()->viewport()->mapToGlobal(QPoint(caret.center().x(), caret.top())), QSize(width, caret.height())};
}

int TMemoAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = Memo()->viewport()->mapFromGlobal(point);
    if (!Memo()->viewport()->rect().contains(local))
        return -1;
    return Memo()->cursorForPosition(local).position();
}

QString TMemoAccessible::attributes(int, int* startOffset, int* endOffset) const
{
    // One font and one pair of colours for the whole memo.
    *startOffset = 0;
    *endOffset = characterCount();
    return FontAndColourAttributes(*Memo());
}
