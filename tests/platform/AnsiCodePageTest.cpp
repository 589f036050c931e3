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
        QTest::newRow("euro") << 0x80 << 0x20AC;
        QTest::newRow("S caron") << 0x8A << 0x0160;
        QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
        QTest::newRow("unassigned 81") << 0x81 << 0x81;
        QTest::newRow("unassigned 8D") << 0x8D << 0x8D;
        QTest::newRow("unassigned 8F") << 0x8F << 0x8F;
        QTest::newRow("unassigned 90") << 0x90 << 0x90;
        QTest::newRow("unassigned 9D") << 0x9D << 0x9D;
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
