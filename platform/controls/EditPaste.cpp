// How an edit field takes a text from outside: a paste, read once from the clipboard, a drop
// and an input method's text, each cut at its first character 0 and refused where it would
// make the field's text too long; a field without a length limit takes a long pasted text
// whole, in one step that can be undone, without Qt's per-character undo record.
#include "Edit.h"

#include "AnsiCodePage.h"
#include "Characters.h"
#include "DeadKeys.h"
#include "EditClipboard.h"
#include "EditKeys.h"
#include "Events.h"
#include "Exception.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <algorithm>

#include <sys/mman.h>

namespace {

// The refusal goes to the error box like any error that leaves a handler; later, once the
// event at hand is over, where a box would keep another program waiting.
void ShowRefusal(const QString& message, bool later)
{
    const auto show = [error = std::make_exception_ptr(Exception(QStringToAnsi(message)))] { HandOverError(error); };
    if (later)
        QTimer::singleShot(0, show);
    else
        show();
}

QString TooLongMessage()
{
    return QStringLiteral(u"Der eingefügte Text ist zu lang: höchstens %1 Zeichen passen in das Feld.")
        .arg(TEdit::kLongestText);
}

// A long text is held whole in UTF-16 (two bytes a character), and an edit of it makes a new
// copy before the old one goes; a clipboard read holds its bytes and their text besides. An
// allocation that fails on the way ends the program, so before a long text goes in, the
// address space for all of that is asked for once, and given back at once.
constexpr qsizetype kBytesPerCharacter = 12;
constexpr qsizetype kProbedFrom = 64 * 1024;

bool AddressSpaceFor(qsizetype characters)
{
    if (characters <= kProbedFrom)
        return true;
    const auto bytes = static_cast<size_t>(characters) * kBytesPerCharacter;
    void* room = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED)
        return false;
    munmap(room, bytes);
    return true;
}

QString NoMemoryMessage(qsizetype characters)
{
    return QStringLiteral(u"Der eingefügte Text ist zu lang: für seine %1 Zeichen reicht der Arbeitsspeicher nicht.")
        .arg(characters);
}

// For a text whose reading was given up before its length was known.
QString NoRoomMessage()
{
    return QStringLiteral(u"Der eingefügte Text ist zu lang: für ihn reicht der Arbeitsspeicher nicht.");
}

} // namespace

