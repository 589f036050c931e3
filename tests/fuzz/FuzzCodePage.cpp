// libFuzzer target: the code page both ways. Any bytes come back from Qt's text exactly,
// one character a byte; any UTF-16 text becomes one byte a character, the code page's own
// byte where it has the character and "?" where it has not. The lower-case mapping agrees
// with Unicode's and changes nothing the second time.

#include "AnsiCodePage.h"
#include "FuzzText.h"

#include <QSet>

#include <cstddef>
#include <cstdint>

namespace {

// Every character the code page has.
const QSet<char16_t>& CodePageCharacters()
{
    static const QSet<char16_t> characters = [] {
        QSet<char16_t> set;
        for (int byte = 0; byte < 256; ++byte)
            set.insert(AnsiToQString(ByteText(1, static_cast<char>(byte)))[0].unicode());
        return set;
    }();
    return characters;
}

void CheckBytes(const ByteText& bytes)
{
    const QString text = AnsiToQString(bytes);
    if (text.size() != static_cast<qsizetype>(bytes.size()) || QStringToAnsi(text) != bytes)
        __builtin_trap();
    QString lines = text;
    lines.replace(u'\r', u'\n');
    if (AnsiLinesToQString(bytes) != lines)
        __builtin_trap();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isSurrogate())
            __builtin_trap();
        // A control character always has a name to be read by.
        if ((text[i].unicode() < 0x20 || text[i].unicode() == 0x7F) && InvisibleCharacterName(text[i]).isEmpty())
            __builtin_trap();
    }
    for (char byte : bytes) {
        const char lower = AnsiLowerCase(byte);
        if (AnsiLowerCase(lower) != lower)
            __builtin_trap();
        if (QStringToAnsi(AnsiToQString(ByteText(1, byte)).toLower()) != ByteText(1, lower))
            __builtin_trap();
    }
}

void CheckUnits(const QString& units)
{
    const ByteText bytes = QStringToAnsi(units);
    if (static_cast<qsizetype>(bytes.size()) != fuzz::CodePoints(units))
        __builtin_trap();
    std::size_t at = 0;
    for (qsizetype i = 0; i < units.size(); ++i, ++at) {
        const bool pair = units[i].isHighSurrogate() && i + 1 < units.size() && units[i + 1].isLowSurrogate();
        const char16_t character = units[i].unicode();
        if (pair)
            ++i;
        const bool held = !pair && CodePageCharacters().contains(character);
        const ByteText byte(1, bytes[at]);
        if (held ? AnsiToQString(byte)[0] != character : byte != "?")
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckBytes(ByteText(reinterpret_cast<const char*>(data), size));
    QString units;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units += QChar(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    CheckUnits(units);
    return 0;
}
