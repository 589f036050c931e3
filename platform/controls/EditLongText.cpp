// A long text in a field without a length limit. Qt's field lays out its whole text as one
// line on every change and every repaint, so an edit, a key or a paint cost what the text
// costs: a second for 10 MB, and a crash where the layout's memory ran out. Once the text is
// longer than kStretchLength, the field holds it here and gives Qt's field only a stretch of
// it around the cursor, which is moved along as the cursor nears one of its ends. What Qt's
// field does within the stretch (typing, deleting, the mouse, an input method) is taken over
// into the whole text; what reaches beyond it (Home, End, the word moves, a selection of the
// whole text and what is done with it, undo and redo) is done here on the whole text.
#include "Edit.h"

#include "Characters.h"
#include "EditKeys.h"
#include "WordStops.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>

#include <algorithm>
#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// What a long text took besides itself (the clipboard's bytes and their decoding, the
// layouts of its stretches) is freed in many blocks too small to go back to the system on
// their own; glibc keeps them in its heap.
void GiveFreedMemoryBack()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

bool SplitsPairAt(QStringView text, qsizetype at)
{
    return at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate();
}

bool IsDeletion(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete;
}

} // namespace

QString TEdit::WholeText() const
{
    return long_ ? long_->whole : QLineEdit::text();
}

int TEdit::WholeLength() const
{
    return long_ ? static_cast<int>(long_->whole.size()) : static_cast<int>(QLineEdit::text().size());
}

int TEdit::WholeCursor() const
{
    return long_ ? long_->cursor : cursorPosition();
}

int TEdit::WholeSelectionStart() const
{
    if (long_)
        return std::min(long_->anchor, long_->cursor);
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int TEdit::WholeSelectionEnd() const
{
    if (long_)
        return std::max(long_->anchor, long_->cursor);
    return hasSelectedText() ? selectionEnd() : cursorPosition();
}

QString TEdit::WholeSelectedText() const
{
    if (!long_)
        return selectedText();
    const int start = WholeSelectionStart();
    return long_->whole.mid(start, WholeSelectionEnd() - start);
}

void TEdit::PlaceView() const
{
    // Qt's field places its view as it paints; until then it answers by the view it had,
    // which for a long text counts from the start of a stretch it may no longer hold. A
    // short text is left to Qt's field as it is.
    if (!long_ || !isVisible())
        return;
    // That paint shows nothing: the keys typed ahead wait for the next real event.
    auto* field = const_cast<TEdit*>(this);
    field->placingView_ = true;
    QPixmap placed(1, 1);
    field->render(&placed, QPoint(), QRegion(0, 0, 1, 1));
    field->placingView_ = false;
}

int TEdit::WholeOffsetAt(const QPoint& point) const
{
    PlaceView();
    // Qt's cursorPositionAt changes nothing, but is not declared const.
    return (long_ ? long_->shownFrom : 0) + const_cast<TEdit*>(this)->cursorPositionAt(point);
}

void TEdit::SelectInWhole(int anchor, int cursor)
{
    const int length = WholeLength();
    anchor = std::clamp(anchor, 0, length);
    cursor = std::clamp(cursor, 0, length);
    if (!long_) {
        if (anchor == cursor)
            setCursorPosition(cursor);
        else
            setSelection(anchor, cursor - anchor);
        return;
    }
    long_->anchor = anchor;
    long_->cursor = cursor;
    long_->separate = true;
    ShowStretch();
    ReportWholeCursor();
}

void TEdit::SetWholeText(const QString& text)
{
    if (!HoldsAsLongText(text.size())) {
        LetGoOfLongText();
        QLineEdit::setText(text);
        return;
    }
    const int end = static_cast<int>(text.size());
    const QString before = QAccessible::isActive() ? WholeText() : QString();
    long_.emplace();
    long_->whole = text;
    long_->anchor = long_->cursor = end;
    ++textChanges_;
    ShowStretch();
    setModified(false);
    if (QAccessible::isActive())
        ReportWholeEdit(0, before, text);
}

void TEdit::ReplaceInWhole(int start, int end, const QString& text)
{
    const int length = WholeLength();
    const int from = std::clamp(std::min(start, end), 0, length);
    const int to = std::clamp(std::max(start, end), 0, length);
    if (!long_ && !HoldsAsLongText(length - (to - from) + text.size())) {
        // As Qt's field takes a typed text: one step of its own history.
        setSelection(from, to - from);
        insert(text);
        return;
    }
    if (!long_)
        HoldLongText();
    TLongText& held = *long_;
    held.separate = true;
    const QString removed = held.whole.mid(from, to - from);
    RecordStep(from, removed, static_cast<int>(text.size()));
    held.whole.replace(from, to - from, text);
    held.anchor = held.cursor = from + static_cast<int>(text.size());
    ShowWholeEdit(from, removed, static_cast<int>(text.size()));
}

bool TEdit::CanUndo() const
{
    return long_ ? long_->done > 0 : isUndoAvailable();
}

bool TEdit::CanRedo() const
{
    return long_ ? long_->done < long_->steps.size() : isRedoAvailable();
}

void TEdit::Undo()
{
    if (!long_) {
        undo();
        return;
    }
    TLongText& held = *long_;
    if (held.done == 0)
        return;
    TEditStep& step = held.steps[--held.done];
    SwapStep(step);
    held.anchor = step.anchorBefore;
    held.cursor = step.cursorBefore;
    ShowWholeEdit(step.at, step.other, step.length);
}

void TEdit::Redo()
{
    if (!long_) {
        redo();
        return;
    }
    TLongText& held = *long_;
    if (held.done == held.steps.size())
        return;
    TEditStep& step = held.steps[held.done++];
    SwapStep(step);
    held.anchor = held.cursor = step.at + step.length;
    ShowWholeEdit(step.at, step.other, step.length);
}

void TEdit::SwapStep(TEditStep& step)
{
    QString there = long_->whole.mid(step.at, step.length);
    long_->whole.replace(step.at, step.length, step.other);
    step.length = static_cast<int>(step.other.size());
    step.other = std::move(there);
}

void TEdit::ShowWholeEdit(int at, const QString& removed, int insertedLength)
{
    long_->separate = true;
    ++textChanges_;
    ShowStretch();
    setModified(true);
    if (QAccessible::isActive())
        ReportWholeEdit(at, removed, long_->whole.mid(at, insertedLength));
}

std::optional<int> TEdit::OffsetOfQtReports() const
{
    if (!long_ || reportingWholeText_)
        return 0;
    if (showingStretch_)
        return std::nullopt;
    return long_->shownFrom;
}

void TEdit::ReportWholeEdit(int at, const QString& removed, const QString& inserted)
{
    if (!QAccessible::isActive())
        return;
    reportingWholeText_ = true;
    if (!removed.isEmpty() && !inserted.isEmpty()) {
        QAccessibleTextUpdateEvent updated(this, at, removed, inserted);
        QAccessible::updateAccessibility(&updated);
    } else if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent gone(this, at, removed);
        QAccessible::updateAccessibility(&gone);
    } else if (!inserted.isEmpty()) {
        QAccessibleTextInsertEvent added(this, at, inserted);
        QAccessible::updateAccessibility(&added);
    }
    reportingWholeText_ = false;
    ReportWholeCursor();
}

