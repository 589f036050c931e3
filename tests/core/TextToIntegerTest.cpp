/*
 * Pins down which texts TextToInteger reads as a number and which it refuses, one example per row.
 * An accepted text is checked for its value and then for the character that CharacterOfCode makes
 * of that value; a refused one for the full message of its EConvertError. Some messages are
 * written out and the others built by NotAnInteger, so the wording does not rest on that helper
 * alone.
 */
#include "CharacterCodes.h"
#include "Exception.h"
#include "TestBytes.h"

#include <QTest>

namespace {

QByteArray NotAnInteger(const QByteArray& text)
{
    // The "ü" is the single byte 0xFC, as in Latin-1. Joining QByteArrays keeps a byte 0 inside
    // the text, which a C string would end at.
    return "'" + text + Bytes("' ist kein g\xFC" "ltiger Integerwert");
}

} // namespace

class TextToIntegerTest : public QObject {
    Q_OBJECT

private slots:
    void accepts_data();
    void accepts();

    void rejects_data();
    void rejects();
};

void TextToIntegerTest::accepts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    // What the Zeichen button shows for the number.
    QTest::addColumn<QByteArray>("character");

    // The character is the low byte of the value: 321 and -191 are both 65 modulo 256 and so give
    // "A".
    QTest::newRow("65") << Bytes("65") << 65 << Bytes("A");
    QTest::newRow("leading blank") << Bytes(" 65") << 65 << Bytes("A");
    QTest::newRow("leading blanks") << Bytes("     65") << 65 << Bytes("A");
    QTest::newRow("+65") << Bytes("+65") << 65 << Bytes("A");
    QTest::newRow("-191") << Bytes("-191") << -191 << Bytes("A");
    QTest::newRow("321") << Bytes("321") << 321 << Bytes("A");
    QTest::newRow("0065") << Bytes("0065") << 65 << Bytes("A");
    QTest::newRow("many leading zeros") << Bytes("0000000000000065") << 65 << Bytes("A");
    QTest::newRow("256") << Bytes("256") << 256 << Bytes("\0");
    QTest::newRow("-256") << Bytes("-256") << -256 << Bytes("\0");
    QTest::newRow("-1") << Bytes("-1") << -1 << Bytes("\xFF");

    QTest::newRow("0") << Bytes("0") << 0 << Bytes("\0");
    QTest::newRow("00") << Bytes("00") << 0 << Bytes("\0");
    QTest::newRow("-0") << Bytes("-0") << 0 << Bytes("\0");
    QTest::newRow("+0") << Bytes("+0") << 0 << Bytes("\0");

    QTest::newRow("$41") << Bytes("$41") << 65 << Bytes("A");
    QTest::newRow("0x41") << Bytes("0x41") << 65 << Bytes("A");
    QTest::newRow("0X41") << Bytes("0X41") << 65 << Bytes("A");
    QTest::newRow("x41") << Bytes("x41") << 65 << Bytes("A");
    QTest::newRow("X41") << Bytes("X41") << 65 << Bytes("A");
    // The sign stands before the prefix; the reverse order, "$-1", is among the refused texts.
    QTest::newRow("+$41") << Bytes("+$41") << 65 << Bytes("A");
    // -65 + 256 = 191, which is 0xBF.
    QTest::newRow("-$41") << Bytes("-$41") << -65 << Bytes("\xBF");
    QTest::newRow("-0x41") << Bytes("-0x41") << -65 << Bytes("\xBF");
    QTest::newRow("$ff") << Bytes("$ff") << 255 << Bytes("\xFF");
    QTest::newRow("$FF") << Bytes("$FF") << 255 << Bytes("\xFF");
    QTest::newRow("0xff") << Bytes("0xff") << 255 << Bytes("\xFF");
    QTest::newRow("$100") << Bytes("$100") << 256 << Bytes("\0");
    // The low byte is 0x78, the letter "x".
    QTest::newRow("$12345678") << Bytes("$12345678") << 305419896 << Bytes("x");
    QTest::newRow("hex leading zeros") << Bytes("$000000000041") << 65 << Bytes("A");

    QTest::newRow("max") << Bytes("2147483647") << 2147483647 << Bytes("\xFF");
    // Written as a subtraction because 2147483648 does not fit an int: with a minus in front it
    // would have a wider type and not match the column.
    QTest::newRow("min") << Bytes("-2147483648") << -2147483647 - 1 << Bytes("\0");
    // Hex digits fill the 32 bits as a pattern, so the top bit makes the value negative. The same
    // number in decimal, 4294967295, is refused.
    QTest::newRow("$FFFFFFFF") << Bytes("$FFFFFFFF") << -1 << Bytes("\xFF");
    // Nine digits, yet accepted: the value counts and not the length.
    QTest::newRow("$0FFFFFFFF") << Bytes("$0FFFFFFFF") << -1 << Bytes("\xFF");
    QTest::newRow("$80000000") << Bytes("$80000000") << -2147483647 - 1 << Bytes("\0");
    // Negating the pattern 0x80000000 in 32 bits gives the same pattern again.
    QTest::newRow("-$80000000") << Bytes("-$80000000") << -2147483647 - 1 << Bytes("\0");
    // The digits alone mean -1, and the minus turns that into 1.
    QTest::newRow("-$FFFFFFFF") << Bytes("-$FFFFFFFF") << 1 << Bytes("\x01");

    // The text ends at a byte 0; what follows it is not looked at.
    QTest::newRow("byte 0 ends text") << Bytes("65\0x") << 65 << Bytes("A");
}

