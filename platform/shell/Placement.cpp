#include "Placement.h"

#include "X11Window.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Left = (screen width - outer width) / 2, Top likewise, each at least 0.
QPoint CentredOnPrimaryScreen(const QSize& outerSize)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {};
    const QRect area = screen->geometry();
    return area.topLeft() + QPoint(std::max(0, (area.width() - outerSize.width()) / 2),
                                   std::max(0, (area.height() - outerSize.height()) / 2));
}

// The frame of the last of the tool's windows that was shown framed: the best guess for
// the next one before the window manager has framed it.
QMargins& KnownFrameStore()
{
    static QMargins frame;
    return frame;
}

QSize Grown(const QSize& size, const QMargins& frame)
{
    return {size.width() + frame.left() + frame.right(), size.height() + frame.top() + frame.bottom()};
}

// Waits for the window's show, then for its first exposure in the normal state: by then
// most window managers have framed it. Some (KWin, fluxbox) report the frame only a moment
// after the window has appeared; the window is centred once more when they do.
class FramedCentring : public QObject, public QAbstractNativeEventFilter {
public:
    // The window has been put at the given place for its show.
    FramedCentring(QWidget& window, QPoint firstPlace) : QObject(&window), window_(window), firstPlace_(firstPlace)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Show && window_.windowHandle() != nullptr) {
            window_.windowHandle()->installEventFilter(this);
        } else if (watched == window_.windowHandle() && event->type() == QEvent::Expose) {
            CentreOnceNormal();
        } else if (watched == &window_ && event->type() == QEvent::WindowStateChange) {
            // Once the window itself has taken the new state in.
            QMetaObject::invokeMethod(this, &FramedCentring::CentreOnceNormal, Qt::QueuedConnection);
        }
        return false;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (IsFrameExtentsReport(eventType, message, window_.winId()))
            // Qt reads the new extents only after this filter has seen the event.
            QMetaObject::invokeMethod(this, &FramedCentring::CentreByReportedFrame, Qt::QueuedConnection);
        return false;
    }

private:
    static constexpr Qt::WindowStates kFilling = Qt::WindowMaximized | Qt::WindowFullScreen;

    void CentreOnceNormal()
    {
        QWindow* handle = window_.windowHandle();
        if (centred_ || handle == nullptr || !handle->isExposed() || (window_.windowState() & Qt::WindowMinimized))
            return;
        if (window_.windowState() & kFilling) {
            // A window manager's rule may start the window maximised. One that will not size a
            // window of fixed size still says maximised and leaves the size as it was: the
            // window is not maximised then, and says so. A window really maximised is placed
            // when it is first restored: moving it now would end the maximised state behind
            // the window's back.
            if (window_.size() != window_.minimumSize())
                return;
            window_.setWindowState(window_.windowState() & ~kFilling);
            leftFilling_ = true;
        }
        centred_ = true;
        window_.removeEventFilter(this);
        handle->removeEventFilter(this);
        // A window can be exposed before its frame is reported; an empty frame then says
        // nothing yet. The window stays at the place guessed by the last frame known until
        // the window manager reports its own: a move now would cross the report, and the
        // window manager would take the one move and the tool believe the other.
        const QMargins frame = handle->frameMargins();
        if (frame.isNull() && HearsFrameExtents()) {
            qApp->installNativeEventFilter(this);
            return;
        }
        if (!frame.isNull())
            KnownFrameStore() = frame;
        const QRect outer = window_.frameGeometry();
        const QPoint wanted = CentredOnPrimaryScreen(outer.size());
        if (outer.topLeft() != wanted)
            PutFrameAt(wanted);
        deleteLater();
    }

    // The place of the frame's top-left corner, as before the show: so the window manager
    // is asked the same way each time. Once a window is shown, QWidget::move places the
    // client area, and some window managers (fluxbox) then take the one for the other.
    // A window just taken out of the maximised state is placed by its client area: the
    // window manager (openbox) gives the restored frame its border only afterwards.
    void PutFrameAt(const QPoint& place)
    {
        if (leftFilling_)
            window_.move(place);
        else
            window_.windowHandle()->setFramePosition(place);
    }

    // The frame is known now: the window goes to the middle by its real outer size, unless
    // something has moved it meanwhile.
    void CentreByReportedFrame()
    {
        QWindow* handle = window_.windowHandle();
        if (reframed_ || handle == nullptr)
            return;
        const QMargins frame = handle->frameMargins();
        if (frame.isNull())
            return;
        reframed_ = true;
        qApp->removeNativeEventFilter(this);
        KnownFrameStore() = frame;
        // Qt may not have heard yet that the frame pushed the window down and to the right.
        const QPoint client = window_.geometry().topLeft();
        const bool stayed = client == firstPlace_ || client == firstPlace_ + QPoint(frame.left(), frame.top());
        if (stayed && window_.isVisible() && !(window_.windowState() & (kFilling | Qt::WindowMinimized)))
            PutFrameAt(CentredOnPrimaryScreen(Grown(window_.size(), frame)));
        deleteLater();
    }

    QWidget& window_;
    bool centred_ = false;
    bool reframed_ = false;
    bool leftFilling_ = false;  // the window manager had started the window maximised
    QPoint firstPlace_;  // where the frame's top-left corner was put for the show
};

} // namespace

QMargins KnownFrame()
{
    return KnownFrameStore();
}

int ExpectedFrameHeight()
{
    // Before any window was framed: a usual title bar with its border.
    constexpr int kUsualFrameHeight = 40;
    const QMargins frame = KnownFrame();
    return frame.isNull() ? kUsualFrameHeight : frame.top() + frame.bottom();
}

void CentreWhenFirstShown(QWidget& window)
{
    // Before the first show Qt places the frame's top-left corner where it is moved to.
    const QPoint guess = CentredOnPrimaryScreen(Grown(window.size(), KnownFrame()));
    window.move(guess);
    new FramedCentring(window, guess);
}
