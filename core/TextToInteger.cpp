#include "CharacterCodes.h"

#include "Exception.h"

#include <optional>
#include <string_view>

namespace {

// Windows-1252 bytes: "ü" is 0xFC.
constexpr std::string_view kMessageTail = "' ist kein g\xFC" "ltiger Integerwert";

[[noreturn]] void RaiseNotAnInteger(const ByteText& text)
{
    // The text is copied in as it is; it is never used as a format.
    ByteText message;
    message.reserve(text.size() + kMessageTail.size() + 1);
    message.push_back('\'');
    message.append(text);
    message.append(kMessageTail);
    throw EConvertError(std::move(message));
}

std::optional<unsigned> HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    return std::nullopt;
}

// Reads the digits after a hexadecimal prefix: at most 8 significant digits, the
// 32 bits taken as two's complement, negation wrapping.
std::optional<std::int32_t> ParseHexadecimal(std::string_view digits, bool negative)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        const auto digit = HexDigitValue(c);
        if (!digit || value > 0x0FFFFFFFu)
            return std::nullopt;
        value = value * 16u + *digit;
    }
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

// Reads decimal digits; the overflow test before each digit keeps value below 2^32.
std::optional<std::int32_t> ParseDecimal(std::string_view digits, bool negative)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9' || value > 214748364u)
            return std::nullopt;
        value = value * 10u + static_cast<std::uint32_t>(c - '0');
    }
    if (value > (negative ? 2147483648u : 2147483647u))
        return std::nullopt;
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::optional<std::int32_t> ParseInteger(std::string_view text)
{
    // A byte 0 ends the text.
    text = text.substr(0, text.find('\0'));

    const auto start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);

    bool negative = false;
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;

    if (text.front() == '$' || text.front() == 'x' || text.front() == 'X')
        return ParseHexadecimal(text.substr(1), negative);
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return ParseHexadecimal(text.substr(2), negative);
    return ParseDecimal(text, negative);
}

} // namespace

std::int32_t TextToInteger(const ByteText& text)
{
    const auto value = ParseInteger(text);
    if (!value)
        RaiseNotAnInteger(text);
    return *value;
}
