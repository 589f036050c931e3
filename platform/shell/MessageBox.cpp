#include "MessageBox.h"

#include "Captions.h"
#include "FixedSize.h"
#include "Form.h"
#include "MessageText.h"
#include "OwnTitleBar.h"
#include "Placement.h"
#include "Resources.h"
#include "X11Window.h"

#include <QAbstractNativeEventFilter>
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

#include <algorithm>

namespace {

QRect PrimaryScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? QRect(0, 0, 1024, 768) : screen->geometry();
}

// The box's own label that shows the given text; the icon's label shows a picture instead.
QLabel* LabelShowing(QMessageBox& box, const QString& text)
{
    for (QLabel* label : box.findChildren<QLabel*>())
        if (label->text() == text && label->pixmap().isNull())
            return label;
    return nullptr;
}

QLabel* IconLabel(QMessageBox& box)
{
    for (QLabel* label : box.findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            return label;
    return nullptr;
}

// The classic 32-pixel symbols, the tool's own: Qt 6.4's classic style draws them, but from
// Qt 6.8 on the style gives a 16-pixel picture of other art, and a desktop's icon theme
// wherever the platform theme names one. The tool shows an information dialog and the
// error box.
QPixmap ClassicIcon(QMessageBox::Icon icon)
{
    return WithCornerColourTransparent(ReadBitmapResource(icon == QMessageBox::Critical ? ":/boxicons/ERROR.bmp"
                                                                                        : ":/boxicons/INFORMATION.bmp"));
}

// The box belongs to the window it was opened from, or else to the tool's main window: a
// box of nobody's gets a taskbar entry of its own, and a window manager may hide it
// behind the main window.
QWidget* OwnerOf(QWidget* openedFrom)
{
    if (openedFrom != nullptr)
        return openedFrom->window();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (dynamic_cast<TForm*>(window) != nullptr)
            return window;
    return nullptr;
}

// jwm 2.4.6 maps a box that comes back from a pager's minimise with its client where its frame
// stood, its frame's width left of and its title bar's height above its place (jwm 2.4.4
// where it stood); the box hears of it only through its frame's move. Until that frame's
// first move after the box came back, that move alone, the fault's signature, is taken back.
// jwm then also places by the client's corner, not by the gravity of the box's hints: the box
// asks for its client's place, and should a window manager take that for the frame's, for the
// frame's once more.
class TPutBackAfterMinimise : public QObject, public QAbstractNativeEventFilter {
public:
    TPutBackAfterMinimise(QWidget& box, QPoint place) : QObject(&box), box_(box), place_(place)
    {
        frame_ = WatchFrameMoves(box);
        qApp->installNativeEventFilter(this);
        QMetaObject::invokeMethod(this, [this] { Check(false); }, Qt::QueuedConnection);
    }

    ~TPutBackAfterMinimise() override
    {
        qApp->removeNativeEventFilter(this);
        StopWatchingFrameMoves(frame_);
    }

    TPutBackAfterMinimise(const TPutBackAfterMinimise&) = delete;
    TPutBackAfterMinimise& operator=(const TPutBackAfterMinimise&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (IsMoveOf(eventType, message, frame_))
            // The server has the new place once the event is through.
            QMetaObject::invokeMethod(this, [this] { Check(true); }, Qt::QueuedConnection);
        return false;
    }

private:
    void Check(bool moved)
    {
        const std::optional<TReportedFrame> frame = ReportedFrame(box_);
        if (!frame) {
            deleteLater();
            return;
        }
        const QPoint corner(frame->extents.left(), frame->extents.top());
        const QPoint at = frame->Outer().topLeft();
        if (!asked_ && at == place_ - corner) {
            RequestFramePlace(box_, place_ + corner);
            asked_ = true;
            return;
        }
        if (asked_ && at == place_ + corner)
            RequestFramePlace(box_, place_);
        if (moved)
            deleteLater();
    }

    QWidget& box_;
    QPoint place_;
    WId frame_ = 0;
    bool asked_ = false;
};

} // namespace