void TEdit::ReportWholeCursor()
{
    if (!QAccessible::isActive())
        return;
    reportingWholeText_ = true;
    QAccessibleTextCursorEvent moved(this, WholeCursor());
    QAccessible::updateAccessibility(&moved);
    if (WholeSelectionStart() != WholeSelectionEnd()) {
        QAccessibleTextSelectionEvent selected(this, WholeSelectionStart(), WholeSelectionEnd());
        selected.setCursorPosition(WholeCursor());
        QAccessible::updateAccessibility(&selected);
    }
    reportingWholeText_ = false;
}

void TEdit::CopySelection() const
{
    if (echoMode() != Normal || WholeSelectionStart() == WholeSelectionEnd())
        return;
    QGuiApplication::clipboard()->setText(WholeSelectedText(), QClipboard::Clipboard);
}

void TEdit::OfferSelection() const
{
    if (echoMode() != Normal || WholeSelectionStart() == WholeSelectionEnd()
        || !QGuiApplication::clipboard()->supportsSelection())
        return;
    QGuiApplication::clipboard()->setText(WholeSelectedText(), QClipboard::Selection);
}

void TEdit::CutSelection()
{
    if (isReadOnly() || echoMode() != Normal)
        return;
    CopySelection();
    DeleteSelection();
}

void TEdit::DeleteSelection()
{
    if (isReadOnly() || WholeSelectionStart() == WholeSelectionEnd())
        return;
    if (long_)
        ReplaceInWhole(WholeSelectionStart(), WholeSelectionEnd(), {});
    else
        del();
}

void TEdit::SelectWholeText()
{
    if (long_)
        SelectInWhole(0, WholeLength());
    else
        selectAll();
}

bool TEdit::HoldsAsLongText(qsizetype length) const
{
    return TakesLongPastes() && length > kStretchLength;
}

