#include "WordStops.h"

namespace {

// The characters at which Qt's field ends a word besides white space (QTextEngine).
bool IsWordSeparator(QChar c)
{
    return QStringView(u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\").contains(c);
}

} // namespace

int NextWordStop(QStringView text, int at)
{
    const int length = static_cast<int>(text.size());
    if (at < 0 || at >= length)
        return at;
    if (IsWordSeparator(text[at])) {
        while (at < length && IsWordSeparator(text[at]))
            ++at;
    } else {
        while (at < length && !text[at].isSpace() && !IsWordSeparator(text[at]))
            ++at;
    }
    while (at < length && text[at].isSpace())
        ++at;
    return at;
}

int PreviousWordStop(QStringView text, int at)
{
    if (at <= 0 || at > text.size())
        return at;
    while (at > 0 && text[at - 1].isSpace())
        --at;
    if (at > 0 && IsWordSeparator(text[at - 1])) {
        while (at > 0 && IsWordSeparator(text[at - 1]))
            --at;
    } else {
        while (at > 0 && !text[at - 1].isSpace() && !IsWordSeparator(text[at - 1]))
            --at;
    }
    return at;
}
