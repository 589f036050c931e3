/*
 * Checks the conversions between a character and its code: byte to number, number to decimal text,
 * number back to byte, and the table row that pairs a code with its character. Qt Test runs each
 * test once per row of the _data function of the same name; the empty text has a test of its own
 * without rows. Rows carry QByteArray, converted to ByteText and back around the call.
 */
#include "CharacterCodes.h"
#include "Exception.h"
#include "TestBytes.h"

#include <QTest>

#include <limits>

class CharacterCodesTest : public QObject {
    Q_OBJECT

private slots:
    void codeOfCharacter_data();
    void codeOfCharacter();
    void codeOfCharacterRejectsEmptyText();

    void formatCode_data();
    void formatCode();

    void characterOfCode_data();
    void characterOfCode();

    void codeTableRowsOfAllCodes_data();
    void codeTableRowsOfAllCodes();
};

void CharacterCodesTest::codeOfCharacter_data()
{
    // Texts in the rows need Bytes: Qt Test stores a bare literal as a QString, which does not
    // match a QByteArray column.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("code");

    QTest::newRow("blank") << Bytes(" ") << 32;
    QTest::newRow("letter") << Bytes("A") << 65;
    // Bytes from 0x80 on would come out negative if read as signed char.
    QTest::newRow("0x80") << Bytes("\x80") << 128;
    QTest::newRow("u umlaut") << Bytes("\xFC") << 252;
    QTest::newRow("0xFF") << Bytes("\xFF") << 255;
    // One byte long, because Bytes goes by the size of the literal. An empty text would have to
    // throw instead.
    QTest::newRow("byte 0") << Bytes("\0") << 0;
    QTest::newRow("only first byte counts") << Bytes("AB") << 65;
    QTest::newRow("byte 0 then more") << Bytes("\0A") << 0;
}

void CharacterCodesTest::codeOfCharacter()
{
    QFETCH(QByteArray, text);
    QFETCH(int, code);
    QCOMPARE(int{CodeOfCharacter(ToByteText(text))}, code);
}

void CharacterCodesTest::codeOfCharacterRejectsEmptyText()
{
    // Handlers are tried in order, so the one for EConvertError stands before the more general
    // one, which would otherwise take its exceptions if the types are related.
    try {
        CodeOfCharacter(ByteText());
        QFAIL("no exception for an empty text");
    } catch (const EConvertError&) {
        QFAIL("an empty character field is not a conversion error");
    } catch (const Exception& e) {
        QCOMPARE(ToBytes(e.Message()), QByteArray("Bitte geben Sie ein Zeichen ein"));
    }
}

void CharacterCodesTest::formatCode_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("0") << 0 << Bytes("0");
    QTest::newRow("9") << 9 << Bytes("9");
    QTest::newRow("10") << 10 << Bytes("10");
    QTest::newRow("255") << 255 << Bytes("255");
    QTest::newRow("-1") << -1 << Bytes("-1");
    QTest::newRow("-10") << -10 << Bytes("-10");
    QTest::newRow("max") << std::numeric_limits<std::int32_t>::max() << Bytes("2147483647");
    QTest::newRow("min") << std::numeric_limits<std::int32_t>::min() << Bytes("-2147483648");
}

void CharacterCodesTest::formatCode()
{
    QFETCH(int, value);
    QFETCH(QByteArray, text);
    QCOMPARE(ToBytes(FormatCode(value)), text);
    // The text must read back as the same value.
    QCOMPARE(TextToInteger(FormatCode(value)), value);
}

void CharacterCodesTest::characterOfCode_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("byte");

    // The expected byte is the value modulo 256, for negative values too: 321 - 256 = 65 and -191
    // + 256 = 65. The largest value, 0x7FFFFFFF, ends in the byte 0xFF, and the smallest,
    // 0x80000000, in 0.
    QTest::newRow("65") << 65 << 65;
    QTest::newRow("321") << 321 << 65;
    QTest::newRow("-191") << -191 << 65;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("256") << 256 << 0;
    QTest::newRow("-256") << -256 << 0;
    QTest::newRow("-1") << -1 << 255;
    QTest::newRow("max") << std::numeric_limits<std::int32_t>::max() << 255;
    QTest::newRow("min") << std::numeric_limits<std::int32_t>::min() << 0;
}

void CharacterCodesTest::characterOfCode()
{
    QFETCH(int, value);
    QFETCH(int, byte);
    const ByteText character = CharacterOfCode(value);
    // A byte 0 is still a character: the text must not come out empty.
    QCOMPARE(character.size(), std::size_t{1});
    // Without the step through unsigned char, 0xFF would compare as -1 wherever char is signed.
    QCOMPARE(int{static_cast<unsigned char>(character[0])}, byte);
}

namespace {

// The decimal digits of 0 to 255, written here without any conversion of the product.
QByteArray DecimalText(int code)
{
    QByteArray text;
    if (code >= 100)
        text += static_cast<char>('0' + code / 100);
    // Tests the whole code and not the digit, so that an inner zero stays: 205 gives 2, then 20 %
    // 10 = 0, then 5.
    if (code >= 10)
        text += static_cast<char>('0' + code / 10 % 10);
    // Written without a condition, so that code 0 gives "0" and not an empty text.
    text += static_cast<char>('0' + code % 10);
    return text;
}

} // namespace

void CharacterCodesTest::codeTableRowsOfAllCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("codeText");
    QTest::addColumn<QByteArray>("character");

    // A few rows written out, then every code: its decimal text beside its own byte.
    QTest::newRow("row of 0") << 0 << Bytes("0") << Bytes("\0");
    QTest::newRow("row of 9") << 9 << Bytes("9") << Bytes("\t");
    QTest::newRow("row of 65") << 65 << Bytes("65") << Bytes("A");
    QTest::newRow("row of 128") << 128 << Bytes("128") << Bytes("\x80");
    QTest::newRow("row of 255") << 255 << Bytes("255") << Bytes("\xFF");
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
    // end.
    for (int code = 0; code <= 255; ++code)
        QTest::addRow("code %d", code) << code << DecimalText(code) << QByteArray(1, static_cast<char>(code));
}

void CharacterCodesTest::codeTableRowsOfAllCodes()
{
    QFETCH(int, code);
    QFETCH(QByteArray, codeText);
    QFETCH(QByteArray, character);
    const CodeTableRowTexts row = CodeTableRow(static_cast<CharCode>(code));
    QCOMPARE(ToBytes(row.code), codeText);
    QCOMPARE(ToBytes(row.character), character);
}

QTEST_APPLESS_MAIN(CharacterCodesTest)

#include "CharacterCodesTest.moc"
