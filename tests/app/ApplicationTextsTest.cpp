// The application title made of the program file, the error-box text, and the
// information text's bytes.

#include "Application.h"
#include "ApplicationTitle.h"
#include "ErrorBoxText.h"
#include "InformationText.h"
#include "ProgramFile.h"

#include <QTest>

#include <algorithm>

// Lets QtTest store ByteText in its data columns. It has to stand outside any namespace and before
// the first addColumn that uses the type.
Q_DECLARE_METATYPE(ByteText)

class ApplicationTextsTest : public QObject {
    Q_OBJECT

private slots:
    void title_data()
    {
        QTest::addColumn<ByteText>("path");
        QTest::addColumn<ByteText>("title");
        // The folder and everything from the first full stop go, the first letter stays as it is,
        // and the rest becomes lower case.
        QTest::newRow("RuziRidav.exe") << ByteText("/opt/RuziRidav.exe") << ByteText("Ruziridav");
        QTest::newRow("first full stop cuts") << ByteText("/opt/RuziRidav.V2.exe") << ByteText("Ruziridav");
        QTest::newRow("ABC.EXE") << ByteText("/x/ABC.EXE") << ByteText("Abc");
        QTest::newRow("first letter never raised") << ByteText("/x/werkzeug.exe") << ByteText("werkzeug");
        QTest::newRow("MEIN_WERKZEUG1.EXE") << ByteText("/x/MEIN_WERKZEUG1.EXE") << ByteText("Mein_werkzeug1");
        QTest::newRow("renamed copy") << ByteText("/tmp/t/RuziRidav.V2") << ByteText("Ruziridav");
        QTest::newRow("no full stop") << ByteText("/usr/bin/kerbolan") << ByteText("kerbolan");
        // Lower case follows Windows-1252 and not ASCII: 0x8A becomes 0x9A and 0x9F becomes 0xFF.
        // The first 0xC4 stays a capital while the later one becomes 0xE4, and the multiplication
        // sign 0xD7 has no lower case.
        QTest::newRow("umlauts and Windows-1252 capitals") << ByteText("/x/\xC4\xD6\xDC\xC4\x8A\x9F\xD7.bin")
                                                           << ByteText("\xC4\xF6\xFC\xE4\x9A\xFF\xD7");
        QTest::newRow("a backslash is part of the name") << ByteText("/x/A\\B.exe") << ByteText("A\\b");
        // The folder is removed before the search for a full stop; in the other order the name
        // would be cut inside "/Some.Dir".
        QTest::newRow("only the last slash counts") << ByteText("/Some.Dir/Prog") << ByteText("Prog");
        QTest::newRow("no folder") << ByteText("TOOL") << ByteText("Tool");
        QTest::newRow("two letters") << ByteText("/x/AB.EXE") << ByteText("Ab");
        QTest::newRow("one letter") << ByteText("/x/Q.EXE") << ByteText("Q");
        QTest::newRow("a name that is all extension") << ByteText("/x/.hidden") << ByteText();
    }

    void title()
    {
        QFETCH(ByteText, path);
        QFETCH(ByteText, title);
        QCOMPARE(ApplicationTitle(path), title);
    }

