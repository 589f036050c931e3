#include "MessageBox.h"

#include "AnsiCodePage.h"
#include "Placement.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr QChar kLineBreak(0x2028); // a break of the line within the text, added where it wraps
constexpr QChar kEllipsis(0x2026);

QRect PrimaryScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? QRect(0, 0, 1024, 768) : screen->geometry();
}

struct TBlock {
    QString text; // with a line break added wherever a line wraps
    QSize size;
};

// The text as a block of lines: each line as wide as it is, and one wider than the given
// width wrapped to it at word boundaries (a run of characters wider than the whole width
// anywhere). The breaks are put into the text itself, so no width cap of the label can
// break it again.
TBlock LayOutLines(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    TBlock block;
    block.text.reserve(text.size());
    qreal widest = 0;
    int lines = 0;
    const QStringList paragraphs = text.split(u'\n');
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const QString& line = paragraphs[p];
        if (p > 0)
            block.text += u'\n';
        const int natural = metrics.horizontalAdvance(line);
        if (natural <= width) {
            widest = std::max<qreal>(widest, natural);
            block.text += line;
            ++lines;
            continue;
        }
        QTextLayout layout(line, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
            row.setLineWidth(width);
            widest = std::max(widest, row.naturalTextWidth());
            if (row.textStart() > 0)
                block.text += kLineBreak;
            block.text += QStringView(line).mid(row.textStart(), row.textLength());
            ++lines;
        }
        layout.endLayout();
    }
    block.size = QSize(static_cast<int>(std::ceil(widest)), std::max(1, lines) * metrics.lineSpacing());
    return block;
}

QString Shortened(const QString& text, qsizetype kept)
{
    if (kept >= text.size())
        return text;
    qsizetype tail = kept / 2;
    qsizetype head = kept - tail;
    // Never half of a character outside the Basic Multilingual Plane.
    if (head > 0 && text[head - 1].isHighSurrogate())
        --head;
    if (tail > 0 && text[text.size() - tail].isLowSurrogate())
        --tail;
    return text.left(head) + kEllipsis + text.right(tail);
}

QLabel* TextLabel(QMessageBox& box)
{
    return box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
}

QLabel* IconLabel(QMessageBox& box)
{
    return box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
}

// The classic style's own images, not the ones a desktop's platform theme hands out.
QPixmap ClassicIcon(QMessageBox::Icon icon, const QStyle& style)
{
    switch (icon) {
    case QMessageBox::Information:
        return style.standardPixmap(QStyle::SP_MessageBoxInformation);
    case QMessageBox::Warning:
        return style.standardPixmap(QStyle::SP_MessageBoxWarning);
    case QMessageBox::Critical:
        return style.standardPixmap(QStyle::SP_MessageBoxCritical);
    case QMessageBox::Question:
        return style.standardPixmap(QStyle::SP_MessageBoxQuestion);
    case QMessageBox::NoIcon:
        break;
    }
    return {};
}

} // namespace

TMessageBox::TMessageBox(Icon icon, const QString& title, const QString& text, QWidget* owner)
    : QMessageBox(icon, title, QString(), QMessageBox::NoButton, owner), wholeText_(text)
{
    setTextFormat(Qt::PlainText);
    // A title bar with the close box only, over a fixed frame.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // The caption is the plain "OK" on every desktop; a platform theme would give "&OK".
    QPushButton* ok = addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    setDefaultButton(ok);
    setEscapeButton(ok);
    setWindowModality(Qt::ApplicationModal);
    if (QLabel* iconLabel = IconLabel(*this))
        iconLabel->setPixmap(ClassicIcon(icon, *style()));
    LayOut();
}

void TMessageBox::LayOut()
{
    QLabel* label = TextLabel(*this);
    const QFont font = label != nullptr ? label->font() : QApplication::font("QMessageBox");
    const QFontMetrics metrics(font);
    const QRect screen = PrimaryScreen();
    const int lineWidth = std::max(1, screen.width() / 2);

    // What the box needs around its text: icon, margins, gaps, the button, and the frame
    // the window manager gives (before any window was framed, a usual frame's height);
    // the rest of the screen's height is the text's.
    setText(QStringLiteral("x"));
    if (label != nullptr)
        label->setFixedSize(1, metrics.lineSpacing());
    layout()->activate();
    const QSize around = layout()->totalMinimumSize() - QSize(1, metrics.lineSpacing());
    const QMargins known = LastKnownFrame();
    const int frame = known.isNull() ? 40 : known.top() + known.bottom();
    const int textHeight = std::max(metrics.lineSpacing(), screen.height() - around.height() - frame);

    // The whole text where it fits; otherwise as much of its start and its end as fits.
    // No more characters can fit than the area has pixels across times lines.
    const qsizetype capacity = std::max<qsizetype>(1, textHeight / metrics.lineSpacing() * qsizetype{lineWidth});
    auto layOut = [&](qsizetype kept) { return LayOutLines(Shortened(wholeText_, kept), font, lineWidth); };
    TBlock fitting;
    if (wholeText_.size() <= capacity)
        fitting = layOut(wholeText_.size());
    if (wholeText_.size() > capacity || fitting.size.height() > textHeight) {
        qsizetype low = 1;
        qsizetype high = std::min(wholeText_.size(), capacity);
        fitting = layOut(low);
        while (low < high) {
            const qsizetype middle = low + (high - low + 1) / 2;
            TBlock tried = layOut(middle);
            if (tried.size.height() <= textHeight) {
                low = middle;
                fitting = std::move(tried);
            } else {
                high = middle - 1;
            }
        }
    }
    setText(fitting.text);
    textBlock_ = fitting.size.expandedTo(QSize(1, metrics.lineSpacing()));
    ApplyLayout();
}

