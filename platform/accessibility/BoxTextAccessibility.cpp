#include "BoxTextAccessibility.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>

#include <algorithm>

namespace {

// Where the box wraps a line on the screen, it puts this break into the label's text; the
// text as written has none.
constexpr QChar kShownLineBreak(0x2028);

} // namespace

bool IsMessageBoxText(const QObject* object)
{
    // Qt's message box names the label that shows its text so (Qt 4 to 6.11).
    return qobject_cast<const QLabel*>(object) != nullptr && object->objectName() == u"qt_msgbox_label"
           && qobject_cast<const QMessageBox*>(object->parent()) != nullptr;
}

TBoxTextAccessible::TBoxTextAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

QLabel* TBoxTextAccessible::Label() const
{
    return static_cast<QLabel*>(widget());
}

QString TBoxTextAccessible::Written() const
{
    const QString name = Label()->accessibleName();
    if (!name.isEmpty())
        return name;
    QString written = Label()->text();
    written.remove(kShownLineBreak);
    return written;
}

void* TBoxTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

std::vector<TTextPiece> TBoxTextAccessible::ShownLines() const
{
    std::vector<TTextPiece> lines;
    const QString shown = Label()->text();
    const int length = characterCount();
    int start = 0;
    int written = 0;
    for (const QChar character : shown) {
        if (character == kShownLineBreak) {
            lines.push_back({start, written});
            start = written;
        } else if (character == u'\n') {
            ++written;
            lines.push_back({start, written});
            start = written;
        } else {
            ++written;
        }
    }
    lines.push_back({start, std::min(written, length)});
    return lines;
}

int TBoxTextAccessible::LineIndexAt(const std::vector<TTextPiece>& lines, int offset)
{
    for (size_t index = 0; index < lines.size(); ++index) {
        if (offset < lines[index].end)
            return static_cast<int>(index);
    }
    return static_cast<int>(lines.size()) - 1;
}

TTextPiece TBoxTextAccessible::PieceAt(int offset, QAccessible::TextBoundaryType boundary) const
{
    if (offset < 0 || offset > characterCount())
        return {};
    if (boundary == QAccessible::LineBoundary) {
        const std::vector<TTextPiece> lines = ShownLines();
        return lines[static_cast<size_t>(LineIndexAt(lines, offset))];
    }
    return ::PieceAt(Written(), offset, boundary);
}

QString TBoxTextAccessible::text(int startOffset, int endOffset) const
{
    return TextBetween(Written(), startOffset, endOffset);
}

QString TBoxTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const
{
    const TTextPiece before = PieceBefore([&](int at) { return PieceAt(at, boundaryType); }, offset);
    return TextOfPiece(Written(), before, startOffset, endOffset);
}

QString TBoxTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const
{
    const TTextPiece after = PieceAfter([&](int at) { return PieceAt(at, boundaryType); }, offset, characterCount());
    return TextOfPiece(Written(), after, startOffset, endOffset);
}

QString TBoxTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const
{
    return TextOfPiece(Written(), PieceAt(offset, boundaryType), startOffset, endOffset);
}

int TBoxTextAccessible::characterCount() const
{
    return TextLength(Written());
}

// The box sizes its label to the lines it shows, one line spacing each, from the left.
QRect TBoxTextAccessible::characterRect(int offset) const
{
    if (offset < 0 || offset >= characterCount())
        return {};
    const std::vector<TTextPiece> lines = ShownLines();
    const int index = LineIndexAt(lines, offset);
    const TTextPiece line = lines[static_cast<size_t>(index)];
    const QString written = Written();
    const QFontMetrics metrics(Label()->font());
    const QRect inside = Label()->contentsRect();
    const int left = inside.left() + metrics.horizontalAdvance(written.mid(line.start, offset - line.start));
    const int width = std::max(1, metrics.horizontalAdvance(written.mid(offset, 1)));
    const QPoint place(left, inside.top() + index * metrics.lineSpacing());
    return {Label()->mapToGlobal(place), QSize(width, metrics.lineSpacing())};
}

int TBoxTextAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = Label()->mapFromGlobal(point);
    const QRect inside = Label()->contentsRect();
    if (!inside.contains(local))
        return -1;
    const QFontMetrics metrics(Label()->font());
    const std::vector<TTextPiece> lines = ShownLines();
    const auto index = static_cast<size_t>((local.y() - inside.top()) / metrics.lineSpacing());
    if (index >= lines.size())
        return -1;
    const QString written = Written();
    int x = inside.left();
    for (int offset = lines[index].start; offset < lines[index].end; ++offset) {
        x += metrics.horizontalAdvance(written.mid(offset, 1));
        if (local.x() < x)
            return offset;
    }
    return -1;
}

QString TBoxTextAccessible::attributes(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return FontAndColourAttributes(*Label());
}