    // The program file's name as the system gives it: bytes, read as UTF-8.
    void titleOfAFileNamesBytes_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<ByteText>("title");
        // 0xC4 opens a two-byte sequence that B cannot continue, so it alone becomes a question
        // mark and B is kept. The literal is split because the escape would otherwise take B and C
        // as further digits.
        QTest::newRow("not UTF-8: 0xC4 then BC") << QByteArray("/x/\xC4" "BC") << ByteText("?bc");
        QTest::newRow("not UTF-8 after the first") << QByteArray("/x/K\xFF\xFE.bin") << ByteText("K??");
        QTest::newRow("UTF-8 umlaut") << QByteArray("/x/\xC3\x84RGER.bin") << ByteText("\xC4rger");
        QTest::newRow("UTF-8 euro sign") << QByteArray("/x/\xE2\x82\xACuro") << ByteText("\x80uro");
        // One question mark stands for each character, not for each byte: the three bytes of the
        // first and the four of the second give two in all.
        QTest::newRow("outside the code page") << QByteArray("/x/\xE6\x97\xA5\xF0\x9F\x98\x80") << ByteText("??");
        QTest::newRow(".hidden") << QByteArray("/x/.hidden") << ByteText();
        QTest::newRow("plain") << QByteArray("/usr/bin/kerbolan") << ByteText("kerbolan");
    }

    void titleOfAFileNamesBytes()
    {
        QFETCH(QByteArray, path);
        QFETCH(ByteText, title);
        // Two steps, as the bytes must first be turned into the code page's text before the title
        // rules can apply to it.
        QCOMPARE(ApplicationTitle(FileNameText(path.toStdString())), title);
    }

    // The running program's own file, as the system reports it: this test's executable.
    void titleOfTheRunningProgram()
    {
        const ByteText path = ProgramFilePath();
        // Searching backwards from position 0 can match just there, so this asks whether the path
        // starts with a slash.
        QVERIFY(path.rfind('/', 0) == 0);
        // Must come before the next check: with a shorter path the subtraction there would wrap
        // around, since sizes are unsigned.
        QVERIFY(path.size() > std::string("/app_texts").size());
        // Ties the test to the name of its own executable. If the build target is renamed, the
        // name must change here too.
        QCOMPARE(path.substr(path.size() - std::string("/app_texts").size()), ByteText("/app_texts"));
        QCOMPARE(ApplicationTitle(path), ByteText("app_texts"));
    }

    void titleKeepsAtMost255Characters()
    {
        const ByteText longName(400, 'A');
        const ByteText title = ApplicationTitle("/tmp/" + longName);
        QCOMPARE(title.size(), std::size_t{255});
        // The cut keeps the beginning: the capital and 254 lowered letters make 255.
        QCOMPARE(title, "A" + ByteText(254, 'a'));
    }

    void errorBoxText_data()
    {
        QTest::addColumn<ByteText>("message");
        QTest::addColumn<ByteText>("shown");
        QTest::newRow("letter gains one") << ByteText("Fehler") << ByteText("Fehler.");
        QTest::newRow("digit gains one") << ByteText("Code 1") << ByteText("Code 1.");
        QTest::newRow("umlaut gains one") << ByteText("gr\xFC\xDF") << ByteText("gr\xFC\xDF.");
        QTest::newRow("question mark gains one") << ByteText("Wie?") << ByteText("Wie?.");
        QTest::newRow("colon gains one") << ByteText("Pfad:") << ByteText("Pfad:.");
        // The rows show where the line runs: a last character from the blank (0x20) to the full
        // stop (0x2E) adds nothing, while the slash (0x2F) and the higher codes here gain a full
        // stop, even the colon and the question mark.
        QTest::newRow("slash gains one") << ByteText("a/") << ByteText("a/.");
        QTest::newRow("full stop stays") << ByteText("Fertig.") << ByteText("Fertig.");
        QTest::newRow("exclamation mark stays") << ByteText("Achtung!") << ByteText("Achtung!");
        QTest::newRow("parenthesis stays") << ByteText("(x)") << ByteText("(x)");
        QTest::newRow("blank stays") << ByteText("Ende ") << ByteText("Ende ");
        QTest::newRow("quote stays") << ByteText("'abc'") << ByteText("'abc'");
        QTest::newRow("comma stays") << ByteText("a,") << ByteText("a,");
        QTest::newRow("minus stays") << ByteText("a-") << ByteText("a-");
        // There is no last character to look at, and no lone full stop is shown.
        QTest::newRow("empty stays empty") << ByteText() << ByteText();
        QTest::newRow("the conversion error") << ByteText("'abc' ist kein g\xFCltiger Integerwert")
                                              << ByteText("'abc' ist kein g\xFCltiger Integerwert.");
    }

    void errorBoxText()
    {
        QFETCH(ByteText, message);
        QFETCH(ByteText, shown);
        QCOMPARE(ErrorBoxText(message), shown);
    }

    void informationTextBytes()
    {
        const ByteText& text = InformationText();
        // Ten breaks make eleven lines. They are single carriage returns, so a line feed anywhere
        // would be a different kind of break.
        QCOMPARE(std::count(text.begin(), text.end(), '\r'), 10);
        QCOMPARE(std::count(text.begin(), text.end(), '\n'), 0);
        // Without a break at the end, the ten breaks all separate lines and none adds an empty
        // twelfth.
        QVERIFY(text.back() != '\r');
        QVERIFY(text.rfind("Kerbolan (V1.1)\r", 0) == 0);
        // The umlaut is one Windows-1252 byte here; a source text saved as UTF-8 would have two
        // and would not be found.
        QVERIFY(text.find("f\xFCr jeden") != ByteText::npos);
        QVERIFY(text.find("unver\xE4ndert") != ByteText::npos);
        // The leading carriage return makes sure that the contact stands at the start of a line.
        QVERIFY(text.find("\rKontakt: kontakt@kerbolan.example") != ByteText::npos);
        // Lines 4, 6 and 10 are empty.
        QVERIFY(text.find("Zeichen.\r\rAutor:") != ByteText::npos);
        QVERIFY(text.find("2026\r\rDieses") != ByteText::npos);
        QVERIFY(text.find("gestattet.\r\rKontakt") != ByteText::npos);
    }
};

// The generated main creates no application object, so the functions tested here have to work
// without one.
QTEST_APPLESS_MAIN(ApplicationTextsTest)
#include "ApplicationTextsTest.moc"