void TMessageBox::ApplyLayout()
{
    // The text holds its own breaks; the label must not add any. At its fixed size a
    // change of its wrapping asks for no new layout.
    if (QLabel* label = TextLabel(*this)) {
        if (label->size() != textBlock_ || label->minimumSize() != label->maximumSize())
            label->setFixedSize(textBlock_);
        label->setWordWrap(false);
    }
    layout()->activate();
    const QSize whole = layout()->totalMinimumSize();
    if (minimumSize() != whole || maximumSize() != whole)
        setFixedSize(whole);
}

void TMessageBox::Run()
{
    const QPointer<QWidget> active = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    CentreWhenFirstShown(*this);
    exec();
    if (active) {
        active->activateWindow();
        if (focus)
            focus->setFocus(Qt::ActiveWindowFocusReason);
    }
}

bool TMessageBox::event(QEvent* event)
{
    // Qt's message box sizes itself when shown and on every layout request, by a width cap
    // of its own; the box keeps the layout worked out above.
    const bool handled = QMessageBox::event(event);
    if (event->type() == QEvent::LayoutRequest)
        ApplyLayout();
    return handled;
}

void TMessageBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    ApplyLayout();
}

void TMessageBox::closeEvent(QCloseEvent* event)
{
    closedByCloseBox_ = true;
    QMessageBox::closeEvent(event);
}

void TMessageBox::keyPressEvent(QKeyEvent* event)
{
    if (!event->matches(QKeySequence::Copy)) {
        QMessageBox::keyPressEvent(event);
        return;
    }
    const QString rule = QStringLiteral("---------------------------\n");
    QString copied = rule + windowTitle() + u'\n' + rule + wholeText_ + u'\n' + rule;
    for (QAbstractButton* button : buttons())
        copied += button->text().remove(u'&') + u' ';
    copied.chop(1);
    copied += u'\n' + rule;
    QGuiApplication::clipboard()->setText(copied);
}

namespace {

struct TDlgKind {
    TMsgDlgType type;
    const char* caption;
    QMessageBox::Icon icon;
};

constexpr TDlgKind kKinds[] = {
    {TMsgDlgType::Information, "Informationen", QMessageBox::Information},
};

struct TDlgButton {
    TMsgDlgButton button;
    const char* caption;
    QMessageBox::ButtonRole role;
    TModalResult result;
};

constexpr TDlgButton kButtons[] = {
    {TMsgDlgButton::OK, "OK", QMessageBox::AcceptRole, TModalResult::OK},
};

} // namespace

TModalResult MessageDlg(const ByteText& text, TMsgDlgType type, std::initializer_list<TMsgDlgButton> buttons)
{
    const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds),
                                   [type](const TDlgKind& entry) { return entry.type == type; });
    QString lines = AnsiToQString(text);
    lines.replace(QChar(u'\r'), QChar(u'\n'));
    TMessageBox dialog(kind->icon, QString::fromUtf8(kind->caption), lines, QApplication::activeWindow());
    // The box brings OK; the buttons asked for replace it, in their order.
    for (QAbstractButton* button : dialog.buttons()) {
        dialog.removeButton(button); // which hands it back, unowned
        delete button;
    }
    std::vector<std::pair<QAbstractButton*, TModalResult>> results;
    for (const TMsgDlgButton wanted : buttons) {
        const auto entry = std::find_if(std::begin(kButtons), std::end(kButtons),
                                        [wanted](const TDlgButton& row) { return row.button == wanted; });
        QPushButton* button = dialog.addButton(QString::fromUtf8(entry->caption), entry->role);
        results.emplace_back(button, entry->result);
    }
    if (!results.empty()) {
        dialog.setDefaultButton(static_cast<QPushButton*>(results.front().first));
        // With one button it is the escape button too; with more, the one that cancels.
        const auto cancel = std::find_if(results.begin(), results.end(),
                                         [](const auto& entry) { return entry.second == TModalResult::Cancel; });
        dialog.setEscapeButton(cancel != results.end() ? cancel->first : results.front().first);
    }
    dialog.Run();
    if (dialog.ClosedByCloseBox())
        return TModalResult::Cancel;
    for (const auto& [button, result] : results)
        if (dialog.clickedButton() == button)
            return result;
    return TModalResult::Cancel;
}
