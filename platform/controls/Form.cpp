#include "Form.h"

#include "AnsiCodePage.h"
#include "BitBtn.h"
#include "FixedSize.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>

#include <algorithm>

namespace {

// The layout was designed for Arial at 11 px and 96 dpi, whose text height is 12 px (as
// its metric twin Liberation Sans gives it). The font that really answers for the
// window's font, at the screen's resolution, scales the window by its height over that.
constexpr int kDesignTextHeight = 12;

TScale MeasureScale(const TFontSpec& fontSpec)
{
    const int measuredHeight = QFontMetrics(MakeFont(fontSpec, QApplication::font())).height();
    if (measuredHeight <= 0)
        return {};
    return {measuredHeight, kDesignTextHeight};
}

// A letter alone clicks a button only when it reaches the focused control first and that
// control does not take typed letters itself; one passed on to a parent clicks nothing.
bool IsAcceleratorTarget(const QWidget* receiver)
{
    return receiver == QApplication::focusWidget() && !TakesLetters(*receiver);
}

} // namespace

TForm::TForm(const ByteText& caption, QSize clientSize, const TFontSpec& font)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                           | Qt::WindowCloseButtonHint),
      scale_(MeasureScale(font))
{
    setWindowTitle(AnsiToQString(caption));
    setFont(MakeFont(font, QApplication::font()));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    // The frame cannot be dragged to another size; maximising only adds empty face.
    const QSize client(scale_(clientSize.width()), scale_(clientSize.height()));
    resize(client);
    FixSize(*this, client);
    qApp->installEventFilter(this);
}

TForm::~TForm()
{
    qApp->removeEventFilter(this);
}

void TForm::SetTabOrder(const std::vector<TTabEntry>& entries)
{
    tabOrder_.clear();
    AppendTabPlaces(this, entries);
}

void TForm::AppendTabPlaces(const QWidget* parent, const std::vector<TTabEntry>& entries)
{
    std::vector<TTabEntry> children;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(children),
                 [parent](const TTabEntry& entry) { return entry.control->parentWidget() == parent; });
    std::stable_sort(children.begin(), children.end(),
                     [](const TTabEntry& a, const TTabEntry& b) { return a.tabOrder < b.tabOrder; });
    for (const TTabEntry& child : children) {
        if (child.control->focusPolicy() != Qt::NoFocus)
            tabOrder_.push_back({child.control, child.tabStop});
        AppendTabPlaces(child.control, entries);
    }
}

void TForm::SetAcceleratorButtons(std::vector<TBitBtn*> buttons)
{
    acceleratorButtons_ = std::move(buttons);
}

void TForm::Show()
{
    const auto first = std::find_if(tabOrder_.begin(), tabOrder_.end(),
                                    [](const TabPlace& place) { return place.tabStop; });
    if (first != tabOrder_.end())
        first->control->setFocus(Qt::OtherFocusReason);
    show();
}

bool TForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        // Maximising lifts the fixed size; the controls keep their places.
        fixWhenRestored_ = !(windowState() & Qt::WindowMaximized);
        if (!fixWhenRestored_)
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    const bool handled = QWidget::event(event);
    // Restored, the size is fixed again once the window manager has given the window back
    // its former place. Fixed at once, it would shrink the window still at its maximised
    // place, and some window managers (fluxbox) keep that place then. A window manager may
    // also give back a size a little off (fluxbox: 3 pixels less high); the window asks for
    // its own again.
    KeepFixedSize(*this, *event);
    if (fixWhenRestored_ && (event->type() == QEvent::Resize || size() == minimumSize())) {
        fixWhenRestored_ = false;
        if (maximumSize() != minimumSize())
            setMaximumSize(minimumSize());
        if (size() != minimumSize())
            resize(minimumSize());
    }
    return handled;
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // The key is for its receiver, the focused control.
    auto* receiver = static_cast<QWidget*>(watched);
    if (receiver->window() != this)
        return false;
    return HandleKey(receiver, *static_cast<QKeyEvent*>(event));
}

bool TForm::HandleKey(QWidget* focus, const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;

    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) {
        if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        MoveFocus(focus, key.key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
        return true;
    }
    if (key.key() == Qt::Key_F4 && modifiers == Qt::AltModifier) {
        close();
        return true;
    }
    if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        // No button is a default button: Enter clicks only the focused one.
        if (auto* button = qobject_cast<QAbstractButton*>(focus)) {
            button->click();
            return true;
        }
        return false;
    }
    if (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z) {
        const bool withAlt = (modifiers & ~Qt::ShiftModifier) == Qt::AltModifier;
        const bool alone = (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier;
        if (!withAlt && !(alone && IsAcceleratorTarget(focus)))
            return false;
        const char letter = static_cast<char>('A' + (key.key() - Qt::Key_A));
        for (TBitBtn* button : acceleratorButtons_) {
            if (button->Accelerator() == letter && button->isVisible() && button->isEnabled()) {
                button->click();
                return true;
            }
        }
    }
    return false;
}

void TForm::MoveFocus(QWidget* from, bool forward)
{
    if (tabOrder_.empty())
        return;
    const auto count = static_cast<std::ptrdiff_t>(tabOrder_.size());
    auto here = std::find_if(tabOrder_.begin(), tabOrder_.end(), [from](const TabPlace& place) {
        return place.control == from || place.control->isAncestorOf(from);
    });
    std::ptrdiff_t index = here == tabOrder_.end() ? (forward ? -1 : count) : here - tabOrder_.begin();
    for (std::ptrdiff_t step = 0; step < count; ++step) {
        index = ((forward ? index + 1 : index - 1) % count + count) % count;
        const TabPlace& place = tabOrder_[static_cast<std::size_t>(index)];
        if (place.tabStop && place.control->isVisible() && place.control->isEnabled()) {
            place.control->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}
