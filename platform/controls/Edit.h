#pragma once

#include "ControlProperties.h"

#include <QClipboard>
#include <QLineEdit>

#include <limits>
#include <optional>
#include <vector>

// One step of the undo history of a long text: the text from `at` to `at + length` is
// there now, and `other` would stand in its place were the step taken back (or, once it
// is, done again). So a long paste is kept once, in the text, not in its step too.
struct TEditStep {
    int at = 0;
    int length = 0;
    QString other;
    int anchorBefore = 0;
    int cursorBefore = 0;
    // Typing, deleting back (Backspace) and deleting forward (Delete) each go on in a
    // step of their own kind.
    enum class Kind { Other, Typing, DeletingBack, DeletingForward } kind = Kind::Other;
};

// A long text, and what of it Qt's field holds (EditLongText.cpp).
struct TLongText {
    QString whole;
    int shownFrom = 0;
    int shownLength = 0;
    int anchor = 0;
    int cursor = 0;
    std::vector<TEditStep> steps;
    std::size_t done = 0;
    bool separate = true; // the next edit begins a step of its own
};

// A one-line edit field. The program reads and writes it only through Text and SetText.
class TEdit : public QLineEdit {
    Q_OBJECT

public:
    TEdit(QWidget* parent, const TControlProps& props, const TScale& scale);

    // The whole current text in the ANSI code page, nothing trimmed.
    ByteText Text() const;

    // Nothing happens when the text equals the current one; otherwise the field takes the
    // text up to its first byte 0.
    void SetText(const ByteText& text);

    // Where the character at offset is drawn, in the field's coordinates; empty for an
    // offset outside the text or far out of view.
    QRect CharacterRect(int offset) const;

    // At most this many characters (code points), 0 for no limit.
    int MaxLength() const { return maxLength_; }

    // Whether the field takes inserted in place of its text from start to end (UTF-16
    // offsets within the text), as it would take it typed or pasted: a field with a length
    // limit keeps as many of its first characters as fit, and takes nothing where not even
    // the first fits; a field without one takes it whole within kLongestText, or not at all.
    bool TakesInsertion(int start, int end, QStringView inserted) const;

    // The longest text the user can give a field, in UTF-16 units: offsets into it are ints,
    // as Qt's and a screen reader's are. A paste, a drop or an input method's text that would
    // make it longer, or longer than the memory holds, is refused with a message, and the
    // field stays as it was. Qt's field lays out only a stretch of a long text, so its own
    // bound (its layout sized in an int, which overflowed at 76.7 M glyphs) is never near.
    static constexpr qsizetype kLongestText = std::numeric_limits<int>::max();

    // Puts keys typed ahead into a long text (EditTypeAhead.cpp) into it now; Text, SetText and
    // every event but a typed key do so first.
    void TakeTypedAhead();

    // The whole text, and the cursor and selection in it, in UTF-16 units. A long text is
    // held here, and Qt's field holds only a stretch of it around the cursor
    // (EditLongText.cpp): Qt's own text(), cursorPosition() and selection calls see that
    // stretch alone. A client that means the text uses these.
    QString WholeText() const;
    int WholeLength() const;
    int WholeCursor() const;
    // Equal to the cursor where nothing is selected.
    int WholeSelectionStart() const;
    int WholeSelectionEnd() const;
    QString WholeSelectedText() const;
    // Selects from anchor to the cursor, which is kept in view; equal for no selection.
    void SelectInWhole(int anchor, int cursor);
    // Replaces the text from start to end by text, as if typed over a selection of it:
    // one step of the undo history, the cursor behind the new text.
    void ReplaceInWhole(int start, int end, const QString& text);
    // Sets the whole text as the program or a client writes it: its undo history starts
    // anew, as Qt's field's does, and the cursor is at its end.
    void SetWholeText(const QString& text);
    // Qt's setText, for the whole text: QLineEdit's own would set the stretch alone.
    void setText(const QString& text) { SetWholeText(text); }
    // The offset in the whole text nearest to a point of the field, as the field is shown
    // once it has painted its latest change.
    int WholeOffsetAt(const QPoint& point) const;
    // Whether the text is long and held here; Qt's field then holds a stretch of it.
    bool HoldsLongText() const { return long_.has_value(); }
    // What to add to the offsets in an accessibility report of Qt's field to make them
    // offsets of the whole text; none for a report of a new stretch, which changes no text.
    std::optional<int> OffsetOfQtReports() const;

