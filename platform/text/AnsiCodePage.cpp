/*
 * Converts between bytes and UTF-16 by one table for 0x80-0x9F and by equal value elsewhere. The
 * reverse map is built from that same table, so the two directions cannot drift apart, and the
 * naming of invisible characters finds the unassigned bytes in it too.
 */
#include "AnsiCodePage.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace {

// Bytes 0x80-0x9F; every other byte is the Unicode character of the same value.
constexpr std::array<char16_t, 32> kUpperControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t CharacterOfByte(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? kUpperControlRange[byte - 0x80u] : char16_t{byte};
}

const std::unordered_map<char16_t, char>& UpperRangeBytes()
{
    // Built on first use. The 32 table values are all different, so emplace drops none of them.
    static const auto bytes = [] {
        std::unordered_map<char16_t, char> map;
        for (unsigned byte = 0x80; byte <= 0x9F; ++byte)
            map.emplace(kUpperControlRange[byte - 0x80u], static_cast<char>(byte));
        return map;
    }();
    return bytes;
}

char ByteOfCharacter(char16_t character)
{
    // U+0080 to U+009F are left to the map, since equal value does not hold there: U+20AC gives
    // 0x80, U+0081 gives 0x81, but U+0080 is in no table entry and gives "?".
    const bool sameValue = character < 0x80 || (character >= 0xA0 && character <= 0xFF);
    if (sameValue)
        return static_cast<char>(character);
    const auto& upper = UpperRangeBytes();
    const auto found = upper.find(character);
    return found != upper.end() ? found->second : '?';
}

} // namespace

QString AnsiToQString(const ByteText& text)
{
    QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    auto* out = result.data();
    for (char byte : text)
        *out++ = QChar(CharacterOfByte(static_cast<unsigned char>(byte)));
    return result;
}

QString AnsiLinesToQString(const ByteText& lines)
{
    // The replacement is one for one, so offsets stay valid; a carriage return followed by a line
    // feed would become two line feeds.
    QString text = AnsiToQString(lines);
    text.replace(QChar(u'\r'), QChar(u'\n'));
    return text;
}

ByteText QStringToAnsi(const QString& text)
{
    ByteText result;
    result.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond the BMP is one character, so it becomes one "?".
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        // After a pair this looks up its low half, which the map does not hold, hence the single
        // "?". A lone surrogate ends the same way.
        result.push_back(ByteOfCharacter(text[i].unicode()));
    }
    return result;
}

char AnsiLowerCase(char c)
{
    // Plain char may be signed, and a negative value would miss the ranges from 0xC0 up.
    const auto byte = static_cast<unsigned char>(c);
    // Upper and lower case lie 0x20 apart here: 0xC4 becomes 0xE4. 0xD7 is the multiplication
    // sign, which the same step would turn into the division sign 0xF7.
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
        return static_cast<char>(byte + 0x20);
    switch (byte) {
    case 0x8A: return '\x9A'; // Š
    case 0x8C: return '\x9C'; // Œ
    case 0x8E: return '\x9E'; // Ž
    case 0x9F: return '\xFF'; // Ÿ
    default: return c;
    }
}

QString InvisibleCharacterName(QChar character)
{
    static constexpr std::array<const char*, 32> kControlNames = {
        "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT", "LF",  "VT",  "FF", "CR", "SO", "SI",
        "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US",
    };
    const char16_t code = character.unicode();
    if (code < kControlNames.size())
        return QString::fromLatin1(kControlNames[code]);
    switch (code) {
    case 0x20: return QStringLiteral("Leerzeichen");
    case 0x7F: return QStringLiteral("DEL");
    case 0xA0: return QStringLiteral("geschütztes Leerzeichen");
    case 0xAD: return QStringLiteral("bedingter Trennstrich");
    default: break;
    }
    // The unassigned bytes stand as the C1 controls of the same value.
    const bool unassigned = std::any_of(kUpperControlRange.begin(), kUpperControlRange.end(),
                                        [code](char16_t mapped) { return mapped == code && mapped < 0xA0; });
    // U+0081 is named because it stands in the table below 0xA0; U+20AC stands there too but is a
    // visible character, so it gets the empty string.
    return unassigned ? QStringLiteral("nicht belegt") : QString();
}
