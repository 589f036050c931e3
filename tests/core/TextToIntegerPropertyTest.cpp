// TextToInteger against the plain reference reading in tests/fuzz, over many generated
// texts. The seeds are fixed so that a failure can be reproduced; the fuzzer explores
// beyond them.

#include "CharacterCodes.h"
#include "Exception.h"
#include "ReferenceTextToInteger.h"

#include <QTest>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace {

// Chosen by the data row and turned into a generator by Generate.
enum class TextKind { InterestingBytes, NearlyWellFormed, NearTheLimits };

using Random = std::mt19937;

// Both ends are included, and low must not exceed high. The standard leaves the algorithm of the
// distribution open, so the same seed can give other texts with another standard library.
int Uniform(Random& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

bool Chance(Random& random, int percent)
{
    return Uniform(random, 1, 100) <= percent;
}

// The literal needs at least one character, or the range would run from 0 to -1. A byte 0 written
// inside it can be picked like any other.
template <std::size_t N>
char PickFrom(Random& random, const char (&bytes)[N])
{
    // N - 1: the literal's own terminating 0 is not one of the choices.
    return bytes[Uniform(random, 0, static_cast<int>(N) - 2)];
}

// Digits twice, so that runs of them (and thus accepted texts) are not too rare.
constexpr char kInteresting[] = " +-$xX0123456789" "0123456789" "abcdefABCDEF" "\0\t\xA0'%";

// One byte in ten comes from the full range, so that bytes outside kInteresting turn up too.
char InterestingByte(Random& random)
{
    if (Chance(random, 10))
        return static_cast<char>(Uniform(random, 0, 255));
    return PickFrom(random, kInteresting);
}

// Returns a reference into choices, so the array must outlive the use of the result; a temporary
// array would leave it dangling.
template <typename T, std::size_t N>
const T& PickOne(Random& random, const std::array<T, N>& choices)
{
    return choices[static_cast<std::size_t>(Uniform(random, 0, static_cast<int>(N) - 1))];
}

// The value must be 0 to 15, since the index is not checked. Case is drawn anew for each digit,
// which gives mixed texts such as "fF".
char HexDigit(Random& random, unsigned value)
{
    constexpr std::string_view lower = "0123456789abcdef";
    constexpr std::string_view upper = "0123456789ABCDEF";
    return (Chance(random, 50) ? lower : upper)[value];
}

// Takes the lowest digit first and puts each next one in front: 65 in hex gives 1, then 4, so
// "41". The loop tests at its end so that 0 still yields one digit.
std::string Digits(Random& random, std::uint64_t value, bool hex)
{
    std::string digits;
    do {
        const auto digit = static_cast<unsigned>(value % (hex ? 16 : 10));
        digits.insert(digits.begin(), hex ? HexDigit(random, digit) : static_cast<char>('0' + digit));
        value /= hex ? 16 : 10;
    } while (value != 0);
    return digits;
}

// Blanks, sign and prefix in front of the digits, each there or not.
std::string Decorated(Random& random, const std::string& digits, bool hex)
{
    std::string text(static_cast<std::size_t>(Chance(random, 25) ? Uniform(random, 1, 3) : 0), ' ');
    // "-" twice as often: it has a limit of its own.
    constexpr char signs[] = "+--";
    if (Chance(random, 50))
        text += PickFrom(random, signs);
    // A hex text gets a prefix in every case: without one, "41" would be read as decimal and "ff"
    // refused.
    if (hex) {
        constexpr std::array<std::string_view, 5> prefixes = {"$", "x", "X", "0x", "0X"};
        text += PickOne(random, prefixes);
    }
    // These zeros add length but no value, so a reader that judged the size of a number by
    // counting digits would be found out.
    text.append(static_cast<std::size_t>(Chance(random, 30) ? Uniform(random, 1, 12) : 0), '0');
    return text + digits;
}

// The blanks only set the length, which may be 0, and are all overwritten.
std::string InterestingBytes(Random& random)
{
    std::string text(static_cast<std::size_t>(Uniform(random, 0, 20)), ' ');
    for (char& c : text)
        c = InterestingByte(random);
    return text;
}

// A number of up to 11 digits, then often one byte replaced, inserted or dropped.
std::string NearlyWellFormed(Random& random)
{
    const bool hex = Chance(random, 50);
    // No digits at all leaves just the decoration, such as "-0x". Eleven are more than the ten
    // decimal or eight hex digits that 32 bits can need.
    std::string digits(static_cast<std::size_t>(Uniform(random, 0, 11)), '0');
    for (char& c : digits)
        c = hex ? HexDigit(random, static_cast<unsigned>(Uniform(random, 0, 15)))
                : static_cast<char>('0' + Uniform(random, 0, 9));
    std::string text = Decorated(random, digits, hex);

    if (Chance(random, 40)) {
        // The position may lie just past the last byte. An insertion then appends, while replacing
        // and dropping have nothing to act on and leave the text as it is.
        const auto at = static_cast<std::size_t>(Uniform(random, 0, static_cast<int>(text.size())));
        switch (Uniform(random, 0, 2)) {
        case 0:
            if (at < text.size())
                text[at] = InterestingByte(random);
            break;
        case 1:
            text.insert(at, 1, InterestingByte(random));
            break;
        default:
            if (at < text.size())
                text.erase(at, 1);
            break;
        }
    }
    return text;
}

// Values a few steps either side of where a digit more or a bit more no longer fits.
std::string NearTheLimits(Random& random)
{
    // 214748364 is the largest value that can take a further digit: followed by 7 it is the
    // maximum, followed by 8 it fits only with a minus. 21474836480 is five times 2^32, so
    // arithmetic that wrapped at 32 bits would see 0.
    constexpr std::array<std::uint64_t, 12> decimalEdges = {
        0, 10, 214748364, 214748365, 1000000000, 2147483647,
        2147483648, 2147483649, 4294967295, 4294967296, 9999999999, 21474836480};
    // 0x0FFFFFFF still has room for one more hex digit in 32 bits, 0x10000000 does not.
    constexpr std::array<std::uint64_t, 10> hexEdges = {
        0, 0xF, 0x0FFFFFFF, 0x10000000, 0x7FFFFFFF, 0x80000000,
        0xFFFFFFFF, 0x100000000, 0xFFFFFFFFF, 0x1000000000};

    const bool hex = Chance(random, 50);
    const std::uint64_t edge = hex ? PickOne(random, hexEdges) : PickOne(random, decimalEdges);
    const int step = Uniform(random, -3, 3);
    // A step below 0 is cut off at 0. Otherwise a negative step relies on unsigned wraparound: 10
    // plus the converted -3 comes out as 7.
    const std::uint64_t value = step < 0 && edge < static_cast<std::uint64_t>(-step) ? 0 : edge + static_cast<std::uint64_t>(step);
    return Decorated(random, Digits(random, value, hex), hex);
}

std::string Generate(TextKind kind, Random& random)
{
    // There is no default: NearTheLimits leaves the switch for the return below it, and a kind
    // added without a case would end up there too.
    switch (kind) {
    case TextKind::InterestingBytes:
        return InterestingBytes(random);
    case TextKind::NearlyWellFormed:
        return NearlyWellFormed(random);
    case TextKind::NearTheLimits:
        break;
    }
    return NearTheLimits(random);
}

std::string Printable(std::string_view text)
{
    std::string shown = "\"";
    for (char c : text) {
        // As a signed char, a byte from 0x80 on would be negative and its shifted value would
        // index in front of the hex table. 0xA0 comes out as \xA0; quote and backslash are escaped
        // so that the output stays unambiguous.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
            shown += c;
        } else {
            constexpr char hex[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 0xF];
        }
    }
    return shown + "\"";
}

