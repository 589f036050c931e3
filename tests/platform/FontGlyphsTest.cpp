// Each byte's glyph as the font's own character map gives it, held against Qt's reading
// of the same map: for every printable character of the code page that the font has.

#include "AnsiCodePage.h"
#include "FontGlyphs.h"

#include <QGuiApplication>
#include <QTest>

namespace {

QRawFont RawFont(const QString& family)
{
    QFont font(family);
    font.setPixelSize(15);
    font.setStyleStrategy(QFont::NoFontMerging);
    return QRawFont::fromFont(font);
}

QString CharacterOf(int byte)
{
    return AnsiToQString(ByteText(1, static_cast<char>(byte)));
}

// Printable: no control character, whether of the code page's own or one of the five
// bytes it leaves unassigned.
bool IsPrintable(int byte)
{
    return CharacterOf(byte).at(0).category() != QChar::Other_Control;
}

} // namespace

class FontGlyphsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Arial is answered by its metric twin, a font with a format-4 map only.
        QVERIFY2(RawFont(QStringLiteral("Arial")).familyName() == QStringLiteral("Liberation Sans"),
                 qPrintable(RawFont(QStringLiteral("Arial")).familyName()));
        QVERIFY(RawFont(QStringLiteral("DejaVu Sans")).familyName() == QStringLiteral("DejaVu Sans"));
    }

    void everyPrintableByte_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("Liberation Sans") << "Arial";
        QTest::newRow("DejaVu Sans") << "DejaVu Sans";
    }

    void everyPrintableByte()
    {
        QFETCH(QString, family);
        const QRawFont font = RawFont(family);
        const TAnsiGlyphs glyphs = AnsiGlyphsOf(font);
        int checked = 0;
        for (int byte = 0; byte < 256; ++byte) {
            const QString character = CharacterOf(byte);
            if (!IsPrintable(byte) || !font.supportsCharacter(character.at(0)))
                continue;
            const quint32 expected = font.glyphIndexesForString(character).value(0);
            const QString where = QStringLiteral("byte %1").arg(byte, 2, 16, QLatin1Char('0'));
            QVERIFY2(glyphs[static_cast<std::size_t>(byte)] != 0, qPrintable(where));
            QVERIFY2(glyphs[static_cast<std::size_t>(byte)] == expected, qPrintable(where));
            ++checked;
        }
        // Both fonts have every printable character of the code page.
        QCOMPARE(checked, 256 - 32 - 1 - 5);
    }

    // Bytes at the ends of the ranges in which fonts map characters.
    void edgeBytes_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("byte");
        for (const QString& family : {QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")}) {
            const QByteArray name = family.toLatin1();
            QTest::addRow("%s: blank", name.constData()) << family << 0x20;
            QTest::addRow("%s: A", name.constData()) << family << 0x41;
            QTest::addRow("%s: ~", name.constData()) << family << 0x7E;
            QTest::addRow("%s: euro", name.constData()) << family << 0x80;
            QTest::addRow("%s: no-break space", name.constData()) << family << 0xA0;
            QTest::addRow("%s: y diaeresis", name.constData()) << family << 0xFF;
        }
    }

    void edgeBytes()
    {
        QFETCH(QString, family);
        QFETCH(int, byte);
        const QRawFont font = RawFont(family);
        const quint32 glyph = AnsiGlyphsOf(font)[static_cast<std::size_t>(byte)];
        QVERIFY(glyph != 0);
        QCOMPARE(glyph, font.glyphIndexesForString(CharacterOf(byte)).value(0));
    }
};

QTEST_MAIN(FontGlyphsTest)
#include "FontGlyphsTest.moc"
