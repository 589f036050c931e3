// Keys typed into a long text, taken in together: Qt's field lays its whole text out anew
// for every character typed, so a flood of keys (a program that types, a held key on a slow
// machine) fell behind with the square of its length, and a SIGTERM waited for its end. Once
// the text is long, typed characters are collected and put into the text in one insertion
// when the keys at hand have been dispatched, or at once before anything else reaches the
// field or reads its text. A short text takes each key as Qt's field does.
#include "Edit.h"

#include "Characters.h"
#include "EditKeys.h"

#include <QEvent>
#include <QKeyEvent>

namespace {

// From this length on a relayout costs more than the dispatch of a key (about 40 µs).
constexpr qsizetype kTypeAheadFrom = 1024;

// A plain typed key: text and at most Shift, as a field types it.
bool IsPlainTypedKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    return modifiers == Qt::NoModifier && TypesText(event);
}

bool IsPlainTypedKeyEvent(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        return IsPlainTypedKey(static_cast<const QKeyEvent&>(event));
    default:
        return false;
    }
}

} // namespace

bool TEdit::TypeAhead(const QKeyEvent& event)
{
    if (!TakesLongPastes() || !IsPlainTypedKey(event) || event.type() != QEvent::KeyPress)
        return false;
    if (typedAhead_.isEmpty() && WholeLength() < kTypeAheadFrom)
        return false;
    const QString typed = UpToFirstNul(event.text());
    if (typed.isEmpty())
        return false;
    if (typedAhead_.isEmpty())
        QMetaObject::invokeMethod(this, &TEdit::TakeTypedAhead, Qt::QueuedConnection);
    typedAhead_ += typed;
    return true;
}

void TEdit::TakeTypedAhead()
{
    if (typedAhead_.isEmpty())
        return;
    const QString typed = std::exchange(typedAhead_, QString());
    if (!isReadOnly())
        InsertTyped(typed);
}

bool TEdit::event(QEvent* event)
{
    // Whatever else reaches the field comes after the keys typed before it.
    if (!typedAhead_.isEmpty() && !placingView_ && !IsPlainTypedKeyEvent(*event))
        TakeTypedAhead();
    if (long_ && event->type() == QEvent::MouseButtonPress)
        long_->separate = true;
    const bool taken = QLineEdit::event(event);
    // Qt's field selects its whole text where the keyboard brings the focus in, and on a
    // triple click; of a long text it selected the stretch.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
        TakeSelectAllOfStretch();
    // What Qt's field did may have taken the cursor near an end of its stretch.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::InputMethod:
    case QEvent::Drop:
        KeepCursorInStretch();
        break;
    default:
        break;
    }
    return taken;
}