// Empty when TextToInteger and the reference agree on the text, else what went wrong.
std::string Disagreement(const std::string& text)
{
    // Holds no value when the reference refuses the text. It is computed outside the try so that
    // an exception from the reference is not taken for one from TextToInteger.
    const std::optional<std::int32_t> expected = reference::TextToInteger(text);
    try {
        const std::int32_t value = TextToInteger(text);
        if (!expected)
            return Printable(text) + " accepted as " + std::to_string(value) + ", expected an error";
        if (value != *expected)
            return Printable(text) + " read as " + std::to_string(value) + ", expected " + std::to_string(*expected);
    } catch (const EConvertError& e) {
        if (expected)
            return Printable(text) + " rejected, expected " + std::to_string(*expected);
        // A refusal alone is not enough: the message has to match the reference byte for byte.
        if (e.Message() != reference::NotAnIntegerMessage(text))
            return Printable(text) + " gave the message " + Printable(e.Message());
    } catch (const std::exception& e) {
        return Printable(text) + " raised something other than EConvertError: " + e.what();
    }
    return {};
}

} // namespace

// Lets Qt Test store a TextKind in a column. The macro specializes a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TextKind)

class TextToIntegerPropertyTest : public QObject {
    Q_OBJECT

private slots:
    void agreesWithReference_data();
    void agreesWithReference();
};

void TextToIntegerPropertyTest::agreesWithReference_data()
{
    QTest::addColumn<TextKind>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<unsigned>("seed");

    // The seeds need their u: a plain 1 is an int and does not match the unsigned column.
    QTest::newRow("interesting bytes") << TextKind::InterestingBytes << 120000 << 1u;
    QTest::newRow("nearly well formed") << TextKind::NearlyWellFormed << 80000 << 2u;
    QTest::newRow("near the limits") << TextKind::NearTheLimits << 40000 << 3u;
}

void TextToIntegerPropertyTest::agreesWithReference()
{
    QFETCH(TextKind, kind);
    QFETCH(int, count);
    QFETCH(unsigned, seed);

    // One random sequence serves the whole row, so text i depends on every draw before it. A draw
    // added to or removed from a generator changes the texts that follow.
    Random random(seed);
    for (int i = 0; i < count; ++i) {
        const std::string problem = Disagreement(Generate(kind, random));
        // QFAIL leaves the function, so a row stops at its first disagreement. Printable has
        // already escaped any byte 0 of the text, which would otherwise cut the message short at
        // c_str.
        if (!problem.empty())
            QFAIL(("text " + std::to_string(i) + ": " + problem).c_str());
    }
}

QTEST_APPLESS_MAIN(TextToIntegerPropertyTest)

#include "TextToIntegerPropertyTest.moc"
