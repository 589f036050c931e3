#pragma once

#include "ControlProperties.h"

#include <QClipboard>
#include <QLineEdit>

#include <optional>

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

    // The longest text the user can give a field, in UTF-16 units; a paste, a drop or an
    // input method's text that would make it longer is refused with a message, and the field
    // stays as it was. Qt lays a field's text out as one line and sizes that layout in a
    // 32-bit int at 28 bytes a glyph, which overflows at 76.7 M glyphs (a crash near 77 M
    // characters of digits). 50 M is the largest paste measured for speed and memory, and
    // leaves room for one and a half glyphs a character before the overflow.
    static constexpr qsizetype kLongestText = 50'000'000;

    // Puts keys typed ahead into a long text (EditTypeAhead.cpp) into it now; Text, SetText and
    // every event but a typed key do so first.
    void TakeTypedAhead();

protected:
    bool event(QEvent* event) override;
    // A paste by key, by the context menu or by the middle button reads the clipboard once
    // and is inserted here; a long one in a field without a limit as one step of its own.
    // A typed, dropped or composed text ends at its first character 0, as a text the program
    // writes does, and a dead key that no input method composed is composed here (DeadKeys.h).
    // Everything else goes to Qt's own field unchanged. The context menu is the
    // field's own, with the entries and captions of Qt's standard one.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // A long paste as one step that can be undone and redone: the other text and where the
    // cursor and selection were in it.
    struct LongPaste {
        QString otherText;
        int cursor = 0;
        int selectionStart = -1;
        int selectionLength = 0;
        int cursorAfter = 0;
        bool undone = false;
    };

    int maxLength_;
    std::optional<LongPaste> longPaste_;
    bool settingLongText_ = false;
    std::optional<QFont> fontBeforeLongText_;
    QString typedAhead_;
    bool pasteUnderWay_ = false;
    quint64 textChanges_ = 0; // how often the text has changed, to tell whether it did

    // Collects a plain typed key where the text is long; true where it did.
    bool TypeAhead(const QKeyEvent& event);
    // Delete takes the whole character after the cursor; true where the field did it itself.
    bool DeleteWholeCharacter(const QKeyEvent& event);
    // A field without a length limit takes a long text whole, in one step.
    bool TakesLongPastes() const;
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
    void PasteLong(const QString& pasted);
    void ShowText(const QString& text);
    bool CanUndoLongPaste() const;
    bool CanRedoLongPaste() const;
    void UndoLongPaste();
    void RedoLongPaste();
    void OnTextChanged(const QString& text);

    // What the context menu's entries do where a long paste has its own undo step.
    bool CanUndoFromMenu() const;
    bool CanRedoFromMenu() const;
    void UndoFromMenu();
    void RedoFromMenu();
};
