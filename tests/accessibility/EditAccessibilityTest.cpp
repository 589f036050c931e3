// The edit fields' text as a screen reader reads it: every boundary query ends, at every
// offset and in an empty field; the whole text is one run of attributes; and a read-only
// field holding one invisible character reads as that character's name.

#include "WidgetTestSupport.h"

#include "AnsiCodePage.h"
#include "EditAccessibility.h"

#include <QAccessible>
#include <QSignalSpy>

#include <limits>

namespace {

using Boundary = QAccessible::TextBoundaryType;
// These six kinds are what the loops below walk through. A new kind added here is checked at every
// offset of every row in everyQueryEndsAtEveryOffset, and in the empty fields of
// fieldsAreTextsWithTheirState.
const QList<Boundary> kBoundaries = {QAccessible::CharBoundary,     QAccessible::WordBoundary,
                                     QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
                                     QAccessible::LineBoundary,     QAccessible::NoBoundary};

// Ends the whole run with qFatal when the field has no text interface, instead of failing one
// test. Callers can therefore use the pointer without a check. Qt keeps the interface in its own
// cache, so nobody here deletes it.
QAccessibleTextInterface* TextOf(QWidget* field)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
    if (iface == nullptr || iface->textInterface() == nullptr)
        qFatal("no text interface for %s", qPrintable(field->objectName()));
    return iface->textInterface();
}

// The answer to one query: the text and its half-open range, so "Hallo" at 0 to 5 covers the
// offsets 0 to 4. The defaulted comparison takes in all three members, and a right text at a wrong
// place still fails.
struct Piece {
    QString text;
    int start;
    int end;
    bool operator==(const Piece&) const = default;
};

// QtTest finds this overload through the type's namespace and prints a failed comparison with it,
// for example as "Hallo" (0-5). It releases the result with delete[], which is why the copy is
// made with qstrdup.
char* toString(const Piece& piece)
{
    return qstrdup(QStringLiteral("\"%1\" (%2-%3)").arg(piece.text).arg(piece.start).arg(piece.end).toUtf8());
}

enum class Where { At, Before, After };

// Gives the three Qt queries one shape, so that a data row can name the direction as a value and a
// result can be compared in one step.
Piece Ask(QAccessibleTextInterface* text, Where where, int offset, Boundary boundary)
{
    Piece piece;
    switch (where) {
    case Where::At: piece.text = text->textAtOffset(offset, boundary, &piece.start, &piece.end); break;
    case Where::Before: piece.text = text->textBeforeOffset(offset, boundary, &piece.start, &piece.end); break;
    case Where::After: piece.text = text->textAfterOffset(offset, boundary, &piece.start, &piece.end); break;
    }
    return piece;
}

} // namespace

class EditAccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and again before each data row, so that no text,
    // selection or cursor position is carried over from the row before.
    void init() { form_ = ShowMainWindow(); }
    // Runs after a failed check too. A failing QVERIFY or QCOMPARE returns from the test function
    // at once, so closing the window at the end of a test would be skipped.
    void cleanup() { form_.reset(); }

    // Pieces of a known text, by boundary kind. At the end a character is empty and every
    // other kind gives the last piece.
    void piecesOfAText_data()
    {
        QTest::addColumn<QString>("text");
        // Direction and boundary travel through the table as plain int, which QtTest can store
        // without a metatype declaration. The test function casts them back to their enums.
        QTest::addColumn<int>("where");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("boundary");
        QTest::addColumn<QString>("piece");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // The enum class does not turn into int by itself, and a row's values must match the
        // column types exactly, hence these int constants.
        const int at = int(Where::At), before = int(Where::Before), after = int(Where::After);
        const int chr = QAccessible::CharBoundary, word = QAccessible::WordBoundary,
                  sentence = QAccessible::SentenceBoundary, line = QAccessible::LineBoundary;
        const QString hello = QStringLiteral("Hallo Welt");
        QTest::newRow("word at its start") << hello << at << 0 << word << "Hallo" << 0 << 5;
        QTest::newRow("word inside") << hello << at << 3 << word << "Hallo" << 0 << 5;
        // What lies between two words is a piece of its own. Offset 5 is the blank and gives 5 to
        // 6, not the word on either side.
        QTest::newRow("the blank between") << hello << at << 5 << word << " " << 5 << 6;
        // Offset 10 is the length of the text, behind the last character. It is still a valid
        // offset and belongs to the last word, 6 to 10.
        QTest::newRow("word at the end") << hello << at << 10 << word << "Welt" << 6 << 10;
        QTest::newRow("blanks between are one piece") << "ab   cd" << at << 3 << word << "   " << 2 << 5;
        QTest::newRow("marks between are one piece") << "ab;,.cd" << at << 3 << word << ";,." << 2 << 5;
        // Offset 8 lies in "Welt", which starts at 6. The piece before it is the blank that ends
        // there, not "Hallo".
        QTest::newRow("word before the last") << hello << before << 8 << word << " " << 5 << 6;
        // With nothing before the first piece the answer is an empty range at 0. This differs from
        // the -1 that marks an invalid offset.
        QTest::newRow("nothing before the first word") << hello << before << 2 << word << "" << 0 << 0;
        QTest::newRow("word after the first") << hello << after << 0 << word << " " << 5 << 6;
        // The counterpart at the other end: an empty range at the text's length, here 10 to 10.
        QTest::newRow("nothing after the last word") << hello << after << 7 << word << "" << 10 << 10;
        QTest::newRow("character") << hello << at << 1 << chr << "a" << 1 << 2;
        QTest::newRow("character at the end") << hello << at << 10 << chr << "" << 10 << 10;
        // For characters the piece at offset 10 is empty, so the one before it is the last real
        // character, 9 to 10.
        QTest::newRow("character before the end") << hello << before << 10 << chr << "t" << 9 << 10;
        QTest::newRow("character after") << hello << after << 0 << chr << "a" << 1 << 2;
        QTest::newRow("line") << hello << at << 4 << line << hello << 0 << 10;
        QTest::newRow("line at the end") << hello << at << 10 << line << hello << 0 << 10;
        QTest::newRow("no line before") << hello << before << 4 << line << "" << 0 << 0;
        QTest::newRow("no line after") << hello << after << 4 << line << "" << 10 << 10;
        const QString sentences = QStringLiteral("Satz eins. Satz zwei.");
        // The blank after the full stop belongs to the sentence before it: ten characters and the
        // blank make 0 to 11, and the next sentence starts at 11 without a gap.
        QTest::newRow("first sentence") << sentences << at << 3 << sentence << "Satz eins. " << 0 << 11;
        QTest::newRow("sentence at the end") << sentences << at << 21 << sentence << "Satz zwei." << 11 << 21;
        QTest::newRow("sentence before") << sentences << before << 21 << sentence << "Satz eins. " << 0 << 11;
        QTest::newRow("code at its end") << "228" << at << 3 << word << "228" << 0 << 3;
        QTest::newRow("one letter at its end") << QStringLiteral("Ä") << at << 1 << word << QStringLiteral("Ä") << 0 << 1;
        QTest::newRow("one blank at its end") << " " << at << 1 << word << " " << 0 << 1;
        QTest::newRow("one blank, sentence") << " " << at << 1 << sentence << " " << 0 << 1;
        // The first character takes two UTF-16 units, a surrogate pair, and offsets count units.
        // Its piece therefore ends at 2, and a split at 1 would leave half a character.
        const QString face = QString::fromUcs4(U"\U0001F600x");
        QTest::newRow("a character beyond the BMP is one") << face << at << 0 << chr << face.left(2) << 0 << 2;
        // The letter e and the combining accent U+0301 are two code points but one character to
        // the reader, so the piece is 0 to 2 and the exclamation mark starts the next.
        const QString accent = QStringLiteral("e\u0301!");
        QTest::newRow("a combining accent joins its letter") << accent << at << 0 << chr << accent.left(2) << 0 << 2;
        QTest::newRow("empty text") << "" << at << 0 << word << "" << 0 << 0;
        // The last valid offset is 10, the length. One further gives no text and -1 for both ends.
        QTest::newRow("offset beyond the end") << hello << at << 11 << word << "" << -1 << -1;
        QTest::newRow("negative offset") << hello << before << -1 << chr << "" << -1 << -1;
    }
    void piecesOfAText()
    {
        QFETCH(QString, text);
        QFETCH(int, where);
        QFETCH(int, offset);
        QFETCH(int, boundary);
        QFETCH(QString, piece);
        QFETCH(int, start);
        QFETCH(int, end);
        form_->EdtCinZCode->setText(text);
        // The extra brackets around Piece keep the preprocessor from splitting the macro's
        // arguments at the commas inside the braces.
        QCOMPARE(Ask(TextOf(form_->EdtCinZCode), Where(where), offset, Boundary(boundary)),
                 (Piece{piece, start, end}));
    }

    // At every offset from 0 to the end of each text and for each kind, the piece at the
    // offset holds it, the piece before ends where it starts and the piece after starts
    // where it ends. Any query that loops hangs this test.
    void everyQueryEndsAtEveryOffset_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("one letter") << "A";
        QTest::newRow("umlaut") << QStringLiteral("Ä");
        QTest::newRow("blank") << " ";
        QTest::newRow("code") << "228";
        QTest::newRow("blanks only") << "   ";
        QTest::newRow("words and marks") << "a, b;  c... d!? e";
        QTest::newRow("sentences") << "Eins. Zwei? Drei!";
        // The literal is split before the c because a hexadecimal escape takes every hexadecimal
        // digit that follows; written together it would be one character, 0x01c.
        QTest::newRow("tab and controls") << QStringLiteral("a\tb\x01" "c");
        QTest::newRow("surrogate pairs") << QString::fromUcs4(U"\U0001F600 \U0001F601\U0001F602");
        // The first two units form a valid pair. The low surrogate after them and the high one at
        // the very end stand alone, so a search for a boundary meets broken text in the middle and
        // at the end.
        QTest::newRow("lone surrogates") << QString(QChar(0xD800)) + QChar(0xDC00) + QChar(0xDC00) + QChar(0xD800);
        QTest::newRow("combining marks") << QStringLiteral("e\u0301\u0301 a\u0308");
        QTest::newRow("hexadecimal code") << "$FF";
    }
    void everyQueryEndsAtEveryOffset()
    {
        QFETCH(QString, text);
        form_->EdtCinZCode->setText(text);
        QAccessibleTextInterface* iface = TextOf(form_->EdtCinZCode);
        const int length = iface->characterCount();
        // The count is in UTF-16 units, like QString's size. The offsets of the interface can
        // therefore be used directly in text.mid below.
        QCOMPARE(length, text.size());
        for (Boundary boundary : kBoundaries) {
            // The end itself is included, since a cursor can stand there. For the empty text this
            // still leaves one round, at offset 0.
            for (int offset = 0; offset <= length; ++offset) {
                const Piece at = Ask(iface, Where::At, offset, boundary);
                const Piece before = Ask(iface, Where::Before, offset, boundary);
                const Piece after = Ask(iface, Where::After, offset, boundary);
                const auto context = qPrintable(QStringLiteral("offset %1, boundary %2").arg(offset).arg(int(boundary)));
                // The range is checked before it is used to cut the expected text out of the
                // original in the next step.
                QVERIFY2(0 <= at.start && at.start <= at.end && at.end <= length, context);
                QCOMPARE(at.text, text.mid(at.start, at.end - at.start));
                // Three cases. Inside the text the piece must contain the offset. At the end a
                // character, or any kind in an empty text, is an empty piece there. Otherwise the
                // last piece is given: for "A" at offset 1 a word is 0 to 1, but a character is 1
                // to 1.
                if (offset < length)
                    QVERIFY2(at.start <= offset && offset < at.end, context);
                else if (boundary == QAccessible::CharBoundary || length == 0)
                    QVERIFY2(at.start == length && at.end == length, context);
                else
                    QVERIFY2(at.end == length && at.start < length, context);
                // The pieces before and at the offset must touch. Where nothing comes before, the
                // piece is the empty one at 0.
                QVERIFY2(before.end == at.start || (at.start == 0 && before.start == 0 && before.end == 0), context);
                // The same on the other side: the next piece starts where this one ends, and
                // behind the last piece the start stays at the text's length.
                QVERIFY2(after.start == at.end || (at.end == length && after.start == length), context);
                QCOMPARE(before.text, text.mid(before.start, before.end - before.start));
                QCOMPARE(after.text, text.mid(after.start, after.end - after.start));
            }
            // One step outside on either side must be refused for each kind and direction, with -1
            // for both ends, so that a caller can tell it from an empty piece inside the text.
            for (int outside : {-1, length + 1}) {
                QCOMPARE(Ask(iface, Where::At, outside, boundary), (Piece{{}, -1, -1}));
                QCOMPARE(Ask(iface, Where::Before, outside, boundary), (Piece{{}, -1, -1}));
                QCOMPARE(Ask(iface, Where::After, outside, boundary), (Piece{{}, -1, -1}));
            }
        }
    }

    // A pasted text of a million characters: a query looks only near its offset.
    void queriesInAHugeTextAnswer()
    {
        // Four characters 250000 times make exactly 1000000, and each "abc" starts at a multiple
        // of four. The expected offsets below follow from that.
        const QString huge = QStringLiteral("abc ").repeated(250000);
        form_->EdtCinZCode->setText(huge);
        QAccessibleTextInterface* iface = TextOf(form_->EdtCinZCode);
        QCOMPARE(iface->characterCount(), 1000000);
        // The text ends in a blank, so the last piece at the very end is that blank and not the
        // word before it.
        QCOMPARE(Ask(iface, Where::At, 1000000, QAccessible::WordBoundary), (Piece{" ", 999999, 1000000}));
        // 500001 is one past 500000, a multiple of four, so it lies on the b of a word that runs
        // from 500000 to 500003.
        QCOMPARE(Ask(iface, Where::At, 500001, QAccessible::WordBoundary), (Piece{"abc", 500000, 500003}));
        QCOMPARE(Ask(iface, Where::Before, 500001, QAccessible::CharBoundary), (Piece{"a", 500000, 500001}));
        QVERIFY(iface->characterRect(0).isEmpty()); // far from the cursor at the end, out of view
    }

    // The code after a conversion is one run however many digits it has.
    void theResultIsOneRunOfAttributes_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("code");
        QTest::newRow("capital umlaut") << QStringLiteral("Ä") << "196";
        QTest::newRow("small umlaut") << QStringLiteral("ä") << "228";
        QTest::newRow("letter") << "A" << "65";
    }
    void theResultIsOneRunOfAttributes()
    {
        QFETCH(QString, character);
        QFETCH(QString, code);
        // Takes the path a user takes: the character is typed and the button converts it. The code
        // then stands in the read-only field whose attributes are read.
        Type(form_->EdtZinCZeichen, character);
        form_->BitBtnZinCUmwandeln->click();
        QAccessibleTextInterface* iface = TextOf(form_->EdtZinCCode);
        QCOMPARE(iface->text(0, iface->characterCount()), code);
        QString first;
        // The offset behind the last digit is asked too, and must report the same run as the
        // digits.
        for (int offset = 0; offset <= code.size(); ++offset) {
            // -2 is neither an offset nor the -1 of a refused query, so a call that leaves start
            // or end unwritten is noticed.
            int start = -2;
            int end = -2;
            const QString attributes = iface->attributes(offset, &start, &end);
            QCOMPARE(start, 0);
            QCOMPARE(end, code.size());
            QVERIFY(attributes.contains(QStringLiteral("font-family:")));
            QVERIFY(attributes.contains(QStringLiteral("font-weight:400;")));
            if (offset == 0)
                first = attributes;
            QCOMPARE(attributes, first);
        }
        // Every pair is name:value;, as the bridge splits them.
        QMap<QString, QString> said;
        // The string ends in a semicolon, and splitting leaves an empty part after it, which is
        // skipped here.
        for (const QString& pair : first.split(u';', Qt::SkipEmptyParts)) {
            // A second colon inside a value would make the pair ambiguous to a reader that splits
            // at colons.
            QCOMPARE(pair.count(u':'), 1);
            said.insert(pair.section(u':', 0, 0), pair.section(u':', 1));
        }
        // The fields' font, Arial of 13 pixels, regular; black text on the white of a text
        // field, which a read-only field keeps.
        const QMap<QString, QString> wanted = {
            {"font-family", "Arial"},      {"font-size", "9.75pt"},        {"font-weight", "400"},
            {"font-style", "normal"},      {"color", "rgb(0,0,0)"},        {"background-color", "rgb(255,255,255)"},
        };
        // The whole map is compared, so an additional attribute fails as well as a missing or
        // different one. The size follows from 13 pixels at 96 to the inch: 13 * 72 / 96 = 9.75
        // points.
        QCOMPARE(said, wanted);
    }

    void fieldsAreTextsWithTheirState_data()
    {
        // The rows hold object names, which findChild looks up in the window. Renaming a field
        // there means changing its row here.
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("character to convert") << "EdtZinCZeichen" << false;
        QTest::newRow("its code") << "EdtZinCCode" << true;
        QTest::newRow("code to convert") << "EdtCinZCode" << false;
        QTest::newRow("its character") << "EdtCinZZeichen" << true;
    }
    void fieldsAreTextsWithTheirState()
    {
        QFETCH(QString, field);
        QFETCH(bool, readOnly);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(form_->findChild<QWidget*>(field));
        QCOMPARE(iface->role(), QAccessible::EditableText);
        // The state's flags are bit-fields of an integer type. The cast gives QCOMPARE two
        // operands of the same type.
        QCOMPARE(bool(iface->state().readOnly), readOnly);
        QCOMPARE(bool(iface->state().editable), !readOnly);
        QVERIFY(iface->state().selectableText);
        // Read-only fields have this interface too. That it changes nothing in them is checked in
        // editingThroughTheInterface.
        QVERIFY(iface->editableTextInterface() != nullptr);
        // An empty field answers every kind at its only offset.
        for (Boundary boundary : kBoundaries)
            QCOMPARE(Ask(iface->textInterface(), Where::At, 0, boundary), (Piece{{}, 0, 0}));
        int start = -2;
        int end = -2;
        iface->textInterface()->attributes(0, &start, &end);
        // An empty field still reports a run, the empty one from 0 to 0, in place of the -2 set
        // above.
        QCOMPARE(std::pair(start, end), std::pair(0, 0));
    }

    // A read-only field takes nothing from a screen reader; an editable one takes plain
    // text within its limit, as if typed.
    void editingThroughTheInterface()
    {
        QAccessibleInterface* result = QAccessible::queryAccessibleInterface(form_->EdtZinCCode);
        result->editableTextInterface()->insertText(0, QStringLiteral("12"));
        result->setText(QAccessible::Value, QStringLiteral("12"));
        QCOMPARE(form_->EdtZinCCode->text(), QString());

        QAccessibleInterface* character = QAccessible::queryAccessibleInterface(form_->EdtZinCZeichen);
        character->editableTextInterface()->insertText(0, QStringLiteral("<b>x</b>"));
        QCOMPARE(form_->EdtZinCZeichen->text(), QStringLiteral("<")); // its limit is one
        // Full: nothing is put in and taken out again, so nothing changes at all.
        const QSignalSpy changes(form_->EdtZinCZeichen, &QLineEdit::textChanged);
        character->editableTextInterface()->insertText(1, QStringLiteral("B"));
        QCOMPARE(form_->EdtZinCZeichen->text(), QStringLiteral("<"));
        QCOMPARE(changes.count(), 0);

        QAccessibleInterface* code = QAccessible::queryAccessibleInterface(form_->EdtCinZCode);
        code->editableTextInterface()->insertText(0, QStringLiteral("%s"));
        code->editableTextInterface()->replaceText(0, 1, QStringLiteral("6"));
        code->editableTextInterface()->insertText(99, QStringLiteral("5"));
        QCOMPARE(form_->EdtCinZCode->text(), QStringLiteral("6s5"));
        code->editableTextInterface()->deleteText(1, 2);
        QCOMPARE(form_->EdtCinZCode->text(), QStringLiteral("65"));
    }

    // Offsets at either end of the integer range stand for the field's ends, in either
    // order; a text that goes on after a NUL ends there, as a text written into a field.
    void editsAtAnyOffset_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        constexpr int max = std::numeric_limits<int>::max();
        constexpr int min = std::numeric_limits<int>::min();
        // The negative end is moved up to 0, which makes the range empty, and nothing is deleted.
        QTest::newRow("delete to a negative end") << 0 << -(1 << 30) << QString() << "6512";
        QTest::newRow("delete everything") << min << max << QString() << "";
        // The larger offset comes first. The two are put in order, so this deletes as much as the
        // row above.
        QTest::newRow("delete everything, backwards") << max << min << QString() << "";
        QTest::newRow("delete past the end") << 2 << 100000000 << QString() << "65";
        QTest::newRow("insert before the start") << min << min << QStringLiteral("ab") << "ab6512";
        QTest::newRow("insert past the end") << max << max << QStringLiteral("ab") << "6512ab";
        // The text is cut at its first NUL: of 1003 characters just "ab" goes in at offset 2, and
        // the c behind the NULs is dropped.
        QTest::newRow("insert up to a NUL") << 2 << 2 << QStringLiteral("ab") + QString(1000, QChar(u'\0')) + u'c'
                                            << "65ab12";
        // A text that starts with a NUL counts as empty, so the replacement only removes the first
        // two digits.
        QTest::newRow("replace by a NUL") << 0 << 2 << QString(3, QChar(u'\0')) << "12";
    }
    void editsAtAnyOffset()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, text);
        QFETCH(QString, result);
        form_->EdtCinZCode->setText(QStringLiteral("6512"));
        // One call covers all the rows: an empty text makes it a deletion, and equal offsets make
        // it an insertion.
        QAccessible::queryAccessibleInterface(form_->EdtCinZCode)->editableTextInterface()->replaceText(start, end, text);
        QCOMPARE(form_->EdtCinZCode->text(), result);
    }

    void cursorAndSelection()
    {
        form_->EdtCinZCode->setText(QStringLiteral("12345"));
        QAccessibleTextInterface* iface = TextOf(form_->EdtCinZCode);
        iface->setSelection(0, 1, 3);
        QCOMPARE(form_->EdtCinZCode->selectedText(), QStringLiteral("23"));
        QCOMPARE(iface->selectionCount(), 1);
        int start = -1;
        int end = -1;
        iface->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(1, 3));
        iface->removeSelection(0);
        QCOMPARE(iface->selectionCount(), 0);
        iface->setSelection(0, 1, 3);
        // The field has one selection, with index 0. Any other index must leave it alone, as the
        // count after this shows.
        iface->removeSelection(1); // there is no second one
        QCOMPARE(iface->selectionCount(), 1);
        iface->removeSelection(0);
        iface->setCursorPosition(4);
        QCOMPARE(iface->cursorPosition(), 4);
        // A position behind the end is moved to the end, here 5, and not refused.
        iface->setCursorPosition(99);
        QCOMPARE(form_->EdtCinZCode->cursorPosition(), 5);
        QCOMPARE(iface->text(1, 99), QStringLiteral("2345"));
        // Reading does not swap reversed offsets as editing does; it gives an empty text. An end
        // of -1, in the next check, stands for the end of the text.
        QCOMPARE(iface->text(3, 1), QString());
        QCOMPARE(iface->text(2, -1), QStringLiteral("345"));
    }

    // Each character's place as drawn: a point in its left part finds it again.
    void charactersAreWhereTheFieldDrawsThem()
    {
        form_->EdtCinZCode->setText(QStringLiteral("12345"));
        form_->EdtCinZCode->setCursorPosition(2);
        QAccessibleTextInterface* iface = TextOf(form_->EdtCinZCode);
        // The interface answers in screen coordinates, so the field's rectangle is mapped to the
        // screen before the two are compared.
        const QRect field(form_->EdtCinZCode->mapToGlobal(QPoint(0, 0)), form_->EdtCinZCode->size());
        int lastLeft = -1;
        for (int offset = 0; offset < 5; ++offset) {
            const QRect place = iface->characterRect(offset);
            QVERIFY(!place.isEmpty());
            QVERIFY(field.contains(place.center()));
            QVERIFY(place.left() > lastLeft);
            lastLeft = place.left();
            // The point lies a quarter of the width inside the character. Even if the field rounds
            // to the nearer edge, that is the left one, and the answer is this offset and not the
            // next.
            QCOMPARE(iface->offsetAtPoint(QPoint(place.left() + place.width() / 4, place.center().y())), offset);
        }
        // Offset 5 is a valid cursor position but has no character, so its rectangle is empty,
        // like that of an invalid offset.
        QVERIFY(iface->characterRect(5).isEmpty());
        QVERIFY(iface->characterRect(-1).isEmpty());
        QCOMPARE(iface->offsetAtPoint(field.bottomRight() + QPoint(5, 5)), -1);
    }

    // The character field after a conversion: what it shows does not change, but a
    // character drawn as a blank or a box reads as its name.
    void invisibleResultsReadAsTheirName_data()
    {
        // Three texts per row: the code typed, what the field then holds, and what the screen
        // reader is told. The last two differ just for characters that cannot be seen.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("tab") << "9" << "\t" << "HT";
        QTest::newRow("escape") << "27" << "\x1b" << "ESC";
        QTest::newRow("unit separator") << "31" << "\x1f" << "US";
        QTest::newRow("blank") << "32" << " " << "Leerzeichen";
        QTest::newRow("delete") << "127" << "\x7f" << "DEL";
        QTest::newRow("unassigned") << "129" << QString(QChar(0x81)) << "nicht belegt";
        // The dollar sign marks a hexadecimal code: $9D is 157.
        QTest::newRow("unassigned, hexadecimal") << "$9D" << QString(QChar(0x9D)) << "nicht belegt";
        QTest::newRow("no-break space") << "160" << QString(QChar(0xA0)) << QStringLiteral("geschütztes Leerzeichen");
        QTest::newRow("soft hyphen") << "173" << QString(QChar(0xAD)) << "bedingter Trennstrich";
        QTest::newRow("letter stays") << "65" << "A" << "A";
        QTest::newRow("euro sign stays") << "128" << QStringLiteral("€") << QStringLiteral("€");
        QTest::newRow("code 0 leaves the field empty") << "0" << "" << "";
    }
    void invisibleResultsReadAsTheirName()
    {
        QFETCH(QString, code);
        QFETCH(QString, shown);
        QFETCH(QString, spoken);
        Type(form_->EdtCinZCode, code);
        form_->BitBtnCinZUmwandeln->click();
        QCOMPARE(form_->EdtCinZZeichen->text(), shown);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(form_->EdtCinZZeichen);
        QCOMPARE(iface->text(QAccessible::Value), spoken);
        QAccessibleTextInterface* text = iface->textInterface();
        // Offsets count in the spoken name and not in the field's own text. For a blank the field
        // holds one character, but the interface counts the eleven of "Leerzeichen".
        QCOMPARE(text->characterCount(), spoken.size());
        QCOMPARE(text->text(0, text->characterCount()), spoken);
        QCOMPARE(Ask(text, Where::At, 0, QAccessible::LineBoundary), (Piece{spoken, 0, int(spoken.size())}));
        // Every letter of the name is where the one character is drawn, and a point after
        // the character is after the whole name.
        if (!shown.isEmpty()) {
            const QRect drawn = text->characterRect(0);
            QVERIFY(!drawn.isEmpty());
            for (int offset = 1; offset < spoken.size(); ++offset)
                QCOMPARE(text->characterRect(offset), drawn);
            QCOMPARE(text->offsetAtPoint(QPoint(drawn.left() + 1, drawn.center().y())), 0);
            const QRect field(form_->EdtCinZZeichen->mapToGlobal(QPoint(0, 0)), form_->EdtCinZZeichen->size());
            // Makes sure that the point used next, four pixels inside the field's right edge,
            // really lies behind the character.
            QVERIFY(drawn.right() < field.right() - 4);
            QCOMPARE(text->offsetAtPoint(QPoint(field.right() - 4, drawn.center().y())), int(spoken.size()));
        }
        // Tab into the field selects all that it shows, and so all that is said.
        form_->EdtCinZZeichen->selectAll();
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        // The selection is translated as well: one selected blank in the field is reported as 0 to
        // 11, the whole name. An empty field gives 0 to 0.
        QCOMPARE(std::pair(start, end), std::pair(0, shown.isEmpty() ? 0 : int(spoken.size())));
        // A typed blank in the editable field stays a blank for the cursor's sake.
        Type(form_->EdtZinCZeichen, " ");
        QCOMPARE(QAccessible::queryAccessibleInterface(form_->EdtZinCZeichen)->text(QAccessible::Value), " ");
    }

    // The names, held against the list the screen reader is to say.
    void namesOfInvisibleCharacters()
    {
        // The position in the list is the character's code, so the order must not change.
        const char* const controls[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT", "LF",
                                        "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                        "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
        for (int code = 0; code < 32; ++code)
            QCOMPARE(InvisibleCharacterName(QChar(code)), QString::fromLatin1(controls[code]));
        QCOMPARE(InvisibleCharacterName(QChar(0x7F)), QStringLiteral("DEL"));
        int named = 0;
        for (int code = 0x20; code <= 0xFF; ++code) {
            if (code == 0x7F)
                continue;
            // The byte goes through the code page first, because the names belong to characters
            // and not to bytes: 128, for example, becomes the euro sign and has no name.
            const ByteText byte(1, static_cast<char>(code));
            named += InvisibleCharacterName(AnsiToQString(byte)[0]).isEmpty() ? 0 : 1;
        }
        // Of 41 names, 33 were checked above: the 32 control characters and DEL. The other eight
        // belong to the codes listed here, and a name given to one more character changes the
        // count.
        QCOMPARE(named, 41 - 33); // 32, 129, 141, 143, 144, 157, 160, 173
        QCOMPARE(InvisibleCharacterName(QChar(u'A')), QString());
        QCOMPARE(InvisibleCharacterName(QChar(0x20AC)), QString());
        QCOMPARE(InvisibleCharacterName(QChar(0x0082)), QString()); // no byte of the code page
    }

private:
    std::unique_ptr<TForm1> form_;
};

KERBOLAN_WIDGET_TEST_MAIN(EditAccessibilityTest)
#include "EditAccessibilityTest.moc"
