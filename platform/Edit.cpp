#include "Edit.h"

#include "AnsiCodePage.h"

#include <limits>

TEdit::TEdit(QWidget* parent, const TControlProps& props, const TScale& scale) : QLineEdit(parent)
{
    ApplyCommonProperties(*this, props, scale);
    setFocusPolicy(Qt::StrongFocus);
    // QLineEdit's own default limit is 32767; a field without a limit takes any length.
    setMaxLength(props.maxLength > 0 ? props.maxLength : std::numeric_limits<int>::max());
    setReadOnly(props.readOnly);
}

ByteText TEdit::Text() const
{
    return QStringToAnsi(text());
}

void TEdit::SetText(const ByteText& text)
{
    if (text == Text())
        return;
    setText(AnsiToQString(text.substr(0, text.find('\0'))));
}
