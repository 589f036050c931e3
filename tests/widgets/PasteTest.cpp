// Pasting into the edit fields by every route a user has: Ctrl+V, Shift+Insert, the context
// menu and the middle button. A short text and a long one (10 MB, or a few hundred thousand
// characters where the route is the point) arrive whole, where the cursor is, over a
// selection; undo and redo take the paste back and bring it again; the character field keeps
// its one character; the conversions still work. Each paste asks the clipboard for its text
// once; a text ends at its first character 0; one that would make the field's text longer
// than a field takes is refused with a message. Only hang guards, no timings: how fast a
// long paste answers is a figure of the speed measurements in bench/.

#include "AddressSpaceLimit.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QMimeData>


namespace {

// A hang guard only: a long paste that takes this long has hung.
constexpr qint64 kHangMs = 60'000;

enum class Route { CtrlV, ShiftInsert, ContextMenu, MiddleButton };

const QString& TenMegabytes()
{
    static const QString text = [] {
        QString digits(10'000'000, QChar(u'7'));
        // Marks at both ends and in the middle show that nothing was cut or shifted.
        digits[0] = u'1';
        digits[digits.size() / 2] = u'5';
        digits[digits.size() - 1] = u'9';
        return digits;
    }();
    return text;
}

QString Long()
{
    // Well above what a field keeps as single undo steps, well below a second to lay out.
    return QString(300'000, QChar(u'4')) + QStringLiteral("end");
}

// The context menu's entry of that caption, triggered; false when it is disabled.
bool TriggerMenuEntry(TEdit* field, const QString& caption)
{
    const QPoint at = field->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
    QApplication::sendEvent(field, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr)
        return false;
    QAction* entry = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().section(u'\t', 0, 0) == caption && action->isEnabled())
            entry = action;
    // A box the entry opens closes the menu, and Qt 6.8 deletes it with its actions then.
    const QPointer<QMenu> open = menu;
    if (entry != nullptr)
        entry->trigger();
    if (open)
        open->close();
    return entry != nullptr;
}

// Pastes by the route; the middle button where the field ends.
void PasteBy(Route route, TEdit* field)
{
    switch (route) {
    case Route::CtrlV:
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        break;
    case Route::ShiftInsert:
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Route::ContextMenu:
        QVERIFY(TriggerMenuEntry(field, QStringLiteral("Einf&ügen")));
        break;
    case Route::MiddleButton:
        QTest::mouseClick(field, Qt::MiddleButton, {}, QPoint(field->width() - 4, field->height() / 2));
        break;
    }
}

QClipboard::Mode ModeOf(Route route)
{
    return route == Route::MiddleButton ? QClipboard::Selection : QClipboard::Clipboard;
}

// A clipboard text that counts how often it is asked for its data, as a program that owns
// the clipboard would see the requests.
class CountingText : public QMimeData {
public:
    CountingText(QString text, int& requests) : text_(std::move(text)), requests_(requests) {}
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& format) const override { return formats().contains(format); }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        ++requests_;
        return format == QStringLiteral("text/plain") ? QVariant(text_) : QVariant();
    }

private:
    QString text_;
    int& requests_;
};

} // namespace

Q_DECLARE_METATYPE(Route)

class PasteTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        form_ = ShowMainWindow();
        QApplication::clipboard()->clear(QClipboard::Clipboard);
        if (QApplication::clipboard()->supportsSelection())
            QApplication::clipboard()->clear(QClipboard::Selection);
    }
    void cleanup() { form_.reset(); }

    // "12345" with "34" selected: the paste goes over the selection. The middle button
    // pastes where it is pressed, here behind the text, as in any X11 field.
    void arrivesWhole_data()
    {
        QTest::addColumn<Route>("route");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expectedBefore");
        QTest::addColumn<QString>("expectedAfter");
        const QString shortText = QStringLiteral("6x");
        QTest::newRow("Ctrl+V, short") << Route::CtrlV << shortText << "12" << "5";
        QTest::newRow("Ctrl+V, 10 MB") << Route::CtrlV << TenMegabytes() << "12" << "5";
        QTest::newRow("Shift+Insert, short") << Route::ShiftInsert << shortText << "12" << "5";
        QTest::newRow("Shift+Insert, long") << Route::ShiftInsert << Long() << "12" << "5";
        QTest::newRow("context menu, short") << Route::ContextMenu << shortText << "12" << "5";
        QTest::newRow("context menu, 10 MB") << Route::ContextMenu << TenMegabytes() << "12" << "5";
        QTest::newRow("middle button, short") << Route::MiddleButton << shortText << "12345" << "";
        QTest::newRow("middle button, long") << Route::MiddleButton << Long() << "12345" << "";
    }

    void arrivesWhole()
    {
        QFETCH(Route, route);
        QFETCH(QString, pasted);
        QFETCH(QString, expectedBefore);
        QFETCH(QString, expectedAfter);
        QClipboard* clipboard = QApplication::clipboard();
        if (route == Route::MiddleButton && !clipboard->supportsSelection())
            QSKIP("this platform has no selection to paste with the middle button");
        TEdit* field = form_->EdtCinZCode;
        field->setFocus();
        field->setText(QStringLiteral("12345"));
        field->setSelection(2, 2);
        clipboard->setText(pasted, route == Route::MiddleButton ? QClipboard::Selection : QClipboard::Clipboard);

        QElapsedTimer elapsed;
        elapsed.start();
        PasteBy(route, field);
        QCoreApplication::processEvents();
        QVERIFY2(elapsed.elapsed() < kHangMs, qPrintable(QString::number(elapsed.elapsed())));

        const QString expected = expectedBefore + pasted + expectedAfter;
        QCOMPARE(field->WholeText().size(), expected.size());
        QVERIFY(field->WholeText() == expected);
        QCOMPARE(field->WholeCursor(), expectedBefore.size() + pasted.size());
        QVERIFY(!field->hasSelectedText());
        QVERIFY(field->isModified());
        // Only once, and the clipboard keeps its text.
        QCOMPARE(clipboard->text(route == Route::MiddleButton ? QClipboard::Selection : QClipboard::Clipboard).size(),
                 pasted.size());
    }

    // Undo gives back the text before the paste with the selection the paste replaced; redo
    // brings the paste again. The same for a short paste, which Qt's own field handles, and a
    // long one.
    void undoAndRedo_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("short, keys") << QStringLiteral("6x") << false;
        QTest::newRow("long, keys") << Long() << false;
        QTest::newRow("short, menu") << QStringLiteral("6x") << true;
        QTest::newRow("long, menu") << Long() << true;
    }

    void undoAndRedo()
    {
        QFETCH(QString, pasted);
        QFETCH(bool, byMenu);
        TEdit* field = form_->EdtCinZCode;
        field->setFocus();
        Type(field, QStringLiteral("12345"));
        field->setSelection(2, 2);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(field->WholeText() == QStringLiteral("12") + pasted + QStringLiteral("5"));

        if (byMenu)
            QVERIFY(TriggerMenuEntry(field, QStringLiteral("&Rückgängig")));
        else
            QTest::keySequence(field, QKeySequence::Undo);
        QCOMPARE(field->WholeText(), QStringLiteral("12345"));
        QCOMPARE(field->WholeSelectedText(), QStringLiteral("34"));

        if (byMenu)
            QVERIFY(TriggerMenuEntry(field, QStringLiteral("Wieder&herstellen")));
        else
            // The desktop's own redo key: Ctrl+Y on one, Ctrl+Shift+Z on another.
            QTest::keySequence(field, QKeySequence::Redo);
        QVERIFY(field->WholeText() == QStringLiteral("12") + pasted + QStringLiteral("5"));
        QCOMPARE(field->WholeCursor(), 2 + pasted.size());

        // The typing before the paste is undone as before it.
        QTest::keySequence(field, QKeySequence::Undo);
        QTest::keySequence(field, QKeySequence::Undo);
        QVERIFY2(field->WholeText().size() < 6, qPrintable(field->WholeText().left(20)));
    }

    // A paste where the cursor stands, with no selection, is a step of its own between the
    // typing before and after it, as in Qt's own field.
    void pasteIsAStepOfItsOwn()
    {
        TEdit* field = form_->EdtCinZCode;
        field->setFocus();
        Type(field, QStringLiteral("12"));
        QApplication::clipboard()->setText(QStringLiteral("34"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        Type(field, QStringLiteral("5"));
        QCOMPARE(field->WholeText(), QStringLiteral("12345"));
        QTest::keySequence(field, QKeySequence::Undo);
        QCOMPARE(field->WholeText(), QStringLiteral("1234"));
        QTest::keySequence(field, QKeySequence::Undo);
        QCOMPARE(field->WholeText(), QStringLiteral("12"));
        QTest::keySequence(field, QKeySequence::Redo);
        QCOMPARE(field->WholeText(), QStringLiteral("1234"));
    }

    // Each paste asks the clipboard's owner for its text once, whatever the route and length.
    void asksForTheTextOnce_data()
    {
        QTest::addColumn<Route>("route");
        QTest::addColumn<QString>("pasted");
        QTest::newRow("Ctrl+V, short") << Route::CtrlV << QStringLiteral("65");
        QTest::newRow("Ctrl+V, long") << Route::CtrlV << Long();
        QTest::newRow("Shift+Insert, short") << Route::ShiftInsert << QStringLiteral("65");
        QTest::newRow("context menu, short") << Route::ContextMenu << QStringLiteral("65");
        QTest::newRow("context menu, long") << Route::ContextMenu << Long();
        QTest::newRow("middle button, short") << Route::MiddleButton << QStringLiteral("65");
    }

    void asksForTheTextOnce()
    {
        QFETCH(Route, route);
        QFETCH(QString, pasted);
        QClipboard* clipboard = QApplication::clipboard();
        if (route == Route::MiddleButton && !clipboard->supportsSelection())
            QSKIP("this platform has no selection to paste with the middle button");
        TEdit* field = form_->EdtCinZCode;
        field->setFocus();
        int requests = 0;
        clipboard->setMimeData(new CountingText(pasted, requests), ModeOf(route));
        PasteBy(route, field);
        QVERIFY(field->WholeText() == pasted);
        QCOMPARE(requests, 1);
    }

    // A pasted or typed text ends at its first character 0, as a text written into a field
    // does: the field shows what is converted. "65" converts to "A" without an error.
    void endsAtItsFirstNul_data()
    {
        QTest::addColumn<int>("route"); // a Route, or -1 for typed
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("expected");
        const int typed = -1;
        QTest::newRow("Ctrl+V") << int(Route::CtrlV) << QString() << "65";
        QTest::newRow("context menu") << int(Route::ContextMenu) << QString() << "65";
        QTest::newRow("middle button") << int(Route::MiddleButton) << QString() << "65";
        QTest::newRow("typed") << typed << QString() << "65";
        QTest::newRow("Ctrl+V after a blank") << int(Route::CtrlV) << " " << " 65";
    }

    void endsAtItsFirstNul()
    {
        QFETCH(int, route);
        QFETCH(QString, before);
        QFETCH(QString, expected);
        const QString withNul = QStringLiteral("65") + QChar(u'\0') + QStringLiteral("abc");
        QClipboard* clipboard = QApplication::clipboard();
        if (route == int(Route::MiddleButton) && !clipboard->supportsSelection())
            QSKIP("this platform has no selection to paste with the middle button");
        TEdit* field = form_->EdtCinZCode;
        field->setFocus();
        Type(field, before);
        if (route < 0) {
            // One key whose text holds the character 0, as an input method may send it.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_6, Qt::NoModifier, withNul);
            QApplication::sendEvent(field, &press);
        } else {
            clipboard->setText(withNul, ModeOf(Route(route)));
            PasteBy(Route(route), field);
        }
        QCOMPARE(field->WholeText(), expected);
        const CapturedBox box = CaptureMessageBoxes([&] { QTest::mouseClick(form_->BitBtnCinZUmwandeln, Qt::LeftButton); });
        QCOMPARE(box.count, 0);
        QCOMPARE(form_->EdtCinZZeichen->WholeText(), QStringLiteral("A"));
    }

    // A paste the memory cannot hold is refused with a message, by every route, before
    // anything changes: the field keeps its text, its selection and its undo step. The
    // address space is limited here to 300 MB beyond what the test holds; 40 M characters
    // would need more.
    void refusedWhereTheMemoryDoesNotSuffice_data()
    {
        QTest::addColumn<Route>("route");
        QTest::addColumn<bool>("selected");
        QTest::newRow("Ctrl+V") << Route::CtrlV << false;
        QTest::newRow("Ctrl+V over a selection") << Route::CtrlV << true;
        QTest::newRow("Shift+Insert") << Route::ShiftInsert << false;
        QTest::newRow("context menu") << Route::ContextMenu << false;
        QTest::newRow("middle button") << Route::MiddleButton << false;
    }

    void refusedWhereTheMemoryDoesNotSuffice()
    {
        if (!kAddressSpaceCanBeLimited)
            QSKIP("a sanitizer's allocator does not survive a limited address space");
        QFETCH(Route, route);
        QFETCH(bool, selected);
        QClipboard* clipboard = QApplication::clipboard();
        if (route == Route::MiddleButton && !clipboard->supportsSelection())
            QSKIP("this platform has no selection to paste with the middle button");
        TEdit* field = form_->EdtCinZCode;
        field->setFocus();
        Type(field, QStringLiteral("12345"));
        if (selected)
            field->setSelection(2, 2);
        clipboard->setText(QString(40'000'000, QChar(u'7')), ModeOf(route));

        CapturedBox box;
        {
            const AddressSpaceLimit limit(300 * 1024 * 1024);
            box = CaptureMessageBoxes([&] { PasteBy(route, field); });
        }
        QCOMPARE(box.count, 1);
        QCOMPARE(box.text, QStringLiteral(u"Der eingefügte Text ist zu lang: für ihn reicht der Arbeitsspeicher nicht."));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(field->WholeText(), QStringLiteral("12345"));
        QCOMPARE(field->WholeSelectedText(), selected ? QStringLiteral("34") : QString());
        if (route != Route::MiddleButton)
            QCOMPARE(field->WholeCursor(), selected ? 4 : 5);
        // The typing is still the last step to undo.
        field->deselect();
        QTest::keySequence(field, QKeySequence::Undo);
        QVERIFY2(field->WholeText().size() < 5, qPrintable(field->WholeText()));
    }

    // Typing after a long paste is one more step: undo takes back the typing, not the paste.
    void typingAfterALongPaste()
    {
        TEdit* field = form_->EdtCinZCode;
        field->setFocus();
        QApplication::clipboard()->setText(Long());
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        Type(field, QStringLiteral("1"));
        QTest::keySequence(field, QKeySequence::Undo);
        QVERIFY(field->WholeText() == Long());
    }

    // The character field keeps one character of any paste; the read-only fields take none.
    void limitsHold_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<bool>("byMenu");
        QTest::addColumn<QString>("expected");
        QTest::newRow("character field, keys") << "EdtZinCZeichen" << false << "1";
        QTest::newRow("character field, menu") << "EdtZinCZeichen" << true << "1";
        QTest::newRow("code result") << "EdtZinCCode" << false << "65";
        QTest::newRow("character result") << "EdtCinZZeichen" << false << "65";
    }

    void limitsHold()
    {
        QFETCH(QString, fieldName);
        QFETCH(bool, byMenu);
        QFETCH(QString, expected);
        auto* field = form_->findChild<TEdit*>(fieldName);
        QVERIFY(field != nullptr);
        if (field->isReadOnly())
            field->SetText("65");
        field->setFocus();
        QApplication::clipboard()->setText(TenMegabytes());
        QElapsedTimer elapsed;
        elapsed.start();
        if (byMenu)
            QVERIFY(TriggerMenuEntry(field, QStringLiteral("Einf&ügen")));
        else
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QVERIFY2(elapsed.elapsed() < kHangMs, qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(field->WholeText(), expected);
    }

    // After 10 MB pasted as a code: "Umwandeln" names the text as no integer, "&Abbrechen"
    // empties the field, and the next code converts.
    void conversionsAfterTenMegabytes()
    {
        TEdit* field = form_->EdtCinZCode;
        field->setFocus();
        QApplication::clipboard()->setText(TenMegabytes());
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->WholeText().size(), TenMegabytes().size());

        QElapsedTimer elapsed;
        elapsed.start();
        const CapturedBox box = CaptureMessageBoxes([&] { QTest::mouseClick(form_->BitBtnCinZUmwandeln, Qt::LeftButton); });
        QVERIFY2(elapsed.elapsed() < kHangMs, qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(box.count, 1);
        QVERIFY2(box.text.startsWith(QStringLiteral("'1777")), qPrintable(box.text.left(40)));
        QVERIFY2(box.text.endsWith(QStringLiteral("779' ist kein gültiger Integerwert.")), qPrintable(box.text.right(40)));

        QTest::mouseClick(form_->BitBtnAbbrechen, Qt::LeftButton);
        QCOMPARE(field->WholeText(), QString());
        Type(field, QStringLiteral("65"));
        QTest::mouseClick(form_->BitBtnCinZUmwandeln, Qt::LeftButton);
        QCOMPARE(form_->EdtCinZZeichen->WholeText(), QStringLiteral("A"));
        // The empty field has nothing left to undo into.
        field->clear();
        QTest::keySequence(field, QKeySequence::Undo);
        QVERIFY(field->WholeText().size() < 3);
    }

private:
    std::unique_ptr<TForm1> form_;
};

KERBOLAN_WIDGET_TEST_MAIN(PasteTest)
#include "PasteTest.moc"
