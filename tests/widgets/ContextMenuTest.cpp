// The context menus: the edit fields' menu with the entries of a line edit's standard menu in
// their order, with their keys, offered and enabled as a user expects, and each doing what it
// says; the memo's menu and the table's scroll-bar menu. Every caption is German, whatever
// the locale (the test runs under several).

#include "WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

namespace {

struct ShownEntry {
    QString caption; // empty for a separator
    bool enabled;
};

// Opens the context menu a widget shows for a click of the right button at its centre.
QMenu* OpenMenuOf(QWidget* widget)
{
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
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
                                  << "&Rückgängig\tStrg+Z | Wieder&herstellen\tStrg+Y (aus) | ---- | "
                                     "&Ausschneiden\tStrg+X | &Kopieren\tStrg+C | Einf&ügen\tStrg+V | Löschen | ---- | "
                                     "Alles auswählen\tStrg+A";
        QTest::newRow("read-only") << true << "&Kopieren\tStrg+C | ---- | Alles auswählen\tStrg+A";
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
        QMenu* menu = OpenMenuOf(field);
        QVERIFY(menu != nullptr);
        QCOMPARE(Describe(EntriesOf(menu)), expected);
    }

    // An empty field offers nothing to undo, copy, cut, delete or select; with the clipboard
    // empty, nothing to paste either.
    void emptyFieldDisablesWhatNeedsText()
    {
        QApplication::clipboard()->clear();
        QMenu* menu = OpenMenuOf(form_->EdtCinZCode);
        QVERIFY(menu != nullptr);
        QCOMPARE(Describe(EntriesOf(menu)),
                 QStringLiteral("&Rückgängig\tStrg+Z (aus) | Wieder&herstellen\tStrg+Y (aus) | ---- | "
                                "&Ausschneiden\tStrg+X (aus) | &Kopieren\tStrg+C (aus) | Einf&ügen\tStrg+V (aus) | "
                                "Löschen (aus) | ---- | Alles auswählen\tStrg+A (aus)"));
    }

    // Each entry does what it says on "abc" with "b" selected.
    void entriesAct_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<QString>("selectedAfter");
        QTest::addColumn<QString>("clipboardAfter");
        QTest::newRow("undo") << "&Rückgängig" << "" << "" << "42";
        QTest::newRow("cut") << "&Ausschneiden" << "ac" << "" << "b";
        QTest::newRow("copy") << "&Kopieren" << "abc" << "b" << "b";
        QTest::newRow("paste") << "Einf&ügen" << "a42c" << "" << "42";
        QTest::newRow("delete") << "Löschen" << "ac" << "" << "42";
        QTest::newRow("select all") << "Alles auswählen" << "abc" << "abc" << "42";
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
        QMenu* menu = OpenMenuOf(field);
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

    // The memo's menu: it is read-only, so copying and selecting all, copying only while
    // something is selected.
    void memoEntries_data()
    {
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing selected") << false << "&Kopieren\tStrg+C (aus) | ---- | Alles auswählen\tStrg+A";
        QTest::newRow("all selected") << true << "&Kopieren\tStrg+C | ---- | Alles auswählen\tStrg+A";
    }
    void memoEntries()
    {
        QFETCH(bool, selectAll);
        QFETCH(QString, expected);
        TMemo* memo = form_->MemBeschreibung;
        if (selectAll)
            memo->selectAll();
        QMenu* menu = OpenMenuOf(memo->viewport());
        QVERIFY(menu != nullptr);
        QCOMPARE(Describe(EntriesOf(menu)), expected);
    }

    // The table's scroll bar offers its menu of places to scroll to. Qt runs that menu
    // modally, so it is read while it is open.
    void tableScrollBarEntries()
    {
        QScrollBar* bar = form_->StrGridListung->verticalScrollBar();
        QVERIFY(bar->isVisible());
        QString shown;
        QTimer::singleShot(0, bar, [&shown] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                shown = Describe(EntriesOf(menu));
                menu->close();
            }
        });
        const QPoint at = bar->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &event);
        // Qt 6.4 and 6.8 run the menu inside the event; Qt 6.11 only opens it there.
        QTRY_COMPARE(shown, QStringLiteral("Hierher scrollen | ---- | Anfang | Ende | ---- | Eine Seite nach oben | "
                                       "Eine Seite nach unten | ---- | Nach oben scrollen | Nach unten scrollen"));
    }

private:
    std::unique_ptr<TForm1> form_;
};

KERBOLAN_WIDGET_TEST_MAIN(ContextMenuTest)
#include "ContextMenuTest.moc"
