// libFuzzer target: the edit fields under any sequence of writes, edits, keys, pastes and
// undo steps. What the user types or pastes never takes a field with the limit of one
// character beyond one, and of a text made of whole characters no field ever keeps half of
// one. The limit does not bound what the program writes: writing a text that equals the
// field's text changes nothing; writing another leaves any field with it up to its first
// byte 0. A third field starts with a long text, which it holds itself and of which Qt's
// field holds a stretch: the stretch is always the whole text's at its place, with the
// cursor where the whole text has it.

#include "AnsiCodePage.h"
#include "Edit.h"
#include "FuzzInput.h"
#include "FuzzText.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace {

struct TWatched {
    TEdit& field;
    int changes = 0;
    bool halves = false; // a lone surrogate was put in on purpose
    qsizetype ceiling = 1; // the limit, or the length of a longer text the program wrote
};

void Key(TEdit& field, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(&field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(&field, &release);
}

QString Text(TFuzzInput& input, TWatched& watched)
{
    const std::size_t length = input.Byte() % 6;
    if (input.Byte() % 4 != 0)
        return input.Characters(length);
    QString units = input.Units(length);
    watched.halves = watched.halves || fuzz::HasLoneSurrogate(units);
    return units;
}

void Write(TFuzzInput& input, TWatched& watched)
{
    const ByteText text = input.Bytes(input.Byte() % 6);
    // What the user typed ahead into a long text is part of the text the program writes over.
    watched.field.TakeTypedAhead();
    const QString before = watched.field.text();
    const int changesBefore = watched.changes;
    watched.field.SetText(text);
    if (text == QStringToAnsi(before)) {
        if (watched.field.text() != before || watched.changes != changesBefore)
            __builtin_trap();
    } else {
        if (watched.field.text() != AnsiToQString(text.substr(0, text.find('\0'))))
            __builtin_trap();
    }
}

// Whether the step was the program's write.
bool Step(TFuzzInput& input, TWatched& watched)
{
    TEdit& field = watched.field;
    static constexpr std::array kMoves = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left,
                                          Qt::Key_Right,     Qt::Key_Home,   Qt::Key_End};
    switch (input.Byte() % 9) {
    case 0:
        Write(input, watched);
        return true;
    case 1:
        field.insert(Text(input, watched));
        break;
    case 2:
        Key(field, Qt::Key_A, Qt::NoModifier, Text(input, watched));
        break;
    case 3: {
        const std::uint8_t move = input.Byte();
        Key(field, kMoves[move % kMoves.size()], move & 0x80 ? Qt::ShiftModifier : Qt::NoModifier);
        break;
    }
    case 4:
        field.setCursorPosition(input.Offset(static_cast<int>(field.text().size())));
        break;
    case 5: {
        const int start = input.Offset(static_cast<int>(field.text().size()));
        field.setSelection(start, input.Offset(static_cast<int>(field.text().size())));
        break;
    }
    case 6:
        QGuiApplication::clipboard()->setText(Text(input, watched));
        if (input.Byte() & 1)
            Key(field, Qt::Key_V, Qt::ControlModifier);
        else
            field.paste();
        break;
    case 7:
        if (input.Byte() & 1)
            Key(field, Qt::Key_Z, Qt::ControlModifier);
        else
            Key(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        break;
    case 8:
        if (!field.HoldsLongText()) {
            field.selectAll();
            break;
        }
        // Over the whole of a long text, as a screen reader or the context menu acts.
        if (input.Byte() & 1)
            field.SelectInWhole(input.Offset(field.WholeLength()), input.Offset(field.WholeLength()));
        else
            field.ReplaceInWhole(input.Offset(field.WholeLength()), input.Offset(field.WholeLength()),
                                 Text(input, watched));
        break;
    }
    return false;
}

void Check(TWatched& watched, bool written)
{
    watched.field.TakeTypedAhead();
    TEdit& field = watched.field;
    if (field.HoldsLongText()) {
        const std::optional<int> from = field.OffsetOfQtReports();
        const QString shown = field.QLineEdit::text();
        if (!from || field.WholeText().mid(*from, shown.size()) != shown
            || field.WholeCursor() != *from + field.QLineEdit::cursorPosition())
            __builtin_trap();
    }
    const QString text = field.WholeText();
    if (written)
        watched.ceiling = std::max<qsizetype>(1, fuzz::CodePoints(text));
    else if (watched.field.MaxLength() == 1 && fuzz::CodePoints(text) > watched.ceiling)
        __builtin_trap();
    if (!watched.halves && fuzz::HasLoneSurrogate(text))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TControlProps oneCharacter;
    oneCharacter.bounds = {8, 8, 40, 24};
    oneCharacter.maxLength = 1;
    TControlProps anyLength = oneCharacter;
    anyLength.maxLength = 0;
    TEdit limited(nullptr, oneCharacter, TScale());
    TEdit free(nullptr, anyLength, TScale());
    TEdit holding(nullptr, anyLength, TScale());
    holding.SetText(ByteText(6000, 'x') + " " + ByteText(3000, '7'));
    std::array watched = {TWatched{limited}, TWatched{free}, TWatched{holding}};
    for (TWatched& each : watched)
        QObject::connect(&each.field, &QLineEdit::textChanged, [&each] { ++each.changes; });

    TFuzzInput input(data, size);
    while (!input.AtEnd()) {
        const std::uint8_t pick = input.Byte();
        TWatched& each = watched[pick & 0x40 ? 2 : pick & 1];
        const bool written = Step(input, each);
        Check(each, written);
    }
    return 0;
}
