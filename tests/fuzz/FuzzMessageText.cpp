// libFuzzer target: the message box's text layout on any text and width. A shortened text
// is the text's start and end around "…", never longer than the characters kept and one,
// never with half of a pair at a cut. The laid-out block is the text itself with only line
// breaks added, none where every line fits; it is one line high for each of its lines and
// never of a negative size. A message box made for the text fits the screen.

#include "FuzzInput.h"
#include "FuzzText.h"
#include "MessageBox.h"
#include "MessageText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr QChar kLineBreak(0x2028);
constexpr QChar kEllipsis(0x2026);

void CheckShortened(const QString& text, qsizetype kept)
{
    const QString shortened = Shortened(text, kept);
    if (kept >= text.size()) {
        if (shortened != text)
            __builtin_trap();
        return;
    }
    if (shortened.size() > kept + 1)
        __builtin_trap();
    // Some cut into a start and an end of the text, each at most one unit short of its share.
    for (qsizetype head = 0; head < shortened.size(); ++head) {
        const qsizetype tail = shortened.size() - head - 1;
        if (shortened[head] == kEllipsis && shortened.left(head) == text.left(head)
            && shortened.right(tail) == text.right(tail) && head + tail >= kept - 2
            && !fuzz::SplitsPair(text, head) && !fuzz::SplitsPair(text, text.size() - tail))
            return;
    }
    __builtin_trap();
}

void CheckLayout(const QString& text, const QFont& font, int width)
{
    const TTextBlock block = LayOutLines(text, font, width);
    if (block.size.width() < 0 || block.size.height() < 0)
        __builtin_trap();
    // The text in order, with nothing but line breaks between its characters.
    qsizetype at = 0;
    for (QChar shown : block.text) {
        if (at < text.size() && shown == text[at])
            ++at;
        else if (shown != kLineBreak)
            __builtin_trap();
    }
    if (at != text.size())
        __builtin_trap();
    // One line for each paragraph and one more for each break put in.
    const QFontMetrics metrics(font);
    const qsizetype lines = text.count(u'\n') + 1 + block.text.count(kLineBreak) - text.count(kLineBreak);
    if (block.size.height() != lines * metrics.lineSpacing())
        __builtin_trap();
    bool fits = true;
    for (const QString& line : text.split(u'\n'))
        fits = fits && metrics.horizontalAdvance(line) <= width;
    if (fits && block.text != text)
        __builtin_trap();
}

void CheckBox(const QString& text)
{
    TMessageBox box(QMessageBox::Critical, QStringLiteral("kerbolan"), text, nullptr,
                    {{QStringLiteral("OK"), QMessageBox::AcceptRole}});
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    if (box.minimumSize().width() > screen.width() || box.minimumSize().height() > screen.height())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    const std::uint8_t kind = input.Byte();
    const qsizetype kept = input.Byte();
    const int width = static_cast<std::int16_t>(input.Unit()) / 8;
    const QString text = input.Units(size);
    CheckShortened(text, kept);
    CheckShortened(text, std::max<qsizetype>(0, text.size() - 1));
    const QFont font = QApplication::font("QMessageBox");
    CheckLayout(text, font, width);
    CheckLayout(Shortened(text, kept), font, width);
    if (kind & 1)
        CheckBox(text);
    return 0;
}
