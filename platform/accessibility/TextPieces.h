#pragma once

// Pieces of a text as a screen reader asks for them (a character, a word, a sentence, a line),
// and the attributes of a control's text, for the text interfaces of the fields and the memo.

#include <QAccessible>
#include <QString>

#include <functional>

class QWidget;

// The text's length as the text interface counts it.
int TextLength(const QString& text);

// The piece of text around offset for the given kind of boundary: its start and end come
// back in start and end. Each kind ends at the text's end; at the end itself a character
// is empty and a word, sentence or line is the last one. An offset outside the text gives
// nothing and -1 for both.
struct TTextPiece {
    int start = -1;
    int end = -1;
};
TTextPiece PieceAt(const QString& text, int offset, QAccessible::TextBoundaryType boundary);
TTextPiece PieceBefore(const QString& text, int offset, QAccessible::TextBoundaryType boundary);
TTextPiece PieceAfter(const QString& text, int offset, QAccessible::TextBoundaryType boundary);

// The same for a text of the given length whose pieces of one kind pieceAt finds (a text of
// several lines finds its lines itself): the piece before, or after, the one at offset.
using TPieceAt = std::function<TTextPiece(int offset)>;
TTextPiece PieceBefore(const TPieceAt& pieceAt, int offset);
TTextPiece PieceAfter(const TPieceAt& pieceAt, int offset, int length);

// The text from start to end, each kept within the text; a negative end reads to the end.
QString TextBetween(const QString& text, int start, int end);

// The piece's text, its start and end given back as well; nothing and -1 for a piece that
// is nowhere.
QString TextOfPiece(const QString& text, const TTextPiece& piece, int* startOffset, int* endOffset);

// One font and one pair of colours for a control's whole text, as AT-SPI's attributes.
QString FontAndColourAttributes(const QWidget& control);