bool TypesText(const QKeyEvent& event)
{
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    if (c.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse
        || (c.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate());
}

bool TEdit::DeleteWholeCharacter(const QKeyEvent& event)
{
    if (isReadOnly() || hasSelectedText() || event.key() != Qt::Key_Delete
        || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // Qt's field deletes what its text layout counts as one character, and for a script it
    // cannot shape (U+11FE0 of the Tamil Supplement, seen in Qt 6.4 and 6.8) that is half of a
    // surrogate pair. Where a pair follows the cursor, the field deletes up to the next
    // character itself, found in a stretch of the text around it.
    const QString current = text();
    const int at = cursorPosition();
    if (at + 1 >= current.size() || !current[at].isHighSurrogate() || !current[at + 1].isLowSurrogate())
        return false;
    constexpr int kStretch = 64;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, current.mid(at, kStretch));
    const qsizetype next = std::max<qsizetype>(2, characters.toNextBoundary());
    setSelection(at, static_cast<int>(next));
    del();
    return true;
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    if (TypeAhead(*event)) {
        event->accept();
        return;
    }
    if (ComposeDeadKey(*this, *event)) {
        event->accept();
        return;
    }
    if (DeleteWholeCharacter(*event)) {
        event->accept();
        return;
    }
    // A key the full field refuses changes nothing, so a screen reader hears no text go in
    // and out again.
    if (!isReadOnly() && Room() == 0 && TypesText(*event) && !UpToFirstNul(event->text()).isEmpty()) {
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        // Ctrl+Shift+Insert pastes the selection where the desktop has one, as in Qt's own field.
        const bool selection = event->key() == Qt::Key_Insert
                            && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
                            && QGuiApplication::clipboard()->supportsSelection();
        Paste(selection ? QClipboard::Selection : QClipboard::Clipboard);
        event->accept();
        return;
    }
    if (LongTextKey(*event)) {
        event->accept();
        return;
    }
    if (event->text().contains(QChar(u'\0'))) {
        QKeyEvent upToNul(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                          event->nativeVirtualKey(), event->nativeModifiers(), UpToFirstNul(event->text()),
                          event->isAutoRepeat(), static_cast<quint16>(event->count()), event->device());
        QLineEdit::keyPressEvent(&upToNul);
        event->setAccepted(upToNul.isAccepted());
    } else {
        QLineEdit::keyPressEvent(event);
    }
    AfterLongTextKey(*event);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && !isReadOnly() && QGuiApplication::clipboard()->supportsSelection()) {
        // As in Qt's field: the text goes where the cursor is, not over a selection.
        deselect();
        Paste(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
    // Qt's field offers what it selected as the primary selection: of a long text, only the
    // part within its stretch.
    if (event->button() == Qt::LeftButton && SelectionBeyondStretch())
        OfferSelection();
}

void TEdit::dropEvent(QDropEvent* event)
{
    if (isReadOnly() || event->mimeData() == nullptr) {
        QLineEdit::dropEvent(event);
        return;
    }
    // The box would keep the program that drags waiting for the end of its drop.
    const std::optional<QString> dropped = Insertable(OfferedText(*event->mimeData()), Refusal::Later);
    if (!dropped || dropped->isEmpty()) {
        event->ignore();
        return;
    }
    if (event->source() != this && (long_ || HoldsAsLongText(WholeLength() + dropped->size()))) {
        // Into the whole text where it was dropped, as Qt's field would put it, without
        // laying a long text out.
        const int at = WholeOffsetAt(event->position().toPoint());
        ReplaceInWhole(at, at, *dropped);
        event->acceptProposedAction();
        return;
    }
    // Qt's own drop asks for the text once more: it gets the one read here.
    QMimeData text;
    text.setText(*dropped);
    QDropEvent same(event->position(), event->possibleActions(), &text, event->buttons(), event->modifiers(),
                    event->type());
    same.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&same);
    if (same.isAccepted()) {
        event->setDropAction(same.dropAction());
        event->accept();
    } else {
        event->ignore();
    }
}

void TEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (event->commitString().isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    const std::optional<QString> committed = Insertable(event->commitString(), Refusal::Later);
    if (committed && event->replacementLength() == 0 && SelectionBeyondStretch()) {
        // Over a selection beyond what Qt's field holds, the whole of it is replaced here,
        // and Qt's field takes the composing text alone.
        ReplaceInWhole(WholeSelectionStart(), WholeSelectionEnd(), *committed);
        QInputMethodEvent composing(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&composing);
        event->setAccepted(composing.isAccepted());
        return;
    }
    if (committed == event->commitString()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // A refused text replaces nothing either; a full field takes nothing, and nothing is
    // inserted and taken out again.
    QInputMethodEvent changed(event->preeditString(), event->attributes());
    if (committed)
        changed.setCommitString(*committed, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&changed);
    event->setAccepted(changed.isAccepted());
}

qsizetype TEdit::LengthWith(qsizetype inserted) const
{
    return WholeLength() - (WholeSelectionEnd() - WholeSelectionStart()) + inserted;
}

bool TEdit::WouldBeTooLong(qsizetype inserted) const
{
    return LengthWith(inserted) > kLongestText;
}

bool TEdit::TakesInsertion(int start, int end, QStringView inserted) const
{
    if (inserted.isEmpty())
        return true;
    const QString current = WholeText();
    const qsizetype from = std::clamp<qsizetype>(start, 0, current.size());
    const qsizetype to = std::clamp<qsizetype>(end, from, current.size());
    const QStringView replaced = QStringView(current).sliced(from, to - from);
    if (maxLength_ > 0)
        return CodePoints(current) - CodePoints(replaced) < maxLength_;
    const qsizetype length = current.size() - replaced.size() + inserted.size();
    return length <= kLongestText && AddressSpaceFor(length);
}

qsizetype TEdit::Room() const
{
    if (maxLength_ <= 0)
        return kLongestText;
    return std::max<qsizetype>(0, maxLength_ - CodePoints(text()) + CodePoints(selectedText()));
}

std::optional<QString> TEdit::Insertable(QString text, Refusal refusal) const
{
    text = UpToFirstNul(std::move(text));
    if (maxLength_ > 0)
        return text.left(UnitsOfFirstCharacters(text, Room()));
    const qsizetype length = LengthWith(text.size());
    if (length > kLongestText) {
        ShowRefusal(TooLongMessage(), refusal == Refusal::Later);
        return std::nullopt;
    }
    if (!AddressSpaceFor(length)) {
        ShowRefusal(NoMemoryMessage(length), refusal == Refusal::Later);
        return std::nullopt;
    }
    return text;
}

std::optional<QString> TEdit::Insertable(QByteArray utf8, Refusal refusal) const
{
    const qsizetype nul = utf8.indexOf('\0');
    if (nul >= 0)
        utf8.truncate(nul);
    if (maxLength_ > 0) {
        // No character takes more than four bytes: what the field can keep lies in the first ones.
        utf8.truncate(4 * static_cast<qsizetype>(maxLength_));
    } else if (WouldBeTooLong(utf8.size() / 3)) {
        // Every three bytes make one UTF-16 unit at least: too long already, and not decoded.
        ShowRefusal(TooLongMessage(), refusal == Refusal::Later);
        return std::nullopt;
    }
    return Insertable(QString::fromUtf8(utf8), refusal);
}

void TEdit::Paste(QClipboard::Mode mode)
{
    // One paste at a time: a Ctrl+V pressed again while the owner is still sending adds
    // nothing. The text goes where the cursor or the selection is when it arrives, unless
    // the field's text was changed meanwhile: then it was meant for a text no longer there.
    if (pasteUnderWay_)
        return;
    pasteUnderWay_ = true;
    const quint64 changesBefore = textChanges_;
    // Every three bytes make one UTF-16 unit at least: more than this is too long already. As
    // the bytes come in, there must be room for them as characters (one byte a character at
    // most) beside the field's text, so a read stops before the memory runs out.
    constexpr qsizetype kByteLimit = 3 * (kLongestText + 1);
    const qsizetype holding = WholeLength();
    const auto taken = [holding](qsizetype bytes) {
        if (bytes > kByteLimit)
            return TSelectionRefusal::TooLong;
        return AddressSpaceFor(holding + bytes) ? TSelectionRefusal::NoRefusal : TSelectionRefusal::NoRoom;
    };
    ReadClipboardText(mode, taken, *this, [this, changesBefore](TSelectionText pasted) {
        pasteUnderWay_ = false;
        if (textChanges_ != changesBefore || isReadOnly())
            return;
        if (pasted.refused == TSelectionRefusal::TooLong) {
            ShowRefusal(TooLongMessage(), false);
            return;
        }
        if (pasted.refused == TSelectionRefusal::NoRoom) {
            ShowRefusal(NoRoomMessage(), false);
            return;
        }
        // Nothing for a clipboard without a text, or an owner that did not send it in time.
        if (pasted.text)
            InsertPasted(*pasted.text);
    });
}

void TEdit::InsertPasted(const QString& text)
{
    const std::optional<QString> pasted = Insertable(text, Refusal::Now);
    if (!pasted || pasted->isEmpty())
        return;
    if (long_ || HoldsAsLongText(LengthWith(pasted->size()))) {
        ReplaceInWhole(WholeSelectionStart(), WholeSelectionEnd(), *pasted);
        return;
    }
    // As with Qt's own paste: one step of the field's undo history, apart from the typing
    // before and after it.
    StartUndoStep();
    insert(*pasted);
    StartUndoStep();
}

void TEdit::StartUndoStep()
{
    // Qt's field begins a new step of its undo history where the cursor moves, and its own
    // paste by an internal call that no public function reaches; a move by one character
    // and back does the same. A selection, which the insertion removes, begins one anyway.
    if (hasSelectedText() || text().isEmpty())
        return;
    const int at = cursorPosition();
    setCursorPosition(at > 0 ? at - 1 : at + 1);
    setCursorPosition(at);
}

bool TEdit::TakesLongPastes() const
{
    // Only a field that takes any length; in the others Qt's paste and the limit keep as
    // much as fits.
    return !isReadOnly() && maxLength_ == 0 && validator() == nullptr && inputMask().isEmpty() && echoMode() == Normal;
}

