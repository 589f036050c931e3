// Windows-1252 between ByteText and QString.

#include "AnsiCodePage.h"

#include <QTest>

class AnsiCodePageTest : public QObject {
    Q_OBJECT

private slots:
    void everyByteSurvivesARoundTrip()
    {
        ByteText all;
        for (int byte = 0; byte < 256; ++byte)
            all.push_back(static_cast<char>(byte));
        const QString characters = AnsiToQString(all);
        QCOMPARE(characters.size(), qsizetype{256});
        QCOMPARE(QStringToAnsi(characters), all);
    }

    void characters_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("character");
        QTest::newRow("A") << 0x41 << 0x41;
        QTest::newRow("byte 0") << 0x00 << 0x00;
        QTest::newRow("DEL") << 0x7F << 0x7F;
        // Windows-1252 from 0x80 to 0x9F, byte by byte; the five bytes it leaves unassigned
        // stand for the control character of the same value.
        const int upperControlRange[32] = {
            0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // € . ‚ ƒ „ … † ‡
            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // ˆ ‰ Š ‹ Œ . Ž .
            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // . ‘ ’ “ ” • – —
            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // ˜ ™ š › œ . ž Ÿ
        };
        for (int byte = 0x80; byte <= 0x9F; ++byte)
            QTest::addRow("byte %02X", byte) << byte << upperControlRange[byte - 0x80];
        QTest::newRow("no-break space") << 0xA0 << 0xA0;
        QTest::newRow("a umlaut") << 0xE4 << 0xE4;
        QTest::newRow("sharp s") << 0xDF << 0xDF;
        QTest::newRow("y diaeresis") << 0xFF << 0xFF;
    }

    void characters()
    {
        QFETCH(int, byte);
        QFETCH(int, character);
        const ByteText text(1, static_cast<char>(byte));
        QCOMPARE(AnsiToQString(text), QString(QChar(character)));
        QCOMPARE(QStringToAnsi(QString(QChar(character))), text);
    }

    void charactersOutsideBecomeAQuestionMark_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("alpha") << QStringLiteral("α") << QByteArray("?");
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
        const ByteText upper = "AZ\xC0\xD6\xD8\xDE\x8A\x8C\x8E\x9F";
        const ByteText lower = "az\xE0\xF6\xF8\xFE\x9A\x9C\x9E\xFF";
        for (std::size_t i = 0; i < upper.size(); ++i)
            QCOMPARE(AnsiLowerCase(upper[i]), lower[i]);
        for (char unchanged : ByteText("az09_.\xD7\xDF\xFF\x80?"))
            QCOMPARE(AnsiLowerCase(unchanged), unchanged);
    }
};

QTEST_APPLESS_MAIN(AnsiCodePageTest)
#include "AnsiCodePageTest.moc"
