/*
 * Turns characters into codes and codes into decimal or one-byte texts without keeping state;
 * CodeTableRow joins both formatters for one code.
 */
#include "CharacterCodes.h"

#include "Exception.h"

#include <array>

CharCode CodeOfCharacter(const ByteText& text)
{
    if (text.empty())
        throw Exception(kEnterCharacterMessage);
    return static_cast<CharCode>(static_cast<unsigned char>(text.front()));
}

ByteText FormatCode(std::int32_t value)
{
    // The magnitude is formed unsigned, so that -2147483648 needs no wider type.
    const auto bits = static_cast<std::uint32_t>(value);
    std::uint32_t magnitude = value < 0 ? 0u - bits : bits;

    // Filled backwards, as division yields the last digit first: 65 stores '5', then '6'.
    std::array<char, 11> digits{};
    auto first = digits.end();
    // The test comes last so that 0 still gives "0".
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);

    ByteText text;
    if (value < 0)
        text.push_back('-');
    text.append(first, digits.end());
    return text;
}

ByteText CharacterOfCode(std::int32_t value)
{
    return ByteText(1, static_cast<char>(static_cast<std::uint32_t>(value) & 0xFFu));
}

CodeTableRowTexts CodeTableRow(CharCode code)
{
    return {FormatCode(code), CharacterOfCode(code)};
}
