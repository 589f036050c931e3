#include "TextPieces.h"

#include <QTextBoundaryFinder>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <vector>

int TextLength(const QString& text)
{
    return static_cast<int>(std::min<qsizetype>(text.size(), std::numeric_limits<int>::max()));
}

namespace {

// How far either side of the offset a word, sentence or character is looked for. Finding
// boundaries costs time in the length of the text looked at, and a screen reader asks at
// every move of the cursor, whatever was pasted into the field.
constexpr int kReach = 4096;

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
    const int length = TextLength(text);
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
    const int length = TextLength(text);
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
    // One line: a field's text; a text of several lines finds its lines itself.
    return {0, length};
}

TTextPiece PieceBefore(const QString& text, int offset, QAccessible::TextBoundaryType boundary)
{
    return PieceBefore([&](int at) { return PieceAt(text, at, boundary); }, offset);
}

TTextPiece PieceAfter(const QString& text, int offset, QAccessible::TextBoundaryType boundary)
{
    return PieceAfter([&](int at) { return PieceAt(text, at, boundary); }, offset, TextLength(text));
}

TTextPiece PieceBefore(const TPieceAt& pieceAt, int offset)
{
    const TTextPiece at = pieceAt(offset);
    if (at.start < 0)
        return at;
    if (at.start == 0)
        return {0, 0};
    return pieceAt(at.start - 1);
}

TTextPiece PieceAfter(const TPieceAt& pieceAt, int offset, int length)
{
    const TTextPiece at = pieceAt(offset);
    if (at.start < 0)
        return at;
    if (at.end >= length)
        return {length, length};
    return pieceAt(at.end);
}

QString TextBetween(const QString& text, int start, int end)
{
    const int length = TextLength(text);
    const int from = std::clamp(start, 0, length);
    const int to = end < 0 ? length : std::clamp(end, 0, length);
    return to > from ? text.mid(from, to - from) : QString();
}

QString TextOfPiece(const QString& text, const TTextPiece& piece, int* startOffset, int* endOffset)
{
    *startOffset = piece.start;
    *endOffset = piece.end;
    return piece.start < 0 ? QString() : text.mid(piece.start, piece.end - piece.start);
}

namespace {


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

QString FontAndColourAttributes(const QWidget& control)
{
    const QFont& font = control.font();
    QString attributes = QStringLiteral("font-family:%1;").arg(AttributeValue(font.family()));
    if (font.pointSizeF() > 0)
        attributes += QStringLiteral("font-size:%1pt;").arg(font.pointSizeF());
    attributes += QStringLiteral("font-weight:%1;").arg(font.bold() ? 700 : 400);
    attributes += QStringLiteral("font-style:%1;").arg(font.italic() ? u"italic" : u"normal");
    attributes += QStringLiteral("color:%1;").arg(Rgb(control.palette().color(QPalette::Text)));
    attributes += QStringLiteral("background-color:%1;").arg(Rgb(control.palette().color(QPalette::Base)));
    return attributes;
}
