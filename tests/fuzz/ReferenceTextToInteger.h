#pragma once

// A second, deliberately plain reading of the integer syntax, used to check TextToInteger
// by the property test and the fuzzer. It takes the text apart by index first and only
// then looks at the value of the whole digit string in 64-bit arithmetic, so it shares
// neither structure nor overflow tests with the parser it checks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace reference {

inline bool IsDigitOfBase(char c, int base)
{
    if (c >= '0' && c <= '9')
        return true;
    if (base == 16)
        return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    return false;
}

inline std::int64_t DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

inline std::optional<std::int32_t> TextToInteger(std::string_view text)
{
    std::size_t end = 0;
    while (end < text.size() && text[end] != '\0')
        ++end;

    std::size_t i = 0;
    while (i < end && text[i] == ' ')
        ++i;

    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    int base = 10;
    if (i < end && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        i += 1;
    } else if (i + 1 < end && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }

    std::string_view digits = text.substr(i, end - i);
    if (digits.empty())
        return std::nullopt;
    for (char c : digits) {
        if (!IsDigitOfBase(c, base))
            return std::nullopt;
    }

    while (!digits.empty() && digits.front() == '0')
        digits.remove_prefix(1);

    // Beyond these lengths the value is too large whatever the digits are; within them
    // it fits easily into 64 bits.
    const std::size_t maxDigits = base == 10 ? 10 : 8;
    if (digits.size() > maxDigits)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : digits)
        value = value * base + DigitValue(c);

    constexpr std::int64_t twoTo31 = std::int64_t{1} << 31;
    constexpr std::int64_t twoTo32 = std::int64_t{1} << 32;
    if (base == 10) {
        if (value > (negative ? twoTo31 : twoTo31 - 1))
            return std::nullopt;
        return static_cast<std::int32_t>(negative ? -value : value);
    }

    // Hexadecimal digits are the 32 bits themselves; a sign negates modulo 2^32.
    if (negative)
        value = (twoTo32 - value) % twoTo32;
    if (value >= twoTo31)
        value -= twoTo32;
    return static_cast<std::int32_t>(value);
}

inline std::string NotAnIntegerMessage(std::string_view text)
{
    std::string message = "'";
    message += text;
    message += "' ist kein g\xFC" "ltiger Integerwert";
    return message;
}

} // namespace reference
