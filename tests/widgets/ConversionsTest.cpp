// Both conversions driven like a user: characters and codes typed with key events, the
// "Umwandeln" buttons clicked with the mouse, errors read off the error box.

#include "WidgetTestSupport.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QLabel>
#include <QScreen>
#include <QSet>

namespace {

// QTest::mouseClick without a position clicks the middle of the widget and runs the click handler
// before it returns. An error box opened by that handler therefore appears during this call, which
// is why tests that expect one pass the click to CaptureMessageBoxes as a lambda.
void Click(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Read from the application at the time of the check, so the tests compare the box title with the
// running program's own title and not with a copied string.
QString ApplicationTitle()
{
    return TApplication::Instance()->TitleText();
}

} // namespace

// Drives the main window's two conversions from outside: a test fills an input field, clicks the
// conversion button and reads the output field, or the error box if the input is refused. The
// later tests look into the box while it is open, to check its size, its line breaks and what
// Ctrl+C copies. The tests share only form_, which init and cleanup renew around them.
class ConversionsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function, and for data-driven ones
    // around each row. Text typed by one row is therefore gone in the next, and Type can start on
    // a fresh field.
    void init() { form_ = ShowMainWindow(); }
    void cleanup() { form_.reset(); }

    void characterToCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::newRow("A") << "A" << "65";
        QTest::newRow("a") << "a" << "97";
        QTest::newRow("digit 0") << "0" << "48";
        QTest::newRow("blank, not trimmed") << " " << "32";
        QTest::newRow("tilde") << "~" << "126";
        QTest::newRow("euro") << QStringLiteral("€") << "128";
        QTest::newRow("a umlaut") << QStringLiteral("ä") << "228";
        QTest::newRow("sharp s") << QStringLiteral("ß") << "223";
        // The code is the unsigned byte value: ÿ is byte 255, which read as a signed 8-bit number
        // would come out as -1.
        QTest::newRow("y diaeresis is never negative") << QStringLiteral("ÿ") << "255";
        // A character the code page lacks becomes a question mark, whose code is 63.
        QTest::newRow("outside the code page") << QStringLiteral("α") << "63";
        // The emoji takes two UTF-16 units in a QString, yet the expected result is a single 63,
        // not one for each unit.
        QTest::newRow("outside the Basic Multilingual Plane") << QStringLiteral("😀") << "63";
    }

    void characterToCode()
    {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        Type(form_->EdtZinCZeichen, typed);
        Click(form_->BitBtnZinCUmwandeln);
        QCOMPARE(form_->EdtZinCCode->text(), code);
        // Converting leaves the input as typed, so the second click below works on the same
        // character.
        QCOMPARE(form_->EdtZinCZeichen->text(), typed);

        // Again: the same digits, nothing added.
        Click(form_->BitBtnZinCUmwandeln);
        QCOMPARE(form_->EdtZinCCode->text(), code);
    }

    // Fills both halves of the form first, 66 giving "B" on one side and "A" giving 65 on the
    // other, so that a later click which disturbed the wrong half would show.
    void characterToCodeReplacesTheOldCodeAndTouchesNothingElse()
    {
        Type(form_->EdtCinZCode, "66");
        Click(form_->BitBtnCinZUmwandeln);
        Type(form_->EdtZinCZeichen, "A");
        Click(form_->BitBtnZinCUmwandeln);
        QCOMPARE(form_->EdtZinCCode->text(), QStringLiteral("65"));

        // Selecting the old text makes the typed "z" replace the "A" instead of joining it.
        form_->EdtZinCZeichen->selectAll();
        Type(form_->EdtZinCZeichen, "z");
        Click(form_->BitBtnZinCUmwandeln);
        QCOMPARE(form_->EdtZinCCode->text(), QStringLiteral("122"));
        QCOMPARE(form_->EdtCinZCode->text(), QStringLiteral("66"));
        QCOMPARE(form_->EdtCinZZeichen->text(), QStringLiteral("B"));
        QVERIFY(form_->StrGridListung->Cell(0, 1).empty());
    }

    // A good conversion comes first so that the code field holds 65. The refused click must leave
    // that value standing rather than clear it.
    void emptyCharacterFieldAsksForACharacter()
    {
        Type(form_->EdtZinCZeichen, "A");
        Click(form_->BitBtnZinCUmwandeln);
        QTest::keyClick(form_->EdtZinCZeichen, Qt::Key_Backspace);
        form_->EdtZinCZeichen->setFocus();

        const CapturedBox box = CaptureMessageBoxes([&] { Click(form_->BitBtnZinCUmwandeln); });
        QCOMPARE(box.count, 1);
        QCOMPARE(box.title, ApplicationTitle());
        QCOMPARE(box.text, QStringLiteral("Bitte geben Sie ein Zeichen ein."));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QStringList{"OK"});
        QCOMPARE(form_->EdtZinCCode->text(), QStringLiteral("65"));
        // Once the box has closed, the main window has to become active again before the test goes
        // on typing into it.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));

        // The tool goes on: the next click works.
        Type(form_->EdtZinCZeichen, "B");
        Click(form_->BitBtnZinCUmwandeln);
        QCOMPARE(form_->EdtZinCCode->text(), QStringLiteral("66"));
    }

    void codeToCharacter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("character");
        QTest::newRow("65") << "65" << "A";
        QTest::newRow("blank before") << " 65" << "A";
        QTest::newRow("hexadecimal") << "$41" << "A";
        // 321 is 256 + 65, so its low 8 bits are 65, the code of "A".
        QTest::newRow("low 8 bits") << "321" << "A";
        QTest::newRow("-1 is 255") << "-1" << QStringLiteral("ÿ");
        QTest::newRow("228") << "228" << QStringLiteral("ä");
        QTest::newRow("128") << "128" << QStringLiteral("€");
        QTest::newRow("unassigned byte") << "$81" << QString(QChar(0x81));
        // 256 has low 8 bits of 0, the same as the next row, and character 0 leaves the field
        // empty.
        QTest::newRow("256 empties") << "256" << "";
        QTest::newRow("0 empties") << "0" << "";
    }

    void codeToCharacter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, character);
        // The "Q" must be overwritten. Without it the rows that expect an empty field would pass
        // even if the click did nothing.
        form_->EdtCinZZeichen->SetText("Q");
        Type(form_->EdtCinZCode, typed);
        Click(form_->BitBtnCinZUmwandeln);
        QCOMPARE(form_->EdtCinZZeichen->text(), character);
        // The input is not normalised: " 65" keeps its blank and "$41" stays hexadecimal.
        QCOMPARE(form_->EdtCinZCode->text(), typed);
    }

    void codeErrors_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters") << "abc" << QStringLiteral("'abc' ist kein gültiger Integerwert.");
        QTest::newRow("empty field") << "" << QStringLiteral("'' ist kein gültiger Integerwert.");
        QTest::newRow("trailing blank") << "65 " << QStringLiteral("'65 ' ist kein gültiger Integerwert.");
        // One more than 2147483647, the largest signed 32-bit integer.
        QTest::newRow("out of range") << "2147483648" << QStringLiteral("'2147483648' ist kein gültiger Integerwert.");
        // Message box text can be taken for rich text, so this row checks that the tags reach the
        // user as plain characters.
        QTest::newRow("markup stays text") << "<b>1</b>" << QStringLiteral("'<b>1</b>' ist kein gültiger Integerwert.");
        QTest::newRow("format stays text") << "%s%n" << QStringLiteral("'%s%n' ist kein gültiger Integerwert.");
        QTest::newRow("umlaut in the text") << QStringLiteral("ä") << QStringLiteral("'ä' ist kein gültiger Integerwert.");
    }

    // After an error the character field still shows the last good conversion.
    void codeErrors()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Type(form_->EdtCinZCode, "66");
        Click(form_->BitBtnCinZUmwandeln);
        // Removes the "66", which would otherwise mix with the new text. In the "empty field" row
        // Type then has nothing to add and the field stays empty.
        form_->EdtCinZCode->clear();
        Type(form_->EdtCinZCode, typed);

        const CapturedBox box = CaptureMessageBoxes([&] { Click(form_->BitBtnCinZUmwandeln); });
        QCOMPARE(box.count, 1);
        QCOMPARE(box.text, message);
        QCOMPARE(box.title, ApplicationTitle());
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(form_->EdtCinZZeichen->text(), QStringLiteral("B"));
        QCOMPARE(form_->EdtCinZCode->text(), typed);
        // The focus is back on the clicked button.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QCOMPARE(QApplication::focusWidget(), form_->BitBtnCinZUmwandeln);
    }

    void errorBoxClosesWithEscapeAndFocusReturns()
    {
        Type(form_->EdtCinZCode, "x");
        // Space presses the button that has the focus, so this opens the box by keyboard alone,
        // and the last check expects the focus on the same button.
        form_->BitBtnCinZUmwandeln->setFocus();
        const CapturedBox byEscape = CaptureMessageBoxes(
            [&] { QTest::keyClick(form_->BitBtnCinZUmwandeln, Qt::Key_Space); }, Qt::Key_Escape);
        QCOMPARE(byEscape.count, 1);
        QVERIFY(byEscape.closedByKey);
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // wait has to come before the comparison.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QCOMPARE(QApplication::focusWidget(), form_->BitBtnCinZUmwandeln);
    }

    void aLongTextThatFitsIsShownWhole()
    {
        // The final "x" makes the text an invalid number. With 1001 characters and no blank, the
        // message has no place for a break inside the typed part.
        const QString typed = QString(1000, QChar(u'7')) + u'x';
        form_->EdtCinZCode->setText(typed);
        const CapturedBox box = CaptureMessageBoxes([&] { Click(form_->BitBtnCinZUmwandeln); });
        QCOMPARE(box.count, 1);
        QCOMPARE(box.text, u'\'' + typed + QStringLiteral("' ist kein gültiger Integerwert."));
    }

    // However long the message, the box fits the screen with its OK button in sight. The
    // whole text is shown where it fits; otherwise its start and its end around "…".
    // Ctrl+C copies the whole message either way.
    void longTextsFitTheScreen_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("whole");
        const auto repeated = [](const QString& piece, int times) { return piece.repeated(times); };
        // 40 letters and a blank, 120 times, make 4920 characters; the "that fit" row below has
        // only 8 repetitions, 328 characters.
        QTest::newRow("W words, 4920 characters") << repeated(QString(40, u'W') + u' ', 120) << false;
        QTest::newRow("words wider than a line") << repeated(QString(99, u'A') + u' ', 60) << false;
        QTest::newRow("no blank at all") << QString(5000, u'M') << false;
        QTest::newRow("W words that fit") << repeated(QString(40, u'W') + u' ', 8) << true;
    }

    void longTextsFitTheScreen()
    {
        QFETCH(QString, typed);
        QFETCH(bool, whole);
        const QString message = u'\'' + typed + QStringLiteral("' ist kein gültiger Integerwert.");
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        form_->EdtCinZCode->setText(typed);
        QRect okOnScreen;
        QString copied;
        const CapturedBox box = CaptureMessageBoxes([&] { Click(form_->BitBtnCinZUmwandeln); }, Qt::Key_Return,
                                                    [&](QMessageBox& shown) {
                                                        // value(0) gives null when the box has no button.
                                                        // okOnScreen then stays empty and the check after
                                                        // the box has closed fails, instead of the test
                                                        // crashing here.
                                                        QAbstractButton* ok = shown.buttons().value(0);
                                                        if (ok != nullptr && ok->isVisible())
                                                            okOnScreen = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
                                                        QTest::keyClick(&shown, Qt::Key_C, Qt::ControlModifier);
                                                        copied = QApplication::clipboard()->text();
                                                    });
        QCOMPARE(box.count, 1);
        QVERIFY2(screen.contains(box.geometry), qPrintable(QStringLiteral("box %1,%2 %3x%4")
                                                                .arg(box.geometry.x()).arg(box.geometry.y())
                                                                .arg(box.geometry.width()).arg(box.geometry.height())));
        QVERIFY(!okOnScreen.isEmpty() && screen.contains(okOnScreen));
        // Limits the box to half the screen's width plus 150 pixels for what surrounds the text;
        // on a screen 1920 wide that is 1110.
        QVERIFY(box.geometry.width() <= screen.width() / 2 + 150);
        if (whole) {
            QCOMPARE(box.text, message);
        } else {
            QVERIFY(box.text.contains(QChar(0x2026)));
            QVERIFY(box.text.size() < message.size());
            // The message itself contains no "…", so the first one found marks the cut. What
            // stands before it must be the message's start and what follows it the message's end.
            const qsizetype ellipsis = box.text.indexOf(QChar(0x2026));
            QVERIFY(message.startsWith(box.text.left(ellipsis)));
            QVERIFY(message.endsWith(box.text.mid(ellipsis + 1)));
            // No more was cut than needed: the box fills most of the screen's height.
            QVERIFY2(box.geometry.height() > screen.height() * 3 / 4, qPrintable(QString::number(box.geometry.height())));
        }
        // The line feeds on both sides show that the message was copied in one piece, neither
        // shortened nor carrying the box's line breaks.
        QVERIFY(copied.contains(u'\n' + message + u'\n'));
    }

    // A message of words wider than half the screen breaks between words only: each shown
    // line is whole words, as many as fit in half the screen's width. Words of three
    // lengths, so that on every screen some line's end falls inside a word.
    void wordsAreNeverSplitAtTheWrap_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("Wort") << "Wort";
        QTest::newRow("Umwandlung") << "Umwandlung";
        QTest::newRow("Ab") << "Ab";
    }

    void wordsAreNeverSplitAtTheWrap()
    {
        QFETCH(QString, word);
        // The division drops the remainder: "Wort" gives 299 / 4 = 74 repetitions plus the last
        // word, 75 words in 374 characters. The last word is added without a blank, so the closing
        // quote touches it.
        const QString typed = (word + u' ').repeated(299 / word.size()) + word;
        const QString message = u'\'' + typed + QStringLiteral("' ist kein gültiger Integerwert.");
        // The pieces a row may consist of. The quotes cling to the first and last typed word, so
        // those two forms are listed as well; half a word such as "Umwand" is not in the set and
        // fails.
        const QSet<QString> words = {u'\'' + word, word, word + u'\'', "ist", "kein", QStringLiteral("gültiger"),
                                     "Integerwert."};
        const int half = QGuiApplication::primaryScreen()->geometry().width() / 2;
        form_->EdtCinZCode->setText(typed);
        QStringList rows;
        QFont font;
        int blockWidth = 0;
        const CapturedBox box = CaptureMessageBoxes([&] { Click(form_->BitBtnCinZUmwandeln); }, Qt::Key_Return,
                                                    [&](QMessageBox& shown) {
                                                        // The box marks its line breaks with U+2028, the
                                                        // Unicode line separator, so splitting there yields
                                                        // the lines as shown. box.text is later compared
                                                        // with the message without these marks.
                                                        rows = shown.text().split(QChar(0x2028));
                                                        // The label whose text equals the box's text is the
                                                        // one that shows the message. Font and width are
                                                        // copied out here because they are needed after the
                                                        // box has closed. If no label matched, blockWidth
                                                        // would stay 0 and the last check would fail.
                                                        for (auto* label : shown.findChildren<QLabel*>())
                                                            if (label->text() == shown.text()) {
                                                                font = label->font();
                                                                blockWidth = label->contentsRect().width();
                                                            }
                                                    });
        QCOMPARE(box.count, 1);
        QCOMPARE(box.text, message);
        // Guarantees that the loop meets at least two line breaks to check.
        QVERIFY2(rows.size() > 2, qPrintable(QString::number(rows.size())));
        const QFontMetricsF metrics(font);
        qreal widest = 0;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Measured without the blank at the line's end, which does not count towards the
            // visible width.
            widest = std::max(widest, metrics.horizontalAdvance(rows[i].trimmed()));
            const QString& row = rows[i];
            const auto context = qPrintable(QStringLiteral("line %1: \"%2\"").arg(i).arg(row));
            for (const QString& piece : row.split(u' ', Qt::SkipEmptyParts))
                QVERIFY2(words.contains(piece), context);
            // The blank at a break must not move to the start of the next line. This check also
            // stops the test on an empty row before row.back() is reached.
            QVERIFY2(!row.isEmpty() && !row.front().isSpace(), context);
            QVERIFY2(metrics.horizontalAdvance(row.trimmed()) <= half, context);
            if (i + 1 == rows.size())
                break;
            // The blank stays at the end of the line it ends, and the next word would not fit.
            QVERIFY2(row.back() == u' ', context);
            // The first word of the following line. As row still ends in its blank, row + next is
            // the line as it would look with one more word, and it must be wider than half the
            // screen.
            const QString next = rows[i + 1].section(u' ', 0, 0);
            QVERIFY2(metrics.horizontalAdvance(row + next) > half, context);
        }
        // The text is as wide as its widest line, not as the half screen.
        QVERIFY2(std::abs(blockWidth - widest) <= 1, qPrintable(QStringLiteral("%1 %2").arg(blockWidth).arg(widest)));
    }

private:
    // Owns the window under test; reset() in cleanup destroys it.
    std::unique_ptr<TForm1> form_;
};

// The .moc include below is needed because a class with Q_OBJECT is defined in a .cpp file.
KERBOLAN_WIDGET_TEST_MAIN(ConversionsTest)
#include "ConversionsTest.moc"