TMessageBox::TMessageBox(Icon icon, const QString& title, const QString& text, QWidget* owner,
                         const std::vector<TBoxButton>& buttons)
    : QMessageBox(icon, title, QString(), QMessageBox::NoButton, OwnerOf(owner)), wholeText_(text)
{
    setTextFormat(Qt::PlainText);
    // First: QMessageBox gives the box Qt's usual dialog flags again whenever its modality is set.
    setWindowModality(Qt::ApplicationModal);
    // A title bar with the close box only, over a fixed frame. Where the platform's own
    // title bar would offer to minimise and maximise the box whatever it asks, the box draws
    // its own: a modal box minimised leaves a tool that takes no input.
    const bool ownTitleBar = TOwnTitleBar::Wanted();
    // (Qt drops the frameless hint beside any hint for a title bar.)
    setWindowFlags(ownTitleBar ? Qt::Dialog | Qt::FramelessWindowHint
                               : Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                     | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (ownTitleBar)
        new TOwnTitleBar(*this);
    // Captions as given, on every desktop: a platform theme would make "OK" an "&OK".
    QAbstractButton* escape = nullptr;
    for (const TBoxButton& wanted : buttons) {
        QPushButton* button = addButton(wanted.caption, wanted.role);
        buttons_.push_back(button);
        if (buttons_.size() == 1)
            setDefaultButton(button);
        if (wanted.role == QMessageBox::RejectRole && escape == nullptr)
            escape = button;
    }
    if (escape == nullptr && buttons_.size() == 1)
        escape = buttons_.front();
    setEscapeButton(escape);
    if (QLabel* iconLabel = IconLabel(*this))
        iconLabel->setPixmap(ClassicIcon(icon));
    const QString marker = QStringLiteral("x");
    setText(marker);
    textLabel_ = LabelShowing(*this, marker);
    LayOut();
    if (QWidget* ownerWindow = parentWidget())
        ownerWindow->installEventFilter(this);
}

int TMessageBox::ClickedIndex() const
{
    if (closedByCloseBox_)
        return -1;
    const auto found = std::find(buttons_.begin(), buttons_.end(), clickedButton());
    return found == buttons_.end() ? -1 : static_cast<int>(found - buttons_.begin());
}

void TMessageBox::LayOut()
{
    QLabel* label = textLabel_;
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
    const int textHeight = std::max(metrics.lineSpacing(), screen.height() - around.height() - ExpectedFrameHeight());

    // The whole text where it fits; otherwise as much of its start and its end as fits.
    // No more characters can fit than the area has pixels across times lines.
    const qsizetype capacity = std::max<qsizetype>(1, textHeight / metrics.lineSpacing() * qsizetype{lineWidth});
    auto layOut = [&](qsizetype kept) { return LayOutLines(Shortened(wholeText_, kept), font, lineWidth); };
    TTextBlock fitting;
    if (wholeText_.size() <= capacity)
        fitting = layOut(wholeText_.size());
    if (wholeText_.size() > capacity || fitting.size.height() > textHeight) {
        qsizetype low = 1;
        qsizetype high = std::min(wholeText_.size(), capacity);
        fitting = layOut(low);
        while (low < high) {
            const qsizetype middle = low + (high - low + 1) / 2;
            TTextBlock tried = layOut(middle);
            if (tried.size.height() <= textHeight) {
                low = middle;
                fitting = std::move(tried);
            } else {
                high = middle - 1;
            }
        }
    }
    setText(fitting.text);
    // A screen reader reads the lines as written, not where they wrap on this screen.
    if (label != nullptr)
        label->setAccessibleName(fitting.written);
    textBlock_ = fitting.size.expandedTo(QSize(1, metrics.lineSpacing()));
    ApplyLayout();
}

void TMessageBox::ApplyLayout()
{
    // The text holds its own breaks; the label must not add any. At its fixed size a
    // change of its wrapping asks for no new layout.
    if (QLabel* label = textLabel_) {
        if (label->size() != textBlock_ || label->minimumSize() != label->maximumSize())
            label->setFixedSize(textBlock_);
        label->setWordWrap(false);
    }
    layout()->activate();
    const QSize whole = layout()->totalMinimumSize();
    if (minimumSize() != whole || maximumSize() != whole)
        FixSize(*this, whole);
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
    KeepFixedSize(*this, *event);
    return handled;
}

void TMessageBox::showEvent(QShowEvent* event)
{
    // The tool's one taskbar entry is the main window's.
    if (!event->spontaneous()) {
        AskForNoTaskbarEntry(*this);
        AskToBeMovedAndClosedOnly(*this);
        WriteClassInLatin1(*this);
    }
    QMessageBox::showEvent(event);
    ApplyLayout();
}

void TMessageBox::changeEvent(QEvent* event)
{
    QMessageBox::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        const bool wasMinimised = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
        if (isMinimized() && !wasMinimised) {
            const std::optional<TReportedFrame> frame = ReportedFrame(*this);
            placeBeforeMinimised_ = frame ? std::optional(frame->Outer().topLeft()) : std::nullopt;
        }
        if (wasMinimised && !isMinimized() && placeBeforeMinimised_)
            new TPutBackAfterMinimise(*this, *placeBeforeMinimised_);
    }
    QWidget* owner = parentWidget();
    if (event->type() == QEvent::WindowStateChange && isVisible() && isMinimized() && owner != nullptr
        && !owner->isMinimized())
        owner->showMinimized();
}

bool TMessageBox::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* owner = parentWidget();
    if (watched != owner || !isVisible() || !isMinimized())
        return false;
    const bool restored = event->type() == QEvent::WindowStateChange && !owner->isMinimized();
    const bool activated = event->type() == QEvent::ActivationChange && owner->isActiveWindow();
    if (restored || activated) {
        showNormal();
        raise();
        activateWindow();
    }
    return false;
}

void TMessageBox::closeEvent(QCloseEvent* event)
{
    closedByCloseBox_ = true;
    QMessageBox::closeEvent(event);
}

void TMessageBox::keyPressEvent(QKeyEvent* event)
{
    // Alt+F4 closes the box as its close box does, also where the window manager or
    // compositor binds nothing to it (Weston, sway): as it closes the main window.
    if (event->key() == Qt::Key_F4 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
        close();
        return;
    }
    if (!event->matches(QKeySequence::Copy)) {
        QMessageBox::keyPressEvent(event);
        return;
    }
    const QString rule = QStringLiteral("---------------------------\n");
    QString copied = rule + windowTitle() + u'\n' + rule + wholeText_ + u'\n' + rule;
    for (QAbstractButton* button : buttons_)
        copied += WithoutAcceleratorMarks(button->text()) + u' ';
    copied.chop(1);
    copied += u'\n' + rule;
    QGuiApplication::clipboard()->setText(copied);
}
