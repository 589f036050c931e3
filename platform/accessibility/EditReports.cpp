#include "EditReports.h"

#include "Edit.h"

#include <QAccessible>

namespace {

void Report(QAccessibleEvent* event);

// The handler that stood before this one: none, so the bridge, at start-up.
QAccessible::UpdateHandler passedTo = nullptr;

// To the bridge, or the handler before, as if none stood in between.
void PassOn(QAccessibleEvent* event)
{
    QAccessible::installUpdateHandler(passedTo);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&Report);
}

bool IsTextReport(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        return true;
    default:
        return false;
    }
}

void Report(QAccessibleEvent* event)
{
    auto* field = qobject_cast<TEdit*>(event->object());
    const std::optional<int> offset = field != nullptr && IsTextReport(event->type()) ? field->OffsetOfQtReports() : 0;
    if (!offset)
        return;
    if (*offset == 0) {
        PassOn(event);
        return;
    }
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
        QAccessibleTextInsertEvent whole(field, inserted->changePosition() + *offset, inserted->textInserted());
        PassOn(&whole);
        break;
    }
    case QAccessible::TextRemoved: {
        const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent whole(field, removed->changePosition() + *offset, removed->textRemoved());
        PassOn(&whole);
        break;
    }
    case QAccessible::TextUpdated: {
        const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent whole(field, updated->changePosition() + *offset, updated->textRemoved(),
                                         updated->textInserted());
        PassOn(&whole);
        break;
    }
    case QAccessible::TextCaretMoved: {
        const auto* moved = static_cast<QAccessibleTextCursorEvent*>(event);
        QAccessibleTextCursorEvent whole(field, moved->cursorPosition() + *offset);
        PassOn(&whole);
        break;
    }
    default: {
        // A selection may reach beyond the stretch: the field knows where it ends.
        QAccessibleTextSelectionEvent whole(field, field->WholeSelectionStart(), field->WholeSelectionEnd());
        whole.setCursorPosition(field->WholeCursor());
        PassOn(&whole);
        break;
    }
    }
}

} // namespace

void ReportEditsInWholeTexts()
{
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(&Report);
    if (before != &Report)
        passedTo = before;
}
