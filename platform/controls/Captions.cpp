#include "Captions.h"

#include <cctype>

char AcceleratorOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        const QChar letter = caption[i + 1];
        if (letter != u'&' && letter.unicode() < 0x80)
            return static_cast<char>(std::toupper(letter.toLatin1()));
        ++i;
    }
    return 0;
}

bool HasAcceleratorMark(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return true;
        ++i;
    }
    return false;
}

QString WithoutAcceleratorMarks(const QString& caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (++i == caption.size())
                break;
        }
        text += caption[i];
    }
    return text;
}

QString SpokenCaption(const QString& caption)
{
    QString spoken = WithoutAcceleratorMarks(caption);
    while (!spoken.isEmpty() && (spoken.back() == u':' || spoken.back().isSpace()))
        spoken.chop(1);
    return spoken;
}
