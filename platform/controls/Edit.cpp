#include "Edit.h"

#include "AnsiCodePage.h"
#include "Characters.h"

#include <QFontMetrics>
#include <QValidator>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// QLineEdit counts its limit in UTF-16 units and would keep half of a character outside
// the Basic Multilingual Plane. Here the limit counts characters: of what an edit
// inserts, as much is kept as fits, and a character is never split. What an edit removes
// is removed, also from a longer text that the program wrote.
class TCharacterLimit : public QValidator {
public:
    TCharacterLimit(QLineEdit* edit, qsizetype limit) : QValidator(edit), limit_(limit)
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { accepted_ = text; });
    }

    State validate(QString& input, int& position) const override
    {
        if (CodePoints(input) <= limit_)
            return Acceptable;
        // The inserted part is what lies between the prefix and the suffix that the text
        // before the edit and after it share; neither may end inside a surrogate pair.
        const QString& before = accepted_;
        const qsizetype shorter = std::min(before.size(), input.size());
        qsizetype prefix = 0;
        while (prefix < shorter && before[prefix] == input[prefix])
            ++prefix;
        if (prefix > 0 && input[prefix - 1].isHighSurrogate())
            --prefix;
        qsizetype suffix = 0;
        while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == input[input.size() - 1 - suffix])
            ++suffix;
        if (suffix > 0 && input[input.size() - suffix].isLowSurrogate())
            --suffix;
        const QStringView kept = QStringView(before).left(prefix);
        const QStringView keptEnd = QStringView(before).right(suffix);
        const QStringView inserted = QStringView(input).mid(prefix, input.size() - prefix - suffix);
        const qsizetype room = std::max<qsizetype>(0, limit_ - CodePoints(kept) - CodePoints(keptEnd));
        const qsizetype take = UnitsOfFirstCharacters(inserted, room);
        input = kept.toString() + inserted.left(take).toString() + keptEnd.toString();
        position = static_cast<int>(prefix + take);
        return CodePoints(input) <= std::max(limit_, CodePoints(before)) ? Acceptable : Invalid;
    }

private:
    qsizetype limit_;
    QString accepted_;
};

bool SplitsPair(const QString& text, int at)
{
    return at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate();
}

// The keys and the mouse put the cursor between characters only; a position given in UTF-16
// units (a screen reader's, the program's) may fall between the halves of a pair. The cursor
// then moves behind the character and a selection takes it whole, so that no edit keeps half.
void KeepWholeCharacters(QLineEdit& edit)
{
    const QString text = edit.text();
    if (!edit.hasSelectedText()) {
        if (SplitsPair(text, edit.cursorPosition()))
            edit.setCursorPosition(edit.cursorPosition() + 1);
        return;
    }
    int start = edit.selectionStart();
    int end = edit.selectionEnd();
    if (!SplitsPair(text, start) && !SplitsPair(text, end))
        return;
    const bool cursorAtStart = edit.cursorPosition() == start;
    start -= SplitsPair(text, start) ? 1 : 0;
    end += SplitsPair(text, end) ? 1 : 0;
    if (cursorAtStart)
        edit.setSelection(end, start - end);
    else
        edit.setSelection(start, end - start);
}

} // namespace

TEdit::TEdit(QWidget* parent, const TControlProps& props, const TScale& scale)
    : QLineEdit(parent), maxLength_(std::max(0, props.maxLength))
{
    ApplyCommonProperties(*this, props, scale);
    setFocusPolicy(Qt::StrongFocus);
    SetTakesLetters(*this, true);
    // QLineEdit's own default limit is 32767; a field without a limit takes any length.
    setMaxLength(std::numeric_limits<int>::max());
    if (props.maxLength > 0)
        setValidator(new TCharacterLimit(this, props.maxLength));
    setReadOnly(props.readOnly);
    connect(this, &QLineEdit::textChanged, this, &TEdit::OnTextChanged);
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] {
        KeepWholeCharacters(*this);
        TakeSelectionOfStretch();
    });
    connect(this, &QLineEdit::selectionChanged, this, [this] {
        KeepWholeCharacters(*this);
        TakeSelectionOfStretch();
    });
}

ByteText TEdit::Text() const
{
    // The keys typed ahead are part of what the user wrote.
    const_cast<TEdit*>(this)->TakeTypedAhead();
    return QStringToAnsi(WholeText());
}

void TEdit::SetText(const ByteText& text)
{
    if (text == Text())
        return;
    // The limit bounds what the user types or pastes, not what the program writes.
    const QValidator* limit = validator();
    setValidator(nullptr);
    SetWholeText(AnsiToQString(text.substr(0, text.find('\0'))));
    setValidator(limit);
}

QRect TEdit::CharacterRect(int offset) const
{
    const QString shown = displayText();
    // Offsets count in the whole text; the field shows a stretch of a long one.
    offset -= long_ ? long_->shownFrom : 0;
    if (offset < 0 || offset >= shown.size())
        return {};
    // Measured from the text cursor, whose place Qt knows; far from it the character is
    // out of view anyway, and measuring a long stretch of text would take long.
    constexpr int kFar = 1024;
    const int cursor = cursorPosition();
    if (std::abs(offset - cursor) > kFar)
        return {};
    PlaceView();
    const QFontMetrics metrics(font());
    const QRect caret = cursorRect();
    const int from = std::min(offset, cursor);
    const int between = metrics.horizontalAdvance(shown.mid(from, std::abs(offset - cursor)));
    const int left = caret.center().x() + (offset >= cursor ? between : -between);
    const int width = std::max(1, metrics.horizontalAdvance(shown.mid(offset, 1)));
    return {left, caret.top(), width, caret.height()};
}
