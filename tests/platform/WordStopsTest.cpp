// The word moves of a long text go where Qt's own field moves its cursor with Ctrl+Right and
// Ctrl+Left: from every offset of each text, against QTextLayout's own word moves.

#include "WordStops.h"

#include <QGuiApplication>
#include <QTest>
#include <QTextLayout>

class WordStopsTest : public QObject {
    Q_OBJECT

private slots:
    void asQtsFieldMoves_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("words and spaces") << QStringLiteral("abc def  ghi ");
        QTest::newRow("separators") << QStringLiteral("a,b..c -- d(e)f");
        QTest::newRow("leading and trailing space") << QStringLiteral("  x  ");
        QTest::newRow("digits and signs") << QStringLiteral("$FF -191 +7 00065");
        QTest::newRow("no-break space and tab") << QStringLiteral("a\u00a0b\tc");
        QTest::newRow("umlauts and a pair") << QStringLiteral("Ärger über 😀x y");
        QTest::newRow("all separators") << QStringLiteral(".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\ z");
        QTest::newRow("empty") << QString();
    }
    void asQtsFieldMoves()
    {
        QFETCH(QString, text);
        QTextLayout layout(text);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (int at = 0; at <= text.size(); ++at) {
            QCOMPARE(NextWordStop(text, at), layout.nextCursorPosition(at, QTextLayout::SkipWords));
            QCOMPARE(PreviousWordStop(text, at), layout.previousCursorPosition(at, QTextLayout::SkipWords));
        }
    }
};

QTEST_MAIN(WordStopsTest)

#include "WordStopsTest.moc"
