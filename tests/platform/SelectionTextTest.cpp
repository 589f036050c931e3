// The formats of an X11 selection's owner: which to ask for, and how each is decoded.

#include "SelectionText.h"

#include <QTest>

class SelectionTextTest : public QObject {
    Q_OBJECT

private slots:
    void decodesByFormat_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isText");
        QTest::addColumn<QString>("text");
        const QString aUmlautOUmlaut = QStringLiteral(u"\u00E4\u00F6");
        QTest::newRow("UTF8_STRING") << QByteArray("UTF8_STRING") << QByteArray("\xC3\xA4\xC3\xB6") << true
                                     << aUmlautOUmlaut;
        QTest::newRow("text/plain;charset=utf-8")
            << QByteArray("text/plain;charset=utf-8") << QByteArray("\xC3\xA4\xC3\xB6") << true << aUmlautOUmlaut;
        QTest::newRow("quoted charset, other case")
            << QByteArray("text/plain; charset=\"UTF-8\"") << QByteArray("\xC3\xA4\xC3\xB6") << true << aUmlautOUmlaut;
        QTest::newRow("STRING is Latin-1") << QByteArray("STRING") << QByteArray("\xE4\xF6") << true << aUmlautOUmlaut;
        QTest::newRow("STRING holding UTF-8 bytes stays Latin-1")
            << QByteArray("STRING") << QByteArray("\xC3\xA4") << true << QStringLiteral(u"\u00C3\u00A4");
        QTest::newRow("text/plain in UTF-8") << QByteArray("text/plain") << QByteArray("\xC3\xA4\xC3\xB6") << true
                                             << aUmlautOUmlaut;
        QTest::newRow("text/plain in Latin-1") << QByteArray("text/plain") << QByteArray("\xE4\xF6") << true
                                               << aUmlautOUmlaut;
        QTest::newRow("text/plain;charset=ISO-8859-1")
            << QByteArray("text/plain;charset=ISO-8859-1") << QByteArray("\xE4\xF6") << true << aUmlautOUmlaut;
        QTest::newRow("a character 0 is kept") << QByteArray("UTF8_STRING") << QByteArray("6\0" "5", 3) << true
                                               << QString(QStringLiteral(u"6") + QChar(u'\0') + u'5');
        QTest::newRow("INTEGER") << QByteArray("INTEGER") << QByteArray("A\0\0\0", 4) << false << QString();
        QTest::newRow("an image") << QByteArray("image/png") << QByteArray("\x89PNG") << false << QString();
        QTest::newRow("text/html") << QByteArray("text/html") << QByteArray("65") << false << QString();
        QTest::newRow("text/plainer") << QByteArray("text/plainer") << QByteArray("65") << false << QString();
        QTest::newRow("an unknown charset")
            << QByteArray("text/plain;charset=x-no-such-charset") << QByteArray("65") << false << QString();
        // TEXT's answer comes in a type of the owner's choice, which is what is decoded.
        QTest::newRow("TEXT") << QByteArray("TEXT") << QByteArray("65") << false << QString();
    }

    void decodesByFormat()
    {
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isText);
        QFETCH(QString, text);
        const std::optional<QString> decoded = DecodeSelectionText(format, bytes);
        QCOMPARE(decoded.has_value(), isText);
        if (isText)
            QCOMPARE(*decoded, text);
    }

    void compoundTextIsLeftToXlib()
    {
        QCOMPARE(EncodingOfFormat("COMPOUND_TEXT"), TSelectionEncoding::CompoundText);
        QVERIFY(!DecodeSelectionText("COMPOUND_TEXT", "65"));
    }

    // UTF-8 first, then the compound text, which holds any character, then Latin-1, then a
    // text/plain that names its charset, and last one that does not.
    void asksForTheBestTextFormatFirst()
    {
        const std::vector<QByteArray> offered{"TARGETS",     "TIMESTAMP",   "text/plain",  "STRING",
                                              "COMPOUND_TEXT", "UTF8_STRING", "image/png",
                                              "text/plain;charset=ISO-8859-1", "text/plain;charset=utf-8",
                                              "UTF8_STRING"};
        const std::vector<QByteArray> wanted{"UTF8_STRING", "text/plain;charset=utf-8", "COMPOUND_TEXT", "STRING",
                                             "text/plain;charset=ISO-8859-1", "text/plain"};
        QCOMPARE(TextFormatsByPreference(offered), wanted);
    }

    void asksAnOwnerWithoutAListForTheTextFormats()
    {
        const std::vector<QByteArray> wanted{"UTF8_STRING", "COMPOUND_TEXT", "STRING"};
        QCOMPARE(FormatsOfOwnersWithoutList(), wanted);
        QVERIFY(TextFormatsByPreference({"TARGETS", "image/png", "INTEGER"}).empty());
    }
};

QTEST_GUILESS_MAIN(SelectionTextTest)
#include "SelectionTextTest.moc"
