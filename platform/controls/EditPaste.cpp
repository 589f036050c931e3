// How an edit field without a length limit takes a long pasted text: whole, in one step that
// can be undone, without Qt's per-character undo record.
#include "Edit.h"

#include "DeadKeys.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>

namespace {

// Qt's own paste records one undo step per character (about 24 bytes each, kept until the
// field is set anew) and takes seconds for megabytes. A longer text replaces the field's
// text as a whole, the same text, with one undo step of its own.
constexpr qsizetype kLongTextLength = 64 * 1024;

bool IsSteadyCursor()
{
    return QGuiApplication::styleHints()->cursorFlashTime() == 0;
}

} // namespace

void TEdit::keyPressEvent(QKeyEvent* event)
{
    if (ComposeDeadKey(*this, *event)) {
        event->accept();
        return;
    }
    if (TakesLongPastes()) {
        if (event->matches(QKeySequence::Paste)) {
            // Ctrl+Shift+Insert pastes the selection where the desktop has one, as in Qt's own field.
            const bool selection = event->key() == Qt::Key_Insert
                                && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
                                && QGuiApplication::clipboard()->supportsSelection();
            const QString pasted = QGuiApplication::clipboard()->text(selection ? QClipboard::Selection : QClipboard::Clipboard);
            if (pasted.size() > kLongTextLength) {
                PasteLong(pasted);
                event->accept();
                return;
            }
        } else if (event->matches(QKeySequence::Undo) && CanUndoLongPaste()) {
            UndoLongPaste();
            event->accept();
            return;
        } else if (event->matches(QKeySequence::Redo) && CanRedoLongPaste()) {
            RedoLongPaste();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::keyReleaseEvent(QKeyEvent* event)
{
    // Every repaint of the field measures and draws its whole text: more than a second for
    // 10 MB. At each key release Qt's field repaints its cursor to restart the blinking; the
    // cursor here is steady and already shown, so with a long text that repaint is left out.
    if (text().size() > kLongTextLength && IsSteadyCursor()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && TakesLongPastes() && QGuiApplication::clipboard()->supportsSelection()) {
        const QString pasted = QGuiApplication::clipboard()->text(QClipboard::Selection);
        if (pasted.size() > kLongTextLength) {
            // As in Qt's field: the text goes where the cursor is, not over a selection.
            deselect();
            PasteLong(pasted);
            event->accept();
            return;
        }
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEdit::PasteFromMenu()
{
    const QString pasted = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    if (TakesLongPastes() && pasted.size() > kLongTextLength)
        PasteLong(pasted);
    else
        paste();
}

bool TEdit::CanUndoFromMenu() const
{
    return longPaste_ && TakesLongPastes() ? CanUndoLongPaste() : isUndoAvailable();
}

bool TEdit::CanRedoFromMenu() const
{
    return longPaste_ && TakesLongPastes() ? CanRedoLongPaste() : isRedoAvailable();
}

void TEdit::UndoFromMenu()
{
    if (!(longPaste_ && TakesLongPastes()))
        undo();
    else if (CanUndoLongPaste())
        UndoLongPaste();
}

void TEdit::RedoFromMenu()
{
    if (!(longPaste_ && TakesLongPastes()))
        redo();
    else if (CanRedoLongPaste())
        RedoLongPaste();
}

bool TEdit::TakesLongPastes() const
{
    // Only a field that takes any length; in the others Qt's paste and the limit keep as
    // much as fits.
    return !isReadOnly() && maxLength_ == 0 && validator() == nullptr && inputMask().isEmpty() && echoMode() == Normal;
}

void TEdit::PasteLong(const QString& pasted)
{
    LongPaste before{.otherText = text(),
                     .cursor = cursorPosition(),
                     .selectionStart = selectionStart(),
                     .selectionLength = selectionLength()};
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    QString replaced = text();
    replaced.replace(start, selectionLength(), pasted);
    before.cursorAfter = static_cast<int>(start + pasted.size());
    ShowText(replaced);
    setCursorPosition(before.cursorAfter);
    longPaste_ = std::move(before);
}

void TEdit::ShowText(const QString& text)
{
    // Laid out without OpenType shaping, a long text takes half the time and memory; the
    // shaping adds nothing to a run of digits or Latin letters that long.
    if (text.size() > kLongTextLength && !fontBeforeLongText_) {
        fontBeforeLongText_ = font();
        QFont fast = font();
        fast.setStyleStrategy(QFont::StyleStrategy(fast.styleStrategy() | QFont::PreferNoShaping));
        setFont(fast);
    }
    settingLongText_ = true;
    setText(text);
    settingLongText_ = false;
    setModified(true);
    emit textEdited(this->text());
}

bool TEdit::CanUndoLongPaste() const
{
    return longPaste_ && !longPaste_->undone;
}

bool TEdit::CanRedoLongPaste() const
{
    return longPaste_ && longPaste_->undone;
}

void TEdit::UndoLongPaste()
{
    LongPaste& step = *longPaste_;
    QString pastedText = text();
    ShowText(step.otherText);
    if (step.selectionLength > 0)
        setSelection(step.selectionStart, step.selectionLength);
    else
        setCursorPosition(step.cursor);
    step.otherText = std::move(pastedText);
    step.undone = true;
}

void TEdit::RedoLongPaste()
{
    LongPaste& step = *longPaste_;
    QString textBefore = text();
    ShowText(step.otherText);
    setCursorPosition(step.cursorAfter);
    step.otherText = std::move(textBefore);
    step.undone = false;
}

void TEdit::OnTextChanged(const QString& text)
{
    // Any other change ends the long paste's own undo step; Qt's history starts anew there.
    if (!settingLongText_)
        longPaste_.reset();
    if (fontBeforeLongText_ && text.size() <= kLongTextLength) {
        const QFont normal = *fontBeforeLongText_;
        fontBeforeLongText_.reset();
        setFont(normal);
    }
}