void TEdit::InsertTyped(const QString& text)
{
    // Typed keys too go in only where the memory holds the text they make.
    const std::optional<QString> taken = Insertable(text, Refusal::Later);
    if (!taken || taken->isEmpty())
        return;
    if (SelectionBeyondStretch())
        ReplaceInWhole(WholeSelectionStart(), WholeSelectionEnd(), *taken);
    else
        insert(*taken);
    KeepCursorInStretch();
}

void TEdit::HoldLongText()
{
    const QString text = QLineEdit::text();
    const int cursor = cursorPosition();
    int anchor = cursor;
    if (hasSelectedText())
        anchor = cursor == selectionStart() ? selectionEnd() : selectionStart();
    long_.emplace();
    long_->whole = text;
    long_->shownLength = static_cast<int>(text.size());
    long_->anchor = anchor;
    long_->cursor = cursor;
}

void TEdit::LetGoOfLongText()
{
    if (!long_)
        return;
    long_.reset();
    GiveFreedMemoryBack();
}

bool TEdit::SelectionBeyondStretch() const
{
    if (!long_)
        return false;
    return WholeSelectionStart() < long_->shownFrom || WholeSelectionEnd() > long_->shownFrom + long_->shownLength;
}

void TEdit::ShowStretch()
{
    TLongText& held = *long_;
    const int length = static_cast<int>(held.whole.size());
    int from = 0;
    int shown = length;
    if (length > kStretchLength) {
        // The stretch stays where the cursor is well inside it; otherwise it is laid around it.
        const auto holdsCursor = [&](int start) {
            const int end = std::min(length, start + kStretchLength);
            return held.cursor >= (start == 0 ? 0 : start + kStretchMargin)
                && held.cursor <= (end == length ? length : end - kStretchMargin);
        };
        from = held.shownFrom;
        if (from > length - kStretchLength || !holdsCursor(from))
            from = std::clamp(held.cursor - kStretchLength / 2, 0, length - kStretchLength);
        if (SplitsPairAt(held.whole, from))
            --from;
        shown = std::min(kStretchLength, length - from);
        if (SplitsPairAt(held.whole, from + shown))
            --shown;
    }
    const int anchor = std::clamp(held.anchor - from, 0, shown);
    const int cursor = std::clamp(held.cursor - from, 0, shown);
    showingStretch_ = true;
    if (from != held.shownFrom || shown != held.shownLength
        || QStringView(QLineEdit::text()) != QStringView(held.whole).sliced(from, shown)) {
        // Qt's field places its view as it paints, by where its cursor is, and the place it
        // keeps counts from the start of the text it holds. So that the view stays put as the
        // stretch moves under it, Qt's field is led once to the character that stood at the
        // edge the text moves away from, and painted, which places that character there.
        const int shownBefore = held.shownFrom;
        const QRect inside = contentsRect();
        const QPoint edge(from > shownBefore ? inside.left() + 1 : inside.right() - 1, inside.center().y());
        const int atEdge = isVisible() ? WholeOffsetAt(edge) : -1;
        held.shownFrom = from;
        held.shownLength = shown;
        // Qt's own undo history ends here; the field's covers the whole text. Setting its
        // text tells Qt's field nothing of whether the user changed the text.
        const bool modified = isModified();
        QLineEdit::setText(held.whole.mid(from, shown));
        setModified(modified);
        if (atEdge >= from && atEdge <= from + shown) {
            setCursorPosition(atEdge - from);
            PlaceView();
        }
    }
    if (anchor == cursor)
        setCursorPosition(cursor);
    else
        setSelection(anchor, cursor - anchor);
    showingStretch_ = false;
    // Qt's field may have moved the cursor off the half of a pair.
    TakeSelectionOfStretch();
}

void TEdit::KeepCursorInStretch()
{
    if (!long_ || showingStretch_)
        return;
    const TLongText& held = *long_;
    const int inStretch = held.cursor - held.shownFrom;
    const bool startShown = held.shownFrom == 0;
    const bool endShown = held.shownFrom + held.shownLength == held.whole.size();
    if ((inStretch < kStretchMargin && !startShown) || (inStretch > held.shownLength - kStretchMargin && !endShown)
        || held.shownLength > 2 * kStretchLength || inStretch < 0 || inStretch > held.shownLength)
        ShowStretch();
}

