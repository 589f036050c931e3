/*
 * Both counts step through the text with the same pair test, so they agree on what one character
 * is; a lone surrogate counts as one.
 */
#include "Characters.h"

namespace {

bool PairAt(QStringView text, qsizetype at)
{
    return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
}

} // namespace

qsizetype CodePoints(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (PairAt(text, i))
            ++i;
    return count;
}

qsizetype UnitsOfFirstCharacters(QStringView text, qsizetype count)
{
    qsizetype units = 0;
    // A count beyond the text stops at its size; zero or less gives 0.
    for (; count > 0 && units < text.size(); --count)
        units += PairAt(text, units) ? 2 : 1;
    return units;
}

QString UpToFirstNul(QString text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}
