// The keyboard of the main window: the tab order, accelerators, Enter and Esc, and what
// each edit field lets the user type.

#include "WidgetTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>

namespace {

// Sends synthetic keys, clicks and clipboard pastes to a freshly shown main window, then checks
// the focus, the field texts, the clicked buttons and whether the window is still open. Controls
// are addressed by object name, so a data row can choose its target as text and the focus can be
// compared with the same text. Where a key may open a message box, it is sent inside
// CaptureMessageBoxes, which counts the boxes and closes them. The list below holds the eleven tab
// stops in order; both tab walks and the Esc test rely on it, and the memo is not among them.
const QStringList kTabOrder = {"EdtZinCZeichen", "BitBtnZinCUmwandeln", "EdtZinCCode", "EdtCinZCode",
                               "BitBtnCinZUmwandeln", "EdtCinZZeichen", "BitBtnListungAuflisten",
                               "StrGridListung", "BitBtnAbbrechen", "BitBtnInformation", "BitBtnSchliessen"};

// With no focus widget the name is empty, so a lost focus appears as a failed comparison and not
// as a null dereference.
QString FocusName()
{
    QWidget* focus = QApplication::focusWidget();
    return focus == nullptr ? QString() : focus->objectName();
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around every test and every data row, so a test may close the
    // window, fill fields or replace OnClick without affecting the next one.
    void init() { form_ = ShowMainWindow(); }
    void cleanup() { form_.reset(); }

    void firstFocusIsTheCharacterField() { QCOMPARE(FocusName(), QStringLiteral("EdtZinCZeichen")); }

    void tabWalksTheOrderAndWrapsAround()
    {
        QStringList visited;
        for (int i = 0; i < kTabOrder.size(); ++i) {
            // The name is read before Tab is pressed, so the first entry is the initial focus.
            // Eleven presses then have to lead from the first stop through the last and back to
            // the first.
            visited << FocusName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, kTabOrder);
        QCOMPARE(FocusName(), kTabOrder.front());
    }

    void shiftTabWalksItBackwards()
    {
        QStringList visited;
        for (int i = 0; i < kTabOrder.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            // Here the name is read after the key and put in front. The first press wraps from
            // EdtZinCZeichen to BitBtnSchliessen, the eleventh returns to EdtZinCZeichen, and the
            // list ends up in forward order.
            visited.prepend(FocusName());
        }
        QCOMPARE(visited, kTabOrder);
    }

    void tabLeavesTheMemoForTheNextButton()
    {
        // Tab never reaches the memo, so the mouse has to put the focus there. The click goes to
        // the viewport, the child widget that receives a scroll area's mouse events.
        QTest::mouseClick(form_->MemBeschreibung->viewport(), Qt::LeftButton);
        QCOMPARE(FocusName(), QStringLiteral("MemBeschreibung"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(FocusName(), QStringLiteral("BitBtnAbbrechen"));
    }

    void tabIntoAFieldSelectsItsText()
    {
        form_->EdtCinZCode->SetText("123");
        form_->BitBtnZinCUmwandeln->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // EdtZinCCode
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // EdtCinZCode
        QCOMPARE(form_->EdtCinZCode->selectedText(), QStringLiteral("123"));
        Type(form_->EdtCinZCode, "7");
        QCOMPARE(form_->EdtCinZCode->WholeText(), QStringLiteral("7"));
    }

    void accelerators_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("clicks");
        const int none = Qt::NoModifier;
        const int alt = Qt::AltModifier;
        const int shift = Qt::ShiftModifier;
        // The focused control decides what a bare letter means: edit fields and the memo keep it
        // as input, buttons and the table treat it as an accelerator. Shift makes no difference,
        // Alt works in the fields too, and Ctrl+A is no accelerator.
        QTest::newRow("Alt+A in an edit field") << "EdtCinZCode" << int(Qt::Key_A) << alt << true;
        QTest::newRow("Alt+Shift+A in an edit field") << "EdtCinZCode" << int(Qt::Key_A) << (alt | shift) << true;
        QTest::newRow("A alone in an edit field") << "EdtCinZCode" << int(Qt::Key_A) << none << false;
        QTest::newRow("A alone on a button") << "BitBtnZinCUmwandeln" << int(Qt::Key_A) << none << true;
        QTest::newRow("Shift+A on a button") << "BitBtnInformation" << int(Qt::Key_A) << shift << true;
        QTest::newRow("A alone on the table") << "StrGridListung" << int(Qt::Key_A) << none << true;
        QTest::newRow("Alt+A on the table") << "StrGridListung" << int(Qt::Key_A) << alt << true;
        QTest::newRow("A alone in the memo") << "MemBeschreibung" << int(Qt::Key_A) << none << false;
        QTest::newRow("Ctrl+A on a button") << "BitBtnSchliessen" << int(Qt::Key_A) << int(Qt::ControlModifier)
                                            << false;
        QTest::newRow("another letter on a button") << "BitBtnZinCUmwandeln" << int(Qt::Key_B) << none << false;
    }

    // Alt+A, or A alone on a button or the table, clicks "&Abbrechen" without moving the focus.
    void accelerators()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, clicks);
        form_->EdtCinZCode->SetText("12");
        form_->EdtZinCCode->SetText("65");
        auto* target = form_->findChild<QWidget*>(focus);
        target->setFocus();
        QSignalSpy clicked(form_->BitBtnAbbrechen, &QAbstractButton::clicked);
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicked.count(), clicks ? 1 : 0);
        QCOMPARE(form_->EdtZinCCode->WholeText().isEmpty(), clicks);
        QCOMPARE(FocusName(), focus);
    }

    void letterAloneGoesToTheEditField()
    {
        form_->EdtCinZCode->setFocus();
        const CapturedBox box = CaptureMessageBoxes([&] { Type(form_->EdtCinZCode, "SiA"); });
        QCOMPARE(box.count, 0);
        QCOMPARE(form_->EdtCinZCode->WholeText(), QStringLiteral("SiA"));
        QVERIFY(form_->isVisible());
    }

    void altIOpensTheInformationFromAnEditField()
    {
        form_->EdtZinCZeichen->setFocus();
        const CapturedBox box = CaptureMessageBoxes(
            [&] { QTest::keyClick(form_->EdtZinCZeichen, Qt::Key_I, Qt::AltModifier); });
        QCOMPARE(box.count, 1);
        QCOMPARE(box.title, QStringLiteral("Informationen"));
        QVERIFY(form_->EdtZinCZeichen->WholeText().isEmpty());
    }

    // The window's keys are its own: in the information box an accelerator of the main
    // window clicks nothing.
    void acceleratorsStayOutOfTheInformationBox()
    {
        form_->EdtCinZCode->SetText("12");
        form_->EdtZinCZeichen->setFocus();
        const CapturedBox box = CaptureMessageBoxes(
            [&] { QTest::keyClick(form_->EdtZinCZeichen, Qt::Key_I, Qt::AltModifier); }, Qt::Key_Return,
            [](QMessageBox& shown) {
                QWidget* focus = shown.focusWidget() != nullptr ? shown.focusWidget() : &shown;
                QTest::keyClick(focus, Qt::Key_A, Qt::AltModifier);
                QTest::keyClick(focus, Qt::Key_A);
            });
        QCOMPARE(box.count, 1);
        QCOMPARE(form_->EdtCinZCode->WholeText(), QStringLiteral("12"));
        QVERIFY(form_->isVisible());
    }

    void altSClosesFromAnEditFieldWithoutTheHandler()
    {
        bool handlerRan = false;
        // The marker replaces the bound handler. The window has to close while the marker stays
        // false, so closing does not depend on OnClick.
        form_->BitBtnSchliessen->OnClick = [&](TObject*) { handlerRan = true; };
        form_->EdtCinZCode->setFocus();
        QTest::keyClick(form_->EdtCinZCode, Qt::Key_S, Qt::AltModifier);
        QVERIFY(!form_->isVisible());
        QVERIFY(!handlerRan);
    }

    void sAloneOnTheTableCloses()
    {
        form_->StrGridListung->setFocus();
        QTest::keyClick(form_->StrGridListung, Qt::Key_S);
        QVERIFY(!form_->isVisible());
    }

    void altF4Closes()
    {
        // The key is delivered to the field as an ordinary key event, with no window manager
        // involved, so the application itself has to close the window.
        QTest::keyClick(form_->EdtZinCZeichen, Qt::Key_F4, Qt::AltModifier);
        QVERIFY(!form_->isVisible());
    }

    // Return and the keypad's Enter alike: each clicks the focused button and nothing else;
    // in an edit field or on the table neither clicks any button.
    void enterClicksOnlyTheFocusedButton_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("clicksFocus");
        // Qt reports the keypad's Enter as Key_Enter with KeypadModifier and the main key as
        // Key_Return, so each needs rows of its own.
        const int keypad = Qt::KeypadModifier;
        const int none = Qt::NoModifier;
        QTest::newRow("Return in an edit field") << "EdtZinCZeichen" << int(Qt::Key_Return) << none << false;
        QTest::newRow("keypad Enter in an edit field") << "EdtZinCZeichen" << int(Qt::Key_Enter) << keypad << false;
        QTest::newRow("Return in a read-only field") << "EdtZinCCode" << int(Qt::Key_Return) << none << false;
        QTest::newRow("Return on the table") << "StrGridListung" << int(Qt::Key_Return) << none << false;
        QTest::newRow("keypad Enter on the table") << "StrGridListung" << int(Qt::Key_Enter) << keypad << false;
        QTest::newRow("Return on a button") << "BitBtnZinCUmwandeln" << int(Qt::Key_Return) << none << true;
        QTest::newRow("keypad Enter on a button") << "BitBtnZinCUmwandeln" << int(Qt::Key_Enter) << keypad << true;
        QTest::newRow("keypad Enter on Auflisten") << "BitBtnListungAuflisten" << int(Qt::Key_Enter) << keypad << true;
        QTest::newRow("Ctrl+Return on a button") << "BitBtnZinCUmwandeln" << int(Qt::Key_Return)
                                                 << int(Qt::ControlModifier) << false;
    }

    void enterClicksOnlyTheFocusedButton()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, clicksFocus);
        Type(form_->EdtZinCZeichen, "A");
        auto* target = form_->findChild<QWidget*>(focus);
        target->setFocus();
        std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies;
        for (TBitBtn* button : form_->findChildren<TBitBtn*>())
            spies.emplace_back(button->objectName(), std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked));
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        for (const auto& [name, spy] : spies)
            QVERIFY2(spy->count() == (clicksFocus && name == focus ? 1 : 0), qPrintable(name));
        QCoreApplication::processEvents();
        const bool converted = clicksFocus && focus == QStringLiteral("BitBtnZinCUmwandeln");
        QCOMPARE(form_->EdtZinCCode->WholeText(), converted ? QStringLiteral("65") : QString());
        QCOMPARE(form_->StrGridListung->Cell(0, 1).empty(), focus != QStringLiteral("BitBtnListungAuflisten"));
        QCOMPARE(FocusName(), focus);
    }

    void spaceClicksTheFocusedButton()
    {
        form_->BitBtnListungAuflisten->setFocus();
        QTest::keyClick(form_->BitBtnListungAuflisten, Qt::Key_Space);
        // Row 256 carries code 255, the last of the 256, so its text shows that the listing ran to
        // the end.
        QCOMPARE(form_->StrGridListung->Cell(0, 256), ByteText("255"));
    }

    void escapeClicksNothing()
    {
        Type(form_->EdtZinCZeichen, "A");
        form_->EdtZinCCode->SetText("65");
        for (const QString& name : kTabOrder) {
            auto* target = form_->findChild<QWidget*>(name);
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
        }
        QVERIFY(form_->isVisible());
        QCOMPARE(form_->EdtZinCCode->WholeText(), QStringLiteral("65"));
        QCOMPARE(form_->EdtZinCZeichen->WholeText(), QStringLiteral("A"));
        QVERIFY(form_->StrGridListung->Cell(0, 1).empty());
    }

    void characterFieldTakesOneCharacter()
    {
        Type(form_->EdtZinCZeichen, "AB");
        QCOMPARE(form_->EdtZinCZeichen->WholeText(), QStringLiteral("A"));

        form_->EdtZinCZeichen->clear();
        QApplication::clipboard()->setText(QStringLiteral("xyz"));
        QTest::keyClick(form_->EdtZinCZeichen, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form_->EdtZinCZeichen->WholeText(), QStringLiteral("x"));
    }

    // One character is one code point: a character outside the Basic Multilingual Plane
    // is never cut in half.
    void characterFieldTakesOneCodePoint_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("after");
        // This character is one code point but two UTF-16 units, so its QString length is 2. A
        // limit that counted units would split or refuse it.
        const QString smiley = QStringLiteral("😀");
        QTest::newRow("typed") << "" << false << false << smiley << smiley;
        QTest::newRow("pasted") << "" << false << true << smiley << smiley;
        QTest::newRow("pasted before more") << "" << false << true << smiley + "xyz" << smiley;
        QTest::newRow("pasted after one") << "" << false << true << "x" + smiley << "x";
        QTest::newRow("typed after it is refused") << smiley << false << false << "A" << smiley;
        QTest::newRow("pasted after it is refused") << smiley << false << true << QStringLiteral("ä") << smiley;
        QTest::newRow("typed over it") << smiley << true << false << QStringLiteral("ä") << QStringLiteral("ä");
        QTest::newRow("pasted over a letter") << "A" << true << true << smiley + smiley << smiley;
        QTest::newRow("typed after a letter is refused") << "A" << false << false << smiley << "A";
        // Both characters begin with the same high surrogate and differ in the low one. Comparing
        // old and new text unit by unit would find only the second half changed, yet the character
        // must be replaced whole.
        QTest::newRow("pasted over it, sharing its first half")
            << smiley << true << true << QStringLiteral("😁x") << QStringLiteral("😁");
    }

    void characterFieldTakesOneCodePoint()
    {
        QFETCH(QString, before);
        QFETCH(bool, selectAll);
        QFETCH(bool, paste);
        QFETCH(QString, input);
        QFETCH(QString, after);
        TEdit* field = form_->EdtZinCZeichen;
        field->setText(before);
        field->setFocus();
        if (selectAll)
            field->selectAll();
        else
            field->end(false);
        if (paste) {
            QApplication::clipboard()->setText(input);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else {
            Type(field, input);
        }
        QCOMPARE(field->WholeText(), after);
    }

    // The limit bounds what the user types, not what the program writes: a longer text
    // written stays whole, and the user can take from it but not add to it.
    void characterFieldLimitsTheUserNotTheProgram()
    {
        TEdit* field = form_->EdtZinCZeichen;
        field->SetText("abc");
        QCOMPARE(field->WholeText(), QStringLiteral("abc"));
        field->setFocus();
        field->end(false);
        Type(field, "d");
        QCOMPARE(field->WholeText(), QStringLiteral("abc"));
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->WholeText(), QStringLiteral("ab"));
        field->selectAll();
        Type(field, "xy");
        QCOMPARE(field->WholeText(), QStringLiteral("x"));
    }

    // A cursor or a selection placed in UTF-16 units, as a screen reader places them, never
    // lies between the halves of a character: an edit there takes the character whole.
    void positionsBetweenHalvesTakeTheWholeCharacter_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("after");
        const QString smiley = QStringLiteral("😀");
        // In "a😀b" the units are a at 0, the two halves at 1 and 2, and b at 3, so position 2 lies
        // inside the character. The cursor moves on to 3, and x lands before b.
        QTest::newRow("cursor inside") << 2 << 0 << "a" + smiley + "xb";
        QTest::newRow("selection ending inside") << 0 << 2 << QStringLiteral("xb");
        // Units 2 to 4 are selected; the start moves back to 1, so the whole character and b are
        // replaced and "ax" remains.
        QTest::newRow("selection starting inside") << 2 << 2 << QStringLiteral("ax");
        // A negative length selects backwards, from 2 to 0. The end inside the character widens to
        // 3, giving the same "xb" as the forward selection.
        QTest::newRow("selection backwards from inside") << 2 << -2 << QStringLiteral("xb");
    }

    void positionsBetweenHalvesTakeTheWholeCharacter()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, after);
        TEdit* field = form_->EdtCinZCode;
        field->setText(QStringLiteral("a😀b"));
        field->setFocus();
        if (length == 0)
            field->setCursorPosition(start);
        else
            field->setSelection(start, length);
        Type(field, "x");
        QCOMPARE(field->WholeText(), after);
    }

    // Where each character of a field is drawn, as a screen reader or a magnifier is told:
    // one after the other, each as wide as the character, over its ink.
    void characterRectsLieOverTheirCharacters()
    {
        TEdit* field = form_->EdtCinZCode;
        Type(field, "WiW");
        const QFontMetrics metrics(field->font());
        const QImage shown = field->grab().toImage();
        const QRgb background = shown.pixel(field->CharacterRect(0).left() - 1, field->height() / 2);
        for (int offset = 0; offset < 3; ++offset) {
            const QRect rect = field->CharacterRect(offset);
            QCOMPARE(rect.width(), metrics.horizontalAdvance(field->WholeText().at(offset)));
            if (offset > 0)
                QCOMPARE(rect.left(), field->CharacterRect(offset - 1).right() + 1);
            bool ink = false;
            for (int y = rect.top(); y <= rect.bottom() && !ink; ++y)
                for (int x = rect.left(); x <= rect.right() && !ink; ++x)
                    ink = shown.pixel(x, y) != background;
            QVERIFY2(ink, qPrintable(QString::number(offset)));
        }
        QVERIFY(field->CharacterRect(3).isEmpty());
    }

    // Delete takes the whole character after the cursor: a character outside the Basic
    // Multilingual Plane (two units), also of a script Qt cannot shape, and a letter with its
    // combining mark; never half of one.
    void deleteTakesTheWholeCharacter_data()
    {
        QTest::addColumn<QString>("character");
        QTest::newRow("Tamil Supplement U+11FE0") << QString::fromUcs4(U"\U00011FE0");
        QTest::newRow("emoji U+1F600") << QString::fromUcs4(U"\U0001F600");
        QTest::newRow("U+10000 with a combining acute") << QString::fromUcs4(U"\U00010000\u0301");
    }
    void deleteTakesTheWholeCharacter()
    {
        QFETCH(QString, character);
        TEdit* field = form_->EdtCinZCode;
        field->setFocus();
        field->setText(character + u'x');
        field->setCursorPosition(0);
        QTest::keyClick(field, Qt::Key_Delete);
        QCOMPARE(field->WholeText(), QStringLiteral("x"));
        // One step back brings the character back whole.
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->WholeText(), character + u'x');
    }

    void codeFieldTakesAnyText()
    {
        const QString typed = QStringLiteral("  $-x 12.0 äöü <b>%s</b>");
        Type(form_->EdtCinZCode, typed);
        QCOMPARE(form_->EdtCinZCode->WholeText(), typed);
    }

    // A long text takes typed keys in together (the cost of a relayout each would add up to
    // the square of a flood's length); what the user sees and the program reads is the same
    // as where each key goes in on its own.
    void typedKeysKeepTheirPlace_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("short text") << 10;
        QTest::newRow("long text") << 5000;
    }
    void typedKeysKeepTheirPlace()
    {
        QFETCH(int, length);
        TEdit* field = form_->EdtCinZCode;
        const QString ones(length, u'1');
        field->setFocus();
        field->setText(ones);
        QTest::keyClick(field, Qt::Key_End);
        // Keys between the typed ones come in their order; the program reads every key typed.
        Type(field, QStringLiteral("78"));
        QTest::keyClick(field, Qt::Key_Left);
        Type(field, QStringLiteral("9"));
        QCOMPARE(field->Text(), (ones + QStringLiteral("798")).toStdString());
        // A click lands after the keys typed before it, wherever it puts the cursor.
        Type(field, QStringLiteral("5"));
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() / 2, field->height() / 2));
        QCOMPARE(field->WholeText(), ones + QStringLiteral("7958"));
        // One step back takes what was typed since the click, and no more.
        QTest::keyClick(field, Qt::Key_End);
        Type(field, QStringLiteral("34"));
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->WholeText(), ones + QStringLiteral("7958"));
        // A key typed ahead goes in once the keys at hand are dispatched.
        Type(field, QStringLiteral("6"));
        QTRY_COMPARE(field->WholeText(), ones + QStringLiteral("79586"));
    }

    void readOnlyFieldsRefuseChangesButCopy()
    {
        form_->EdtZinCCode->SetText("65");
        form_->EdtZinCCode->setFocus(Qt::TabFocusReason);
        QApplication::clipboard()->setText(QStringLiteral("9"));
        Type(form_->EdtZinCCode, "1");
        QTest::keyClick(form_->EdtZinCCode, Qt::Key_Backspace);
        QTest::keyClick(form_->EdtZinCCode, Qt::Key_Delete);
        QTest::keyClick(form_->EdtZinCCode, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form_->EdtZinCCode->WholeText(), QStringLiteral("65"));

        QTest::keyClick(form_->EdtZinCCode, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form_->EdtZinCCode, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("65"));
    }

private:
    std::unique_ptr<TForm1> form_;
};

KERBOLAN_WIDGET_TEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