void TEdit::TakeEditOfStretch(const QString& stretch)
{
    TLongText& held = *long_;
    const QStringView before = QStringView(held.whole).sliced(held.shownFrom, held.shownLength);
    const QStringView after = stretch;
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const qsizetype removed = before.size() - prefix - suffix;
    const qsizetype inserted = after.size() - prefix - suffix;
    // Within a run of equal characters the texts alone do not tell where the edit was; the
    // cursor, which stands behind an insertion and at a deletion, does.
    qsizetype at = prefix;
    const qsizetype cursor = cursorPosition();
    if (removed == 0 && inserted > 0) {
        const qsizetype place = cursor - inserted;
        if (place >= 0 && place < prefix && after.sliced(place + inserted, prefix - place) == before.sliced(place, prefix - place))
            at = place;
    } else if (inserted == 0 && removed > 0) {
        if (cursor >= 0 && cursor < prefix && before.sliced(cursor + removed, prefix - cursor) == after.sliced(cursor, prefix - cursor))
            at = cursor;
    }
    const int wholeAt = held.shownFrom + static_cast<int>(at);
    RecordStep(wholeAt, before.sliced(at, removed).toString(), static_cast<int>(inserted));
    held.whole.replace(wholeAt, removed, after.data() + at, inserted);
    held.shownLength = static_cast<int>(after.size());
}

void TEdit::TakeSelectionOfStretch()
{
    if (!long_ || showingStretch_)
        return;
    TLongText& held = *long_;
    const int cursor = cursorPosition();
    int anchor = cursor;
    if (hasSelectedText())
        anchor = cursor == selectionStart() ? selectionEnd() : selectionStart();
    // Where the selection reaches beyond the stretch, Qt's field holds it up to the
    // stretch's end: the anchor beyond stays where it is.
    const bool anchorBeyond = hasSelectedText()
                           && ((anchor == 0 && held.anchor < held.shownFrom)
                               || (anchor == held.shownLength && held.anchor > held.shownFrom + held.shownLength));
    if (!anchorBeyond)
        held.anchor = held.shownFrom + anchor;
    held.cursor = held.shownFrom + cursor;
}

void TEdit::TakeSelectAllOfStretch()
{
    if (!long_ || !QLineEdit::hasSelectedText() || QLineEdit::selectedText().size() != QLineEdit::text().size())
        return;
    // A selection of the user's never spans the stretch exactly: it moves before the cursor
    // reaches one of its ends.
    const TLongText& held = *long_;
    const bool stretchOnly = WholeSelectionStart() == held.shownFrom
                          && WholeSelectionEnd() == held.shownFrom + held.shownLength;
    if (stretchOnly && held.shownLength < held.whole.size())
        SelectWholeText();
}

void TEdit::RecordStep(int at, const QString& removed, int insertedLength)
{
    if (removed.isEmpty() && insertedLength == 0)
        return;
    TLongText& held = *long_;
    using Kind = TEditStep::Kind;
    const bool noSelection = held.anchor == held.cursor;
    Kind kind = Kind::Other;
    if (removed.isEmpty() && noSelection && at == held.cursor)
        kind = Kind::Typing;
    else if (insertedLength == 0 && noSelection && at + removed.size() == held.cursor)
        kind = Kind::DeletingBack;
    else if (insertedLength == 0 && noSelection && at == held.cursor)
        kind = Kind::DeletingForward;
    // As in Qt's field, typing and deleting go on in the step begun, until the cursor is moved.
    if (kind != Kind::Other && !held.separate && held.done == held.steps.size() && held.done > 0
        && held.steps.back().kind == kind) {
        TEditStep& last = held.steps.back();
        if (kind == Kind::Typing && last.at + last.length == at) {
            last.length += insertedLength;
            return;
        }
        if (kind == Kind::DeletingBack && at + removed.size() == last.at) {
            last.other.prepend(removed);
            last.at = at;
            return;
        }
        if (kind == Kind::DeletingForward && at == last.at) {
            last.other += removed;
            return;
        }
    }
    held.steps.resize(held.done);
    held.steps.push_back({.at = at,
                          .length = insertedLength,
                          .other = removed,
                          .anchorBefore = held.anchor,
                          .cursorBefore = held.cursor,
                          .kind = kind});
    held.done = held.steps.size();
    held.separate = false;
}

void TEdit::OnTextChanged(const QString& text)
{
    if (showingStretch_)
        return;
    ++textChanges_;
    if (long_) {
        TakeEditOfStretch(text);
        return;
    }
    if (HoldsAsLongText(text.size())) {
        // An edit of Qt's field made the text long: from here on it is held here, and the
        // edit is the first step of its history.
        const int before = static_cast<int>(shortTextBefore_.size());
        long_.emplace();
        long_->whole = std::exchange(shortTextBefore_, QString());
        long_->shownLength = before;
        const int cursor = cursorPosition();
        long_->anchor = long_->cursor = std::clamp(cursor - static_cast<int>(text.size()) + before, 0, before);
        TakeEditOfStretch(text);
        // The stretch is set once the edit is over; Qt's field is still in it.
        QMetaObject::invokeMethod(this, &TEdit::KeepCursorInStretch, Qt::QueuedConnection);
        return;
    }
    shortTextBefore_ = text;
}

