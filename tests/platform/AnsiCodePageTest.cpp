// Windows-1252 between ByteText and QString.

#include "AnsiCodePage.h"

#include <QTest>

// Checks the conversion between single bytes and UTF-16 text in both directions, and the
// lower-case mapping that works on the bytes directly. Qt Test runs the private slots as tests,
// and a slot whose name ends in _data fills the table for the slot of the same name, which then
// runs once for each row. The round trip shows only that the two directions undo each other; the
// table of characters pins down which character each byte stands for. No state is shared between
// the slots, so their order does not matter.
class AnsiCodePageTest : public QObject {
    Q_OBJECT

private slots:
    void everyByteSurvivesARoundTrip()
    {
        ByteText all;
        for (int byte = 0; byte < 256; ++byte)
            all.push_back(static_cast<char>(byte));
        // Byte 0 is among the 256, so a conversion that stopped at a terminator would already fail
        // the size check.
        const QString characters = AnsiToQString(all);
        QCOMPARE(characters.size(), qsizetype{256});
        QCOMPARE(QStringToAnsi(characters), all);
    }

    // Every byte. Windows-1252 as published: from 0x80 to 0x9F byte by byte, the five bytes
    // it leaves unassigned standing for the C1 control of the same value; below 0x80 it is
    // ASCII and from 0xA0 on it is ISO 8859-1, both the Unicode characters of the same value.
    void characters_data()
    {
        // Both columns are int, and each row must stream values of exactly that type, byte first.
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("character");
        for (int byte = 0x00; byte <= 0x7F; ++byte)
            QTest::addRow("ASCII 0x%02X", byte) << byte << byte;
        QTest::newRow("0x80 EURO SIGN") << 0x80 << 0x20AC;
        QTest::newRow("0x81 unassigned: C1 control") << 0x81 << 0x0081;
        QTest::newRow("0x82 SINGLE LOW-9 QUOTATION MARK") << 0x82 << 0x201A;
        QTest::newRow("0x83 LATIN SMALL LETTER F WITH HOOK") << 0x83 << 0x0192;
        QTest::newRow("0x84 DOUBLE LOW-9 QUOTATION MARK") << 0x84 << 0x201E;
        QTest::newRow("0x85 HORIZONTAL ELLIPSIS") << 0x85 << 0x2026;
        QTest::newRow("0x86 DAGGER") << 0x86 << 0x2020;
        QTest::newRow("0x87 DOUBLE DAGGER") << 0x87 << 0x2021;
        QTest::newRow("0x88 MODIFIER LETTER CIRCUMFLEX ACCENT") << 0x88 << 0x02C6;
        QTest::newRow("0x89 PER MILLE SIGN") << 0x89 << 0x2030;
        QTest::newRow("0x8A LATIN CAPITAL LETTER S WITH CARON") << 0x8A << 0x0160;
        QTest::newRow("0x8B SINGLE LEFT-POINTING ANGLE QUOTATION MARK") << 0x8B << 0x2039;
        QTest::newRow("0x8C LATIN CAPITAL LIGATURE OE") << 0x8C << 0x0152;
        QTest::newRow("0x8D unassigned: C1 control") << 0x8D << 0x008D;
        QTest::newRow("0x8E LATIN CAPITAL LETTER Z WITH CARON") << 0x8E << 0x017D;
        QTest::newRow("0x8F unassigned: C1 control") << 0x8F << 0x008F;
        QTest::newRow("0x90 unassigned: C1 control") << 0x90 << 0x0090;
        QTest::newRow("0x91 LEFT SINGLE QUOTATION MARK") << 0x91 << 0x2018;
        QTest::newRow("0x92 RIGHT SINGLE QUOTATION MARK") << 0x92 << 0x2019;
        QTest::newRow("0x93 LEFT DOUBLE QUOTATION MARK") << 0x93 << 0x201C;
        QTest::newRow("0x94 RIGHT DOUBLE QUOTATION MARK") << 0x94 << 0x201D;
        QTest::newRow("0x95 BULLET") << 0x95 << 0x2022;
        QTest::newRow("0x96 EN DASH") << 0x96 << 0x2013;
        QTest::newRow("0x97 EM DASH") << 0x97 << 0x2014;
        QTest::newRow("0x98 SMALL TILDE") << 0x98 << 0x02DC;
        QTest::newRow("0x99 TRADE MARK SIGN") << 0x99 << 0x2122;
        QTest::newRow("0x9A LATIN SMALL LETTER S WITH CARON") << 0x9A << 0x0161;
        QTest::newRow("0x9B SINGLE RIGHT-POINTING ANGLE QUOTATION MARK") << 0x9B << 0x203A;
        QTest::newRow("0x9C LATIN SMALL LIGATURE OE") << 0x9C << 0x0153;
        QTest::newRow("0x9D unassigned: C1 control") << 0x9D << 0x009D;
        QTest::newRow("0x9E LATIN SMALL LETTER Z WITH CARON") << 0x9E << 0x017E;
        QTest::newRow("0x9F LATIN CAPITAL LETTER Y WITH DIAERESIS") << 0x9F << 0x0178;
        for (int byte = 0xA0; byte <= 0xFF; ++byte)
            QTest::addRow("Latin-1 0x%02X", byte) << byte << byte;
    }

    void characters()
    {
        QFETCH(int, byte);
        QFETCH(int, character);
        const ByteText text(1, static_cast<char>(byte));
        // Each direction is compared with the table by itself, so two mistakes that cancel out in
        // a round trip still show up here.
        QCOMPARE(AnsiToQString(text), QString(QChar(character)));
        QCOMPARE(QStringToAnsi(QString(QChar(character))), text);
    }

    void charactersOutsideBecomeAQuestionMark_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("alpha") << QStringLiteral("α") << QByteArray("?");
        // Byte 0x80 is the euro sign, so U+0080 has no byte, whereas U+0081 has one because 0x81
        // is unassigned.
        QTest::newRow("C1 control not in the code page") << QString(QChar(0x80)) << QByteArray("?");
        QTest::newRow("CJK") << QStringLiteral("a漢b") << QByteArray("a?b");
        QTest::newRow("beyond the BMP is one character") << QStringLiteral("x😀y") << QByteArray("x?y");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    }

    void charactersOutsideBecomeAQuestionMark()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(QByteArray::fromStdString(QStringToAnsi(text)), bytes);
    }

    void lowerCase()
    {
        // Paired by index with the string below, so both must keep the same length. The distance
        // varies: 0xC0 to 0xE0 is 0x20, 0x8A to 0x9A is 0x10, and 0x9F goes to 0xFF.
        const ByteText upper = "AZ\xC0\xD6\xD8\xDE\x8A\x8C\x8E\x9F";
        const ByteText lower = "az\xE0\xF6\xF8\xFE\x9A\x9C\x9E\xFF";
        for (std::size_t i = 0; i < upper.size(); ++i)
            QCOMPARE(AnsiLowerCase(upper[i]), lower[i]);
        // 0xD7, the multiplication sign, lies between the capitals 0xD6 and 0xD8, so a plain range
        // shift would wrongly change it. 0xDF and 0xFF are already small letters.
        for (char unchanged : ByteText("az09_.\xD7\xDF\xFF\x80?"))
            QCOMPARE(AnsiLowerCase(unchanged), unchanged);
    }
};

// Runs the slots without creating an application object, which these conversions do not need.
QTEST_APPLESS_MAIN(AnsiCodePageTest)
#include "AnsiCodePageTest.moc"
