#pragma once

// How a message box lays out its text: a line wraps only where it is wider than the width
// given, and then at blanks (a run of characters wider than the whole width anywhere);
// a text too long for the screen keeps its start and its end around "…".

#include <QFont>
#include <QSize>
#include <QString>

// The text as a block of lines, with a line break (U+2028) put into the text itself wherever
// a line wraps, so that no width cap of the label can break it again; and the same text as
// written, without those breaks, for a screen reader to read.
struct TTextBlock {
    QString text;
    QString written;
    QSize size;
};
TTextBlock LayOutLines(const QString& text, const QFont& font, int width);

// The text's start and end, kept characters in all, around "…"; never half of a character
// outside the Basic Multilingual Plane. A text no longer than that stays as it is.
QString Shortened(const QString& text, qsizetype kept);