bool TEdit::LongTextKey(const QKeyEvent& event)
{
    if (!long_)
        return false;
    using Key = QKeySequence;
    TLongText& held = *long_;
    const auto moveTo = [this](int to, bool mark) {
        SelectInWhole(mark ? long_->anchor : to, to);
        OfferSelection();
        return true;
    };
    if (event.matches(Key::MoveToStartOfLine) || event.matches(Key::MoveToStartOfBlock)
        || event.matches(Key::MoveToStartOfDocument))
        return moveTo(0, false);
    if (event.matches(Key::MoveToEndOfLine) || event.matches(Key::MoveToEndOfBlock)
        || event.matches(Key::MoveToEndOfDocument))
        return moveTo(WholeLength(), false);
    if (event.matches(Key::SelectStartOfLine) || event.matches(Key::SelectStartOfBlock)
        || event.matches(Key::SelectStartOfDocument))
        return moveTo(0, true);
    if (event.matches(Key::SelectEndOfLine) || event.matches(Key::SelectEndOfBlock)
        || event.matches(Key::SelectEndOfDocument))
        return moveTo(WholeLength(), true);
    if (event.matches(Key::MoveToNextWord))
        return moveTo(NextWordStop(held.whole, held.cursor), false);
    if (event.matches(Key::MoveToPreviousWord))
        return moveTo(PreviousWordStop(held.whole, held.cursor), false);
    if (event.matches(Key::SelectNextWord))
        return moveTo(NextWordStop(held.whole, held.cursor), true);
    if (event.matches(Key::SelectPreviousWord))
        return moveTo(PreviousWordStop(held.whole, held.cursor), true);
    if (event.matches(Key::SelectAll)) {
        SelectWholeText();
        OfferSelection();
        return true;
    }
    if (event.matches(Key::Copy)) {
        CopySelection();
        return true;
    }
    if (event.matches(Key::Cut)) {
        CutSelection();
        return true;
    }
    if (event.matches(Key::Undo)) {
        if (!isReadOnly())
            Undo();
        return true;
    }
    if (event.matches(Key::Redo)) {
        if (!isReadOnly())
            Redo();
        return true;
    }
    const bool selection = WholeSelectionStart() != WholeSelectionEnd();
    if (event.matches(Key::DeleteEndOfWord) || event.matches(Key::DeleteStartOfWord)) {
        if (isReadOnly())
            return true;
        if (selection)
            DeleteSelection();
        else if (event.matches(Key::DeleteEndOfWord))
            ReplaceInWhole(held.cursor, NextWordStop(held.whole, held.cursor), {});
        else
            ReplaceInWhole(PreviousWordStop(held.whole, held.cursor), held.cursor, {});
        return true;
    }
    if (SelectionBeyondStretch()) {
        if (event.matches(Key::MoveToNextChar))
            return moveTo(WholeSelectionEnd(), false);
        if (event.matches(Key::MoveToPreviousChar))
            return moveTo(WholeSelectionStart(), false);
        if (IsDeletion(event) && !isReadOnly()) {
            DeleteSelection();
            return true;
        }
        if (TypesText(event) && !isReadOnly()) {
            InsertTyped(event.text());
            return true;
        }
    }
    // Typing and deleting go on in the step begun; any other key begins a new one.
    if (!TypesText(event) && !IsDeletion(event))
        held.separate = true;
    return false;
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    if (!long_ || event->button() != Qt::LeftButton)
        return;
    // As Qt's field selects a word: back to the word's start from behind the character
    // clicked, on to the next word's start, less the white space before it.
    const QString& whole = long_->whole;
    const int length = static_cast<int>(whole.size());
    const int clicked = WholeOffsetAt(event->position().toPoint());
    const int start = PreviousWordStop(whole, std::min(clicked + 1, length));
    int end = NextWordStop(whole, start);
    while (end > clicked && whole[end - 1].isSpace())
        --end;
    if (start != WholeSelectionStart() || end != WholeSelectionEnd()) {
        SelectInWhole(start, end);
        OfferSelection();
    }
}

void TEdit::AfterLongTextKey(const QKeyEvent& event)
{
    if (!long_)
        return;
    KeepCursorInStretch();
    if (SelectionBeyondStretch() && event.modifiers().testFlag(Qt::ShiftModifier))
        OfferSelection();
}