    // The edits of the keys and the context menu, on the whole text.
    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();
    void CopySelection() const;
    void CutSelection();
    void DeleteSelection();
    void SelectWholeText();

    // Qt's field holds at most this many units of a long text, and keeps the cursor at
    // least kStretchMargin units from the stretch's ends that are not the text's.
    static constexpr int kStretchLength = 4096;
    static constexpr int kStretchMargin = 1024;

protected:
    bool event(QEvent* event) override;
    // A paste by key, by the context menu or by the middle button reads the clipboard once
    // and is inserted here; a long one in a field without a limit as one step of its own.
    // A typed, dropped or composed text ends at its first character 0, as a text the program
    // writes does, and a dead key that no input method composed is composed here (DeadKeys.h).
    // Everything else goes to Qt's own field unchanged. The context menu is the
    // field's own, with the entries and captions of Qt's standard one.
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A double click selects the word under it in the whole text, also one longer than the
    // stretch Qt's field holds.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    int maxLength_;
    std::optional<TLongText> long_;
    bool showingStretch_ = false;
    bool reportingWholeText_ = false; // the field reports an edit of the whole text itself
    bool placingView_ = false;        // Qt's field paints only to place its view (PlaceView)
    QString shortTextBefore_; // Qt's text before its last change, while the text is short
    QString typedAhead_;
    bool pasteUnderWay_ = false;
    quint64 textChanges_ = 0; // how often the text has changed, to tell whether it did

    // Collects a plain typed key where the text is long; true where it did.
    bool TypeAhead(const QKeyEvent& event);
    // Delete takes the whole character after the cursor; true where the field did it itself.
    bool DeleteWholeCharacter(const QKeyEvent& event);
    // A field without a length limit takes a long text whole, in one step.
    bool TakesLongPastes() const;
    // Whether a text of this length is one the field holds itself (EditLongText.cpp).
    bool HoldsAsLongText(qsizetype length) const;
    // What an insertion of text would put into the field: up to its first character 0, and
    // in a field with a limit no more characters than it has room for. Nothing where the field's
    // text would grow beyond kLongestText; the refusal is shown at once, or once the event
    // at hand is over.
    enum class Refusal { Now, Later };
    std::optional<QString> Insertable(QString text, Refusal refusal) const;
    std::optional<QString> Insertable(QByteArray utf8, Refusal refusal) const;
    // The text's length once inserted units replace the selection.
    qsizetype LengthWith(qsizetype inserted) const;
    bool WouldBeTooLong(qsizetype inserted) const;
    // How many characters a field with a limit can still take, the selection counted as
    // free; kLongestText for a field without one.
    qsizetype Room() const;
    void Paste(QClipboard::Mode mode);
    void InsertPasted(const QString& text);
    void StartUndoStep();
    // Inserts a typed text over the selection of the whole text, where the field takes it;
    // a refusal is shown once the event at hand is over.
    void InsertTyped(const QString& text);
    void OnTextChanged(const QString& text);

    // The long text (EditLongText.cpp).
    void HoldLongText();
    void LetGoOfLongText();
    bool LongTextKey(const QKeyEvent& event);
    void AfterLongTextKey(const QKeyEvent& event);
    bool SelectionBeyondStretch() const;
    void ShowStretch();
    void KeepCursorInStretch();
    void TakeEditOfStretch(const QString& stretch);
    void TakeSelectionOfStretch();
    // Where Qt's field selected all it holds of a long text, the whole text is selected.
    void TakeSelectAllOfStretch();
    // Has Qt's field place its view for its text and cursor now, as it does when it paints.
    void PlaceView() const;
    void RecordStep(int at, const QString& removed, int insertedLength);
    void SwapStep(TEditStep& step);
    // After an edit of the whole text from `at` that removed `removed` and put in
    // `insertedLength` units: the next edit begins a step of its own, and Qt's field and a
    // screen reader are shown the edit.
    void ShowWholeEdit(int at, const QString& removed, int insertedLength);
    // Puts a selection of the whole text into the X11 primary selection, as Qt's field does
    // after a key; its own would hold only what lies in the stretch.
    void OfferSelection() const;
    // Tells a screen reader of an edit of the whole text that Qt's field did not make, and
    // where the cursor and the selection are now.
    void ReportWholeEdit(int at, const QString& removed, const QString& inserted);
    void ReportWholeCursor();
};
