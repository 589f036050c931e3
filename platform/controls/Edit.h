#pragma once

#include "ControlProperties.h"

#include <QLineEdit>

#include <optional>

// A one-line edit field. The program reads and writes it only through Text and SetText.
class TEdit : public QLineEdit {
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

protected:
    // A long text pasted by key, by the context menu or by the middle button is handled
    // here, and so is a dead key that no input method composed (DeadKeys.h); everything
    // else goes to Qt's own field unchanged. The context menu is the
    // field's own, with the entries and captions of Qt's standard one.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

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

    // A field without a length limit takes a long text whole, in one step.
    bool TakesLongPastes() const;
    void PasteLong(const QString& pasted);
    void ShowText(const QString& text);
    bool CanUndoLongPaste() const;
    bool CanRedoLongPaste() const;
    void UndoLongPaste();
    void RedoLongPaste();
    void OnTextChanged(const QString& text);

    // What the context menu's entries do where a long paste has its own undo step.
    void PasteFromMenu();
    bool CanUndoFromMenu() const;
    bool CanRedoFromMenu() const;
    void UndoFromMenu();
    void RedoFromMenu();
};
