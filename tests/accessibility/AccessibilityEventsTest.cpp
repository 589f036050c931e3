// What the code table reports to a screen reader by itself: where the current cell went,
// what the selection gained and lost, and that a command rewrote the cells. Needs a
// platform whose accessibility is switched on (xcb with an accessibility bus); the
// offscreen one has none.

#include "EditReports.h"
#include "WidgetTestSupport.h"

#include <chrono>

#include <QAccessible>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QInputMethodEvent>

namespace {

struct Reported {
    QAccessible::Event type;
    int child;
    bool operator==(const Reported&) const = default;
};

char* toString(const Reported& event)
{
    return qstrdup(QStringLiteral("{%1, %2}").arg(int(event.type), 0, 16).arg(event.child).toLatin1().constData());
}

// Stands in for the platform's bridge: what the widgets report while it listens.
class ReportedEvents {
public:
    static void Start()
    {
        Clear();
        QAccessible::installUpdateHandler(&Record);
    }
    static void Stop() { QAccessible::installUpdateHandler(nullptr); }
    // The objects that reported a state change naming no state.
    static QList<QObject*> NamelessStateChanges() { return namelessStateChanges_; }
    static void Clear()
    {
        namelessStateChanges_.clear();
        events_.clear();
        modelChanges_.clear();
        textChanges_.clear();
        carets_.clear();
    }
    // The focus and selection events about the object; child -1 is the object itself.
    static QList<Reported> Of(QObject* object) { return From(events_, object); }
    // Each table-model change as first row, last row, first column, last column.
    static QList<QList<int>> ModelChanges() { return modelChanges_; }
    // Each change of an object's text, as "+offset text" or "-offset text".
    static QStringList TextChanges(QObject* object) { return From(textChanges_, object); }

private:
    static void Record(QAccessibleEvent* event)
    {
        switch (event->type()) {
        case QAccessible::Focus:
        case QAccessible::SelectionAdd:
        case QAccessible::SelectionRemove:
        case QAccessible::Selection:
        case QAccessible::NameChanged:
            events_.append({event->object(), {event->type(), event->child()}});
            break;
        case QAccessible::StateChanged:
            events_.append({event->object(), {event->type(), event->child()}});
            // A change that names no state tells a screen reader nothing to read again.
            if (static_cast<QAccessibleStateChangeEvent*>(event)->changedStates() == QAccessible::State())
                namelessStateChanges_.append(event->object());
            break;
        case QAccessible::TextInserted: {
            const auto* change = static_cast<QAccessibleTextInsertEvent*>(event);
            Add(event->object(), u'+', change->changePosition(), change->textInserted());
            break;
        }
        case QAccessible::TextRemoved: {
            const auto* change = static_cast<QAccessibleTextRemoveEvent*>(event);
            Add(event->object(), u'-', change->changePosition(), change->textRemoved());
            break;
        }
        case QAccessible::TextUpdated: {
            const auto* change = static_cast<QAccessibleTextUpdateEvent*>(event);
            textChanges_.append({event->object(), QStringLiteral("-%1 %2").arg(change->changePosition()).arg(change->textRemoved())});
            Add(event->object(), u'+', change->changePosition(), change->textInserted());
            break;
        }
        case QAccessible::TextCaretMoved:
            carets_.append({event->object(), static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition()});
            break;
        case QAccessible::TableModelChanged: {
            const auto* change = static_cast<QAccessibleTableModelChangeEvent*>(event);
            modelChanges_.append({change->firstRow(), change->lastRow(), change->firstColumn(), change->lastColumn()});
            break;
        }
        default:
            break;
        }
    }
    static inline QList<std::pair<QObject*, Reported>> events_;
    static inline QList<QObject*> namelessStateChanges_;
    static inline QList<QList<int>> modelChanges_;
    static void Add(QObject* source, QChar kind, int position, const QString& text)
    {
        textChanges_.append({source, QStringLiteral("%1%2 %3").arg(kind).arg(position).arg(text)});
    }
    static inline QList<std::pair<QObject*, QString>> textChanges_;
    static inline QList<std::pair<QObject*, int>> carets_;

