#include "CharacterCodes.h"

#include "Exception.h"

#include <string_view>

namespace {

// Windows-1252 bytes: "ü" is 0xFC.
constexpr std::string_view kMessageTail = "' ist kein g\xFC" "ltiger Integerwert";

// Kept out of line: building the message is the rare path.
[[noreturn, gnu::cold, gnu::noinline]] void RaiseNotAnInteger(const ByteText& text)
{
    // The text is copied in as it is; it is never used as a format.
    ByteText message;
    message.reserve(text.size() + kMessageTail.size() + 1);
    message.push_back('\'');
    message.append(text);
    message.append(kMessageTail);
    throw EConvertError(std::move(message));
}

// The parsers walk a zero-terminated text: a std::string always holds a 0 after its last
// byte, and a byte 0 inside the text ends it just the same, so every loop stops at the
// first 0 and no search for it is needed.

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// At most 8 significant digits; the 32 bits are taken as two's complement and the
// negation wraps.
bool ParseHexadecimal(const char* digits, bool negative, std::int32_t& result)
{
    if (*digits == '\0')
        return false;
    std::uint32_t value = 0;
    for (; *digits != '\0'; ++digits) {
        const int digit = HexDigitValue(*digits);
        if (digit < 0 || value > 0x0FFFFFFFu)
            return false;
        value = value * 16u + static_cast<std::uint32_t>(digit);
    }
    result = static_cast<std::int32_t>(negative ? 0u - value : value);
    return true;
}

// The overflow test before each digit keeps the value below 2^32.
bool ParseDecimal(const char* digits, bool negative, std::int32_t& result)
{
    if (*digits == '\0')
        return false;
    std::uint32_t value = 0;
    for (; *digits != '\0'; ++digits) {
        if (*digits < '0' || *digits > '9' || value > 214748364u)
            return false;
        value = value * 10u + static_cast<std::uint32_t>(*digits - '0');
    }
    if (value > (negative ? 2147483648u : 2147483647u))
        return false;
    result = static_cast<std::int32_t>(negative ? 0u - value : value);
    return true;
}

bool ParseInteger(const char* text, std::int32_t& result)
{
    while (*text == ' ')
        ++text;
    if (*text == '\0')
        return false;

    bool negative = false;
    if (*text == '-' || *text == '+') {
        negative = *text == '-';
        ++text;
    }
    if (*text == '$' || *text == 'x' || *text == 'X')
        return ParseHexadecimal(text + 1, negative, result);
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return ParseHexadecimal(text + 2, negative, result);
    return ParseDecimal(text, negative, result);
}

} // namespace

std::int32_t TextToInteger(const ByteText& text)
{
    std::int32_t result = 0;
    if (!ParseInteger(text.c_str(), result))
        RaiseNotAnInteger(text);
    return result;
}
