#include "Edit.h"

#include "AnsiCodePage.h"

#include <QFontMetrics>

#include <cstdlib>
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

QRect TEdit::CharacterRect(int offset) const
{
    const QString shown = displayText();
    if (offset < 0 || offset >= shown.size())
        return {};
    // Measured from the text cursor, whose place Qt knows; far from it the character is
    // out of view anyway, and measuring a long stretch of text would take long.
    constexpr int kFar = 1024;
    const int cursor = cursorPosition();
    if (std::abs(offset - cursor) > kFar)
        return {};
    const QFontMetrics metrics(font());
    const QRect caret = cursorRect();
    const int from = std::min(offset, cursor);
    const int between = metrics.horizontalAdvance(shown.mid(from, std::abs(offset - cursor)));
    const int left = caret.center().x() + (offset >= cursor ? between : -between);
    const int width = std::max(1, metrics.horizontalAdvance(shown.mid(offset, 1)));
    return {left, caret.top(), width, caret.height()};
}
