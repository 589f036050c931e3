#include "MessageText.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr QChar kLineBreak(0x2028); // a break of the line within the text, added where it wraps
constexpr QChar kEllipsis(0x2026);

QStringView WithoutTrailingBlanks(QStringView text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

} // namespace

TTextBlock LayOutLines(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    const QFontMetricsF exactMetrics(font);
    TTextBlock block;
    block.written = text;
    block.text.reserve(text.size());
    qreal widest = 0;
    int lines = 0;
    const QStringList paragraphs = text.split(u'\n');
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const QString& line = paragraphs[p];
        if (p > 0)
            block.text += u'\n';
        const int natural = metrics.horizontalAdvance(line);
        if (natural <= width) {
            widest = std::max<qreal>(widest, natural);
            block.text += line;
            ++lines;
            continue;
        }
        QTextLayout layout(line, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
            row.setLineWidth(width);
            const QStringView rowText = QStringView(line).mid(row.textStart(), row.textLength());
            // The row as laid out within its paragraph, as the label draws it: the paragraph's
            // other characters can choose the fallback fonts of its neutral ones, so measured
            // apart such a row can come out twice as wide.
            qreal rowWidth = row.naturalTextWidth();
            // Without the blank a row ends with: QTextLine's natural width adds a pixel to
            // such a row from Qt 6.8 on, which the row does not draw.
            const QStringView drawn = WithoutTrailingBlanks(rowText);
            if (drawn.size() < rowText.size())
                rowWidth = std::min(rowWidth, exactMetrics.horizontalAdvance(drawn.toString()));
            widest = std::max(widest, rowWidth);
            if (row.textStart() > 0)
                block.text += kLineBreak;
            block.text += rowText;
            ++lines;
        }
        layout.endLayout();
    }
    block.size = QSize(static_cast<int>(std::ceil(widest)), std::max(1, lines) * metrics.lineSpacing());
    return block;
}

QString Shortened(const QString& text, qsizetype kept)
{
    if (kept >= text.size())
        return text;
    // An odd count favours the start: with kept 5, "abcdefgh" becomes "abc…gh". The ellipsis comes
    // on top of kept.
    qsizetype tail = kept / 2;
    qsizetype head = kept - tail;
    // Never half of a character outside the Basic Multilingual Plane.
    if (head > 0 && text[head - 1].isHighSurrogate())
        --head;
    if (tail > 0 && text[text.size() - tail].isLowSurrogate())
        --tail;
    return text.left(head) + kEllipsis + text.right(tail);
}
