#pragma once

#include "ControlProperties.h"

#include <QLineEdit>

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

private:
    int maxLength_;
};