void TextToIntegerTest::accepts()
{
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    QFETCH(QByteArray, character);

    try {
        const std::int32_t result = TextToInteger(ToByteText(text));
        QCOMPARE(result, value);
        // Reached only when the value was right, since a failed QCOMPARE leaves the function.
        QCOMPARE(ToBytes(CharacterOfCode(result)), character);
    } catch (const Exception& e) {
        QFAIL(("rejected: " + e.Message()).c_str());
    }
}

void TextToIntegerTest::rejects_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("message");

    // Messages spelt out in full, to pin down the wording and the byte of the "ü".
    QTest::newRow("trailing blank") << Bytes("65 ") << Bytes("'65 ' ist kein g\xFCltiger Integerwert");
    QTest::newRow("empty") << Bytes("") << Bytes("'' ist kein g\xFCltiger Integerwert");
    QTest::newRow("abc") << Bytes("abc") << Bytes("'abc' ist kein g\xFCltiger Integerwert");
    // The text goes into the message as it is: not as a format, and quotes not doubled.
    QTest::newRow("format directives") << Bytes("%s%n%x") << Bytes("'%s%n%x' ist kein g\xFCltiger Integerwert");
    QTest::newRow("quote") << Bytes("6'5") << Bytes("'6'5' ist kein g\xFCltiger Integerwert");
    // A byte 0 at once leaves nothing to read, yet the message keeps every byte.
    QTest::newRow("byte 0 first") << Bytes("\0" "65") << Bytes("'\0" "65' ist kein g\xFCltiger Integerwert");
    // The literal is split because "\041" would be one octal escape, the byte 33, and not a byte 0
    // followed by "41".
    QTest::newRow("byte 0 after prefix") << Bytes("x\0" "41") << Bytes("'x\0" "41' ist kein g\xFCltiger Integerwert");

    // For texts whose message follows the common pattern, so that the text is given just once.
    const auto row = [](const char* name, const QByteArray& text) {
        QTest::newRow(name) << text << NotAnInteger(text);
    };
    row("blanks only", Bytes("   "));
    row("tab is not a blank", Bytes("\t65"));
    // Split because a hex escape takes in every hex digit that follows it, here the 6 and the 5
    // too.
    row("0xA0 is not a blank", Bytes("\xA0" "65"));
    // One past the maximum; only with a minus is this number accepted.
    row("2147483648", Bytes("2147483648"));
    row("-2147483649", Bytes("-2147483649"));
    row("+2147483648", Bytes("+2147483648"));
    row("4294967295", Bytes("4294967295"));
    row("4294967296", Bytes("4294967296"));
    // Cut to 32 bits this would be 1410065408, a plausible positive number, so looking for a
    // changed sign would not reveal the overflow.
    row("11 digits", Bytes("10000000000"));
    // The first hex value that needs a 33rd bit; its low 32 bits are all 0.
    row("$100000000", Bytes("$100000000"));
    row("-$100000000", Bytes("-$100000000"));
    row("-", Bytes("-"));
    row("+", Bytes("+"));
    row("$", Bytes("$"));
    row("x", Bytes("x"));
    // A prefix without digits is refused as a whole; the 0 in it does not count as the number 0.
    row("0x", Bytes("0x"));
    row("-0x", Bytes("-0x"));
    row("--5", Bytes("--5"));
    row("+-5", Bytes("+-5"));
    row("$-1", Bytes("$-1"));
    row("blank after sign", Bytes("- 5"));
    row("blank after prefix", Bytes("$ 41"));
    row("12.0", Bytes("12.0"));
    row("1e3", Bytes("1e3"));
    row("65A", Bytes("65A"));
    row("hex digit without prefix", Bytes("ff"));
    // At most one prefix, and it must come directly after the sign: neither a second prefix nor a
    // digit may stand before it.
    row("0x0x41", Bytes("0x0x41"));
    row("00x41", Bytes("00x41"));
    row("0$41", Bytes("0$41"));
    row("$0x41", Bytes("$0x41"));
    // Prefixes and suffixes of other notations are none here.
    row("#41", Bytes("#41"));
    row("&H41", Bytes("&H41"));
    row("41h", Bytes("41h"));
    row("0b1", Bytes("0b1"));
    row("not a hex digit", Bytes("$4G"));
    row("byte 0 after sign", Bytes("-\0" "5"));
    // Far beyond any integer type, and all 5000 digits must come back in the message.
    row("long digit string", QByteArray(5000, '9'));

    // 16 runs from 255 down to 0 make 4096 bytes. The first byte already rules out a number, but
    // the message must still hold all of them, including each byte 0.
    QByteArray everyByte;
    for (int repeat = 0; repeat < 16; ++repeat) {
        for (int byte = 255; byte >= 0; --byte)
            everyByte.append(static_cast<char>(byte));
    }
    row("every byte value, long", everyByte);
}

void TextToIntegerTest::rejects()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, message);

    // Only EConvertError is caught: an exception of another type leaves the function and fails the
    // test.
    try {
        const std::int32_t result = TextToInteger(ToByteText(text));
        QFAIL(("accepted as " + FormatCode(result)).c_str());
    } catch (const EConvertError& e) {
        QCOMPARE(ToBytes(e.Message()), message);
    }
}

QTEST_APPLESS_MAIN(TextToIntegerTest)

#include "TextToIntegerTest.moc"