    // What of the reports came from the object, in order.
    template <typename Report>
    static QList<Report> From(const QList<std::pair<QObject*, Report>>& reports, QObject* object)
    {
        QList<Report> found;
        for (const auto& [source, report] : reports) {
            if (source == object)
                found.append(report);
        }
        return found;
    }

public:
    // Where the object reported its cursor, in order.
    static QList<int> Carets(QObject* object) { return From(carets_, object); }
};

} // namespace

class AccessibilityEventsTest : public QObject {
    Q_OBJECT

private slots:
    // The bridge switches on once it has heard from the accessibility bus. The bound is a
    // guard against a hang, generous for a busy machine; it is kept by the clock, because
    // QTRY's bound counts steps and on failure waits twice as long again, past the test's
    // own time, so that what went wrong was never said.
    void initTestCase()
    {
        const QDeadlineTimer deadline(std::chrono::seconds(60));
        while (!QAccessible::isActive() && !deadline.hasExpired())
            QTest::qWait(50);
        QVERIFY2(QAccessible::isActive(), "Qt's AT-SPI bridge did not switch on within 60 s");
    }
    void init()
    {
        form_ = ShowMainWindow();
        table_ = QAccessible::queryAccessibleInterface(form_->StrGridListung)->tableInterface();
    }
    void cleanup()
    {
        ReportedEvents::Stop();
        form_.reset();
    }

