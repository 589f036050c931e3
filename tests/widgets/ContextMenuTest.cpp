// The edit fields' context menu: the entries of a line edit's standard menu in their order,
// with their keys, offered and enabled as a user expects, and each doing what it says.

#include "WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>

namespace {

struct ShownEntry {
    QString caption; // empty for a separator
    bool enabled;
};

// Opens the field's context menu and reads it; the menu stays open for the caller.
QMenu* OpenMenu(TEdit* field)
{
    const QPoint at = field->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
    QApplication::sendEvent(field, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QList<ShownEntry> EntriesOf(QMenu* menu)
{
    QList<ShownEntry> entries;
    for (const QAction* action : menu->actions())
        entries.append({action->isSeparator() ? QString() : action->text(), action->isEnabled()});
    return entries;
}

QString Describe(const QList<ShownEntry>& entries)
{
    QStringList parts;
    for (const ShownEntry& entry : entries)
        parts << (entry.caption.isEmpty() ? QStringLiteral("----") : entry.caption + (entry.enabled ? "" : " (aus)"));
    return parts.join(QStringLiteral(" | "));
}

} // namespace

class ContextMenuTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        form_ = ShowMainWindow();
        QApplication::clipboard()->setText(QStringLiteral("42"));
    }
    void cleanup()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        form_.reset();
    }

    // A writable field holding "abc" with "b" selected, and the read-only code field; the
    // captions are the standard ones with their keys, a disabled entry marked "(aus)".
    void entriesInOrder_data()
    {
        QTest::addColumn<bool>("readOnlyField");
        QTest::addColumn<QString>("expected");
        QTest::newRow("writable") << false
                                  << "&Undo\tCtrl+Z | &Redo\tCtrl+Y (aus) | ---- | Cu&t\tCtrl+X | &Copy\tCtrl+C | "
                                     "&Paste\tCtrl+V | Delete | ---- | Select All\tCtrl+A";
        QTest::newRow("read-only") << true << "&Copy\tCtrl+C | ---- | Select All\tCtrl+A";
    }
    void entriesInOrder()
    {
        QFETCH(bool, readOnlyField);
        QFETCH(QString, expected);
        TEdit* field = readOnlyField ? form_->EdtZinCCode : form_->EdtCinZCode;
        if (readOnlyField) {
            form_->EdtZinCZeichen->SetText("a");
            form_->BitBtnZinCUmwandeln->click();
            QCOMPARE(field->Text(), ByteText("97"));
            field->setSelection(1, 1);
        } else {
            field->setFocus();
            Type(field, QStringLiteral("abc"));
            field->setSelection(1, 1);
        }
        QMenu* menu = OpenMenu(field);
        QVERIFY(menu != nullptr);
        QCOMPARE(Describe(EntriesOf(menu)), expected);
    }

    // An empty field offers nothing to undo, copy, cut, delete or select; with the clipboard
    // empty, nothing to paste either.
    void emptyFieldDisablesWhatNeedsText()
    {
        QApplication::clipboard()->clear();
        QMenu* menu = OpenMenu(form_->EdtCinZCode);
        QVERIFY(menu != nullptr);
        QCOMPARE(Describe(EntriesOf(menu)),
                 QStringLiteral("&Undo\tCtrl+Z (aus) | &Redo\tCtrl+Y (aus) | ---- | Cu&t\tCtrl+X (aus) | "
                                "&Copy\tCtrl+C (aus) | &Paste\tCtrl+V (aus) | Delete (aus) | ---- | "
                                "Select All\tCtrl+A (aus)"));
    }

    // Each entry does what it says on "abc" with "b" selected.
    void entriesAct_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<QString>("selectedAfter");
        QTest::addColumn<QString>("clipboardAfter");
        QTest::newRow("undo") << "&Undo" << "" << "" << "42";
        QTest::newRow("cut") << "Cu&t" << "ac" << "" << "b";
        QTest::newRow("copy") << "&Copy" << "abc" << "b" << "b";
        QTest::newRow("paste") << "&Paste" << "a42c" << "" << "42";
        QTest::newRow("delete") << "Delete" << "ac" << "" << "42";
        QTest::newRow("select all") << "Select All" << "abc" << "abc" << "42";
    }
    void entriesAct()
    {
        QFETCH(QString, caption);
        QFETCH(QString, textAfter);
        QFETCH(QString, selectedAfter);
        QFETCH(QString, clipboardAfter);
        TEdit* field = form_->EdtCinZCode;
        field->setFocus();
        Type(field, QStringLiteral("abc"));
        field->setSelection(1, 1);
        QMenu* menu = OpenMenu(field);
        QVERIFY(menu != nullptr);
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().section(u'\t', 0, 0) == caption)
                chosen = action;
        QVERIFY(chosen != nullptr);
        QVERIFY(chosen->isEnabled());
        chosen->trigger();
        menu->close();
        QCOMPARE(field->text(), textAfter);
        QCOMPARE(field->selectedText(), selectedAfter);
        QCOMPARE(QApplication::clipboard()->text(), clipboardAfter);
    }

private:
    std::unique_ptr<TForm1> form_;
};

KERBOLAN_WIDGET_TEST_MAIN(ContextMenuTest)
#include "ContextMenuTest.moc"
