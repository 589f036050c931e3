// A long text in the code field, driven by the keys, the mouse and a screen reader's calls as
// a user would: what the field shows as the cursor goes to the start, the end and far inside,
// a selection of the whole text and what copy, typing, Backspace and undo do with it, the word
// moves across a word longer than what the field shows at once, and the accessible text at
// offsets far from the cursor. The texts are built here, so that a wrong offset shows as the
// wrong word.

#include "AddressSpaceLimit.h"
#include "WidgetTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>

namespace {

// "w0000000 w0000001 w0000002 …": every word names its place, nine units a word.
QString NumberedWords(int count)
{
    QString text;
    text.reserve(count * 9);
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("w%1 ").arg(i, 7, 10, QChar(u'0'));
    return text;
}

constexpr int kWords = 200'000; // 1.8 M units

// What Qt's own field holds: the stretch of the text it lays out and shows.
QString Shown(TEdit* field)
{
    return field->QLineEdit::text();
}

// The word Qt's field shows at its cursor.
QString WordAtCursor(TEdit* field)
{
    const QString shown = Shown(field);
    const int at = field->QLineEdit::cursorPosition();
    const qsizetype start = shown.lastIndexOf(u'w', at);
    return shown.mid(start, 8);
}

} // namespace

class LongTextTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        form_ = ShowMainWindow();
        field_ = form_->EdtCinZCode;
        field_->setFocus();
        QApplication::clipboard()->clear();
    }
    void cleanup() { form_.reset(); }

    void theFieldShowsWhereTheCursorIs()
    {
        const QString text = NumberedWords(kWords);
        field_->setText(text);
        QCOMPARE(field_->WholeText(), text);
        QVERIFY2(Shown(field_).size() <= 4096, qPrintable(QString::number(Shown(field_).size())));
        // At the end, the end of the text.
        QVERIFY(Shown(field_).endsWith(QStringLiteral("w0199999 ")));
        QCOMPARE(field_->WholeCursor(), 1'800'000);
        QTest::keyClick(field_, Qt::Key_Home);
        QCOMPARE(field_->WholeCursor(), 0);
        QVERIFY(Shown(field_).startsWith(QStringLiteral("w0000000 w0000001")));
        // Far inside: word by word over several stretches, each word where it belongs.
        for (int i = 0; i < 1000; ++i)
            QTest::keyClick(field_, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(field_->WholeCursor(), 9000);
        QCOMPARE(WordAtCursor(field_), QStringLiteral("w0001000"));
        // Back by characters across the stretch's start.
        for (int i = 0; i < 9 * 400; ++i)
            QTest::keyClick(field_, Qt::Key_Left);
        QCOMPARE(field_->WholeCursor(), 5400);
        QCOMPARE(WordAtCursor(field_), QStringLiteral("w0000600"));
        QTest::keyClick(field_, Qt::Key_End);
        QCOMPARE(field_->WholeCursor(), 1'800'000);
        QVERIFY(Shown(field_).endsWith(QStringLiteral("w0199999 ")));
        // The program reads the whole text.
        QCOMPARE(field_->Text().size(), std::size_t{1'800'000});
    }

    // The view moves with the cursor as in a short text, also where the field lays out
    // another stretch: by one character a key at its edge, never by a jump.
    void theViewFollowsTheCursorSmoothly_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("right") << int(Qt::Key_Right);
        QTest::newRow("left") << int(Qt::Key_Left);
    }
    void theViewFollowsTheCursorSmoothly()
    {
        QFETCH(int, key);
        field_->setText(NumberedWords(kWords));
        QTest::keyClick(field_, key == Qt::Key_Right ? Qt::Key_Home : Qt::Key_End);
        const auto leftmostShown = [this] {
            const QRect inside = field_->contentsRect();
            return field_->WholeOffsetAt(QPoint(inside.left() + 3, inside.center().y()));
        };
        field_->grab(); // the view is placed as the field is painted
        int before = leftmostShown();
        for (int i = 0; i < 6000; ++i) {
            QTest::keyClick(field_, Qt::Key(key));
            field_->grab();
            const int now = leftmostShown();
            const int moved = key == Qt::Key_Right ? now - before : before - now;
            QVERIFY2(moved >= 0 && moved <= 2, qPrintable(QStringLiteral("key %1: the view moved from %2 to %3")
                                                              .arg(i).arg(before).arg(now)));
            before = now;
        }
    }

    // Typing, Backspace and Delete far inside go to their place in the whole text, and one
    // step back takes back what was typed since the cursor last moved.
    void editsFarInsideReachTheText()
    {
        const QString text = NumberedWords(kWords);
        field_->setText(text);
        QTest::keyClick(field_, Qt::Key_Home);
        for (int i = 0; i < 5000; ++i)
            QTest::keyClick(field_, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(field_->WholeCursor(), 45000);
        Type(field_, QStringLiteral("abc"));
        QTest::keyClick(field_, Qt::Key_Backspace);
        QTest::keyClick(field_, Qt::Key_Delete);
        QString expected = text;
        expected.replace(45000, 1, QStringLiteral("ab"));
        QCOMPARE(field_->WholeText().mid(44990, 20), expected.mid(44990, 20));
        QCOMPARE(field_->WholeText(), expected);
        // Back: the Delete, the Backspace, the typing.
        QTest::keyClick(field_, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(field_, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field_->WholeText().mid(44990, 20), (text.left(45000) + QStringLiteral("abc") + text.mid(45000)).mid(44990, 20));
        QTest::keyClick(field_, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field_->WholeText(), text);
        QCOMPARE(field_->WholeCursor(), 45000);
        // And forward again.
        QTest::keyClick(field_, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(field_->WholeText(), text.left(45000) + QStringLiteral("abc") + text.mid(45000));
    }

    // Ctrl+A takes the whole text: copied whole, replaced whole by a typed key, and back.
    void theWholeTextIsSelected()
    {
        const QString text = NumberedWords(kWords);
        field_->setText(text);
        QTest::keyClick(field_, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(field_->WholeSelectedText(), text);
        QTest::keyClick(field_, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), text);
        Type(field_, QStringLiteral("7"));
        QTRY_COMPARE(field_->WholeText(), QStringLiteral("7"));
        QTest::keyClick(field_, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field_->WholeText(), text);
        QCOMPARE(field_->WholeSelectedText(), text);
        // Shift+Home from the middle selects up to the start; Backspace removes just that.
        QTest::keyClick(field_, Qt::Key_End);
        for (int i = 0; i < 100; ++i)
            QTest::keyClick(field_, Qt::Key_Left, Qt::ControlModifier);
        QTest::keyClick(field_, Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(field_->WholeSelectedText(), text.left(1'800'000 - 900));
        QTest::keyClick(field_, Qt::Key_Backspace);
        QCOMPARE(field_->WholeText(), text.right(900));
        QVERIFY(Shown(field_).startsWith(QStringLiteral("w0199900 ")));
    }

    // Tabbing into the field selects its whole text, as it does a short one.
    void tabbingInSelectsTheWholeText()
    {
        const QString text = NumberedWords(kWords);
        field_->setText(text);
        form_->BitBtnCinZUmwandeln->setFocus();
        QTest::keyClick(form_->BitBtnCinZUmwandeln, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), field_);
        QCOMPARE(field_->WholeSelectedText(), text);
        Type(field_, QStringLiteral("9"));
        QTRY_COMPARE(field_->WholeText(), QStringLiteral("9"));
    }

    // So does a triple click.
    void aTripleClickSelectsTheWholeText()
    {
        const QString text = NumberedWords(kWords);
        field_->setText(text);
        const QPoint middle = field_->contentsRect().center();
        QTest::mouseDClick(field_, Qt::LeftButton, {}, middle);
        QTest::mouseClick(field_, Qt::LeftButton, {}, middle);
        QCOMPARE(field_->WholeSelectedText(), text);
    }

    // A word longer than the stretch: the word moves go over it whole, as over a short one.
    void wordMovesCrossTheStretch()
    {
        const QString word(100'000, u'7');
        field_->setText(QStringLiteral("a ") + word + QStringLiteral(" c"));
        QTest::keyClick(field_, Qt::Key_Home);
        QTest::keyClick(field_, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(field_->WholeCursor(), 2);
        QTest::keyClick(field_, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(field_->WholeCursor(), 100'003);
        QCOMPARE(field_->WholeSelectedText(), word + u' ');
        QCOMPARE(Shown(field_).right(3), QStringLiteral("7 c"));
        QTest::keyClick(field_, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(field_->WholeCursor(), 2);
        QCOMPARE(Shown(field_).left(3), QStringLiteral("a 7"));
    }

    // A double click selects a word longer than what the field shows, whole; an input
    // method's text replaces a selection of the whole text.
    void aDoubleClickAndAnInputMethodTakeTheWholeWord()
    {
        const QString word(100'000, u'7');
        field_->setText(QStringLiteral("a ") + word + QStringLiteral(" c"));
        QTest::keyClick(field_, Qt::Key_Home);
        for (int i = 0; i < 3000; ++i)
            QTest::keyClick(field_, Qt::Key_Right);
        field_->grab();
        QTest::mouseDClick(field_, Qt::LeftButton, {}, field_->contentsRect().center());
        QCOMPARE(field_->WholeSelectedText(), word);
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("\u00e4"));
        QCoreApplication::sendEvent(field_, &composed);
        QCOMPARE(field_->WholeText(), QStringLiteral("a \u00e4 c"));
    }

    // A screen reader reads and moves anywhere in the text, not only in what is shown.
    void aScreenReaderReachesEveryOffset()
    {
        const QString text = NumberedWords(kWords);
        field_->setText(text);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field_);
        QAccessibleTextInterface* reader = iface->textInterface();
        QCOMPARE(reader->characterCount(), 1'800'000);
        QCOMPARE(reader->text(9 * 123'456, 9 * 123'456 + 8), QStringLiteral("w0123456"));
        reader->setCursorPosition(9 * 100'000);
        QCOMPARE(field_->WholeCursor(), 900'000);
        QCOMPARE(reader->cursorPosition(), 900'000);
        QCOMPARE(WordAtCursor(field_), QStringLiteral("w0100000"));
        reader->setSelection(0, 9, 9 * 150'000);
        int start = 0;
        int end = 0;
        reader->selection(0, &start, &end);
        QCOMPARE(start, 9);
        QCOMPARE(end, 1'350'000);
        iface->editableTextInterface()->replaceText(9 * 7, 9 * 7 + 8, QStringLiteral("seven"));
        QCOMPARE(field_->WholeText().mid(54, 16), QStringLiteral("w0000006 seven w"));
        QCOMPARE(field_->WholeLength(), 1'800'000 - 3);
        // The character under the cursor is drawn inside the field.
        QVERIFY(!reader->characterRect(reader->cursorPosition()).isEmpty());
    }

    // A key typed into a text the memory could not hold once more is refused with the
    // message, and the text stays as it was. The address space is limited here to 100 MB
    // beyond what the test holds.
    void aKeyTheMemoryCannotTakeIsRefused()
    {
        if (!kAddressSpaceCanBeLimited)
            QSKIP("a sanitizer's allocator does not survive a limited address space");
        const QString text(30'000'000, u'7');
        field_->setText(text);
        CapturedBox box;
        {
            const AddressSpaceLimit limit(100 * 1024 * 1024);
            box = CaptureMessageBoxes([this] {
                Type(field_, QStringLiteral("8"));
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
            });
        }
        QCOMPARE(box.count, 1);
        QCOMPARE(box.text,
                 QStringLiteral(u"Der eingefügte Text ist zu lang: für seine 30000001 Zeichen reicht der Arbeitsspeicher nicht."));
        QCOMPARE(field_->WholeText(), text);
    }

    // "Abbrechen" empties the field; the long text is let go.
    void clearingLetsTheTextGo()
    {
        field_->setText(NumberedWords(kWords));
        QVERIFY(field_->HoldsLongText());
        QTest::mouseClick(form_->BitBtnAbbrechen, Qt::LeftButton);
        QCOMPARE(field_->WholeText(), QString());
        QVERIFY(!field_->HoldsLongText());
    }

private:
    std::unique_ptr<TForm1> form_;
    TEdit* field_ = nullptr;
};

KERBOLAN_WIDGET_TEST_MAIN(LongTextTest)

#include "LongTextTest.moc"