    // As QTableView does: the grid itself says where its current cell went and what its
    // selection gained or lost, and once per command that it rewrote its cells.
    void gridReportsItsOwnChanges()
    {
        TStringGrid* grid = form_->StrGridListung;
        QAccessibleInterface* gridInterface = QAccessible::queryAccessibleInterface(grid);
        const int child0 = gridInterface->indexOfChild(table_->cellAt(0, 1));
        const int child1 = gridInterface->indexOfChild(table_->cellAt(1, 1));
        const int child2 = gridInterface->indexOfChild(table_->cellAt(2, 1));
        ReportedEvents::Start();

        grid->setFocus(Qt::TabFocusReason);
        // First the grid as the focus, from Qt, then its current cell.
        QCOMPARE(ReportedEvents::Of(grid), (QList<Reported>{{QAccessible::Focus, -1}}));
        QCoreApplication::processEvents();
        QCOMPARE(ReportedEvents::Of(grid), (QList<Reported>{{QAccessible::Focus, -1}, {QAccessible::Focus, child0}}));

        ReportedEvents::Clear();
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(ReportedEvents::Of(grid), (QList<Reported>{{QAccessible::SelectionRemove, child0},
                                                            {QAccessible::SelectionAdd, child1},
                                                            {QAccessible::Focus, child1}}));
        ReportedEvents::Clear();
        QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(ReportedEvents::Of(grid), (QList<Reported>{{QAccessible::SelectionAdd, child2},
                                                            {QAccessible::Focus, child2}}));
        ReportedEvents::Clear();
        QTest::keyClick(grid, Qt::Key_Up); // back to one cell: row 1 stays, row 2 goes
        QCOMPARE(ReportedEvents::Of(grid), (QList<Reported>{{QAccessible::SelectionRemove, child2},
                                                            {QAccessible::Focus, child1}}));
        ReportedEvents::Clear();
        QTest::keyClick(grid, Qt::Key_Home); // without Ctrl the cell stays: nothing to say
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(ReportedEvents::Of(grid), QList<Reported>{});

        for (TBitBtn* command : {form_->BitBtnListungAuflisten, form_->BitBtnAbbrechen}) {
            ReportedEvents::Clear();
            command->click();
            QCOMPARE(ReportedEvents::ModelChanges(), QList<QList<int>>{});
            QCoreApplication::processEvents(); // the report waits for the command to end
            QCOMPARE(ReportedEvents::ModelChanges(), (QList<QList<int>>{{0, 255, 0, 1}}));
            // The cell the focus stands on is read again.
            QCOMPARE(ReportedEvents::Of(grid), (QList<Reported>{{QAccessible::NameChanged, child1}}));
        }
        ReportedEvents::Stop();
    }
    // The character field takes one character. What it refuses, typed, pasted or composed,
    // is never inserted and taken out again; what it takes is inserted once.
    void theFieldReportsOnlyWhatItTakes_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("changes");
        const QStringList none;
        QTest::newRow("typed into the full field") << "A" << "type" << "B" << "A" << none;
        QTest::newRow("pasted into the full field") << "A" << "paste" << "B" << "A" << none;
        QTest::newRow("composed into the full field") << "A" << "compose" << "\u00c4" << "A" << none;
        QTest::newRow("typed into the empty field") << "" << "type" << "B" << "B" << QStringList{"+0 B"};
        QTest::newRow("a longer text pasted into the empty field")
            << "" << "paste" << "BCD" << "B" << QStringList{"+0 B"};
        QTest::newRow("composed into the empty field") << "" << "compose" << "\u00c4\u00d6" << "\u00c4"
                                                       << QStringList{"+0 \u00c4"};
    }
    void theFieldReportsOnlyWhatItTakes()
    {
        QFETCH(QString, before);
        QFETCH(QString, how);
        QFETCH(QString, given);
        QFETCH(QString, after);
        QFETCH(QStringList, changes);
        TEdit* field = form_->EdtZinCZeichen;
        field->setText(before);
        field->setFocus(Qt::TabFocusReason);
        field->end(false);
        QGuiApplication::clipboard()->setText(given);
        ReportedEvents::Start();
        if (how == u"type") {
            QTest::keyClicks(field, given);
        } else if (how == u"paste") {
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else {
            QInputMethodEvent composed;
            composed.setCommitString(given);
            QCoreApplication::sendEvent(field, &composed);
        }
        QCoreApplication::processEvents();
        ReportedEvents::Stop();
        QCOMPARE(field->text(), after);
        QCOMPARE(ReportedEvents::TextChanges(field), changes);
    }

    // Far inside a long text the field shows a stretch of it: a change and the cursor are
    // reported by their offsets in the whole text, and moving the stretch, which changes no
    // text, is not reported as a change.
    void aLongTextIsReportedByItsWholeOffsets()
    {
        TEdit* field = form_->EdtCinZCode;
        field->setText(QStringLiteral("abc ").repeated(250'000));
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Home);
        ReportedEvents::Start();
        // In front of the recorder, as in front of Qt's bridge.
        ReportEditsInWholeTexts();
        for (int i = 0; i < 2000; ++i)
            QTest::keyClick(field, Qt::Key_Right);
        QCOMPARE(ReportedEvents::Carets(field).last(), 2000);
        for (int i = 0; i < 1500; ++i)
            QTest::keyClick(field, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(ReportedEvents::Carets(field).last(), 8000);
        QTest::keyClicks(field, QStringLiteral("x"));
        QCoreApplication::processEvents();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        ReportedEvents::Stop();
        QCOMPARE(ReportedEvents::TextChanges(field), (QStringList{"+8000 x", "-8000 x", "+8000 x"}));
        QCOMPARE(ReportedEvents::Carets(field).last(), 8001);
        QCOMPARE(field->WholeText().mid(7998, 4), QStringLiteral("c xa"));
    }

    // A box that opens or closes over the window makes its controls insensitive or sensitive
    // again, and a screen reader is told so.
    void aBoxTellsThatTheControlsChangedState()
    {
        const QList<QWidget*> controls{form_->EdtZinCZeichen, form_->BitBtnAbbrechen, form_->StrGridListung};
        for (QWidget* control : controls)
            QAccessible::queryAccessibleInterface(control);
        ReportedEvents::Start();
        QList<QList<Reported>> whileOpen;
        CaptureMessageBoxes([&] { form_->BitBtnInformation->click(); }, Qt::Key_Return, [&](QMessageBox&) {
            for (QWidget* control : controls)
                whileOpen << ReportedEvents::Of(control);
        });
        QCoreApplication::processEvents();
        ReportedEvents::Stop();
        const QList<Reported> once{{QAccessible::StateChanged, -1}};
        for (const QList<Reported>& reported : std::as_const(whileOpen))
            QCOMPARE(reported, once);
        QCOMPARE(whileOpen.size(), controls.size());
        for (QWidget* control : controls)
            QCOMPARE(ReportedEvents::Of(control).count(once.front()), 2);
        QCOMPARE(ReportedEvents::NamelessStateChanges(), QList<QObject*>{});
    }

private:
    std::unique_ptr<TForm1> form_;
    QAccessibleTableInterface* table_ = nullptr;
};

KERBOLAN_WIDGET_TEST_MAIN(AccessibilityEventsTest)
#include "AccessibilityEventsTest.moc"
