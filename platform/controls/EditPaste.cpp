// How an edit field without a length limit takes a long pasted text: whole, in one step that
// can be undone, without Qt's per-character undo record.
#include "Edit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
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

void TEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // The menu's entries are found by Qt's own captions, in whatever language Qt speaks.
    const auto caption = [](const QAction* action) { return action->text().section(u'\t', 0, 0); };
    const auto takeOver = [this](QAction* action, auto handler) {
        disconnect(action, &QAction::triggered, this, nullptr);
        connect(action, &QAction::triggered, this, handler);
    };
    for (QAction* action : menu->actions()) {
        if (caption(action) == QLineEdit::tr("&Paste")) {
            takeOver(action, [this] {
                const QString pasted = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
                if (TakesLongPastes() && pasted.size() > kLongTextLength)
                    PasteLong(pasted);
                else
                    paste();
            });
        } else if (longPaste_ && TakesLongPastes() && caption(action) == QLineEdit::tr("&Undo")) {
            action->setEnabled(CanUndoLongPaste());
            takeOver(action, [this] {
                if (CanUndoLongPaste())
                    UndoLongPaste();
            });
        } else if (longPaste_ && TakesLongPastes() && caption(action) == QLineEdit::tr("&Redo")) {
            action->setEnabled(CanRedoLongPaste());
            takeOver(action, [this] {
                if (CanRedoLongPaste())
                    RedoLongPaste();
            });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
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
