#include "Placement.h"

#include "X11Window.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <QtMath>

#include <algorithm>
#include <cstdlib>
#include <optional>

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
        } else if (watched == &window_ && event->type() == QEvent::Move && checkingPlace_) {
            CheckPlace();
        } else if (watched == &window_ && event->type() == QEvent::WindowStateChange) {
            // Once the window itself has taken the new state in.
            QMetaObject::invokeMethod(this, &FramedCentring::CentreOnceNormal, Qt::QueuedConnection);
        }
        return false;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (checkingPlace_ && IsMoveOf(eventType, message, watchedFrame_)) {
            // Qt hears of the frame's move only through the client's; the server has it now.
            QMetaObject::invokeMethod(this, [this] { CheckPlace(PlaceCheck::Now); }, Qt::QueuedConnection);
            return false;
        }
        if (checkingPlace_ && window_.devicePixelRatioF() != 1 && IsMoveOf(eventType, message, window_.winId())) {
            // On a scaled screen Qt does not hear of a move too small for its own pixels: the
            // window manager's notice tells, once the frame stands near where it was asked to go.
            QMetaObject::invokeMethod(this, [this] { if (NearRequestedPlace()) CheckPlace(PlaceCheck::OnNotice); },
                                      Qt::QueuedConnection);
            return false;
        }
        // A window manager that does not list the frame extents among what it supports may
        // still write them (i3 4.25, once it has placed the window, after the tool's check of
        // the frame in the window tree): the tree has the say there, and such a late report
        // would move the window back to where the check had put it from.
        if (IsFrameExtentsReport(eventType, message, window_.winId()) && ReportsFrames())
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
        handle->removeEventFilter(this);
        // A window can be exposed before its frame is reported; an empty frame then says
        // nothing yet. The window stays at the place guessed by the last frame known until
        // the window manager reports its own: a move now would cross the report, and the
        // window manager would take the one move and the tool believe the other.
        const QMargins frame = handle->frameMargins();
        if (frame.isNull() && ReportsFrames()) {
            qApp->installNativeEventFilter(this);
            return;
        }
        if (!frame.isNull())
            KnownFrameStore() = frame;
        const QRect outer = window_.frameGeometry();
        const QPoint wanted = CentredOnPrimaryScreen(outer.size());
        // On a scaled screen, where the window manager reports no frames, what Qt asked for
        // before the show is not known to the device pixel: the window is asked once more, so
        // that the check after the window manager's move knows what was asked.
        const bool askAgain = window_.devicePixelRatioF() != 1 && !ReportsFrames();
        if (outer.topLeft() != wanted || askAgain) {
            PutFrameAt(wanted);
        } else {
            // Qt may only believe the frame is there: the window manager that put the client
            // area there instead need not say so again.
            AwaitPlace(wanted);
            CheckPlace(PlaceCheck::Now);
        }
        Done();
    }

    // Some window managers put the client area where the frame was asked to go (i3,
    // herbstluftwm), or the inside of their frame's own border (twm). Once the window
    // manager has moved the window, the outer rectangle that the X server holds shows where
    // the frame really went; where it is off by just that, the window is asked once more by
    // the difference, which such a window manager applies the same way. Any other difference
    // is a frame still being made (KWin reports its frame only later).
    // OnNotice: at the window manager's notice of a move on a scaled screen, which can come
    // before the frame is made; it settles only the rounding.
    enum class PlaceCheck { OnMove, Now, OnNotice };
    void CheckPlace(PlaceCheck when = PlaceCheck::OnMove)
    {
        // Later than that, a move is the user's own.
        if (requestedAt_.hasExpired(kAnswerWithin)) {
            checkingPlace_ = false;
            Done();
            return;
        }
        if (when == PlaceCheck::OnMove && window_.geometry().topLeft() == clientAtRequest_)
            return; // a move from before the request
        const std::optional<TServerFrame> server = FrameFromWindowTree(window_);
        QWindow* handle = window_.windowHandle();
        if (!server || handle == nullptr || !handle->isExposed()
            || (window_.windowState() & (kFilling | Qt::WindowMinimized))) {
            checkingPlace_ = false;
            Done();
            return;
        }
        const qreal ratio = window_.devicePixelRatioF();
        const QRect& device = server->outer;
        // A window manager still framing the window (KWin on a busy machine) frames it where
        // it was first put, and drops a request sent meanwhile: the request goes once more.
        // No move of the user's ends where the window was first put.
        if (when == PlaceCheck::OnMove && ReportsFrames() && device.topLeft() == InDevicePixels(firstPlace_)
            && device.topLeft() != RequestedInDevicePixels() && reRequests_ < kReRequests) {
            ++reRequests_;
            PutFrameAt(requested_);
            return;
        }
        const QRect outer(QPoint(qRound(device.x() / ratio), qRound(device.y() / ratio)),
                          QSize(qRound(device.width() / ratio), qRound(device.height() / ratio)));
        const QPoint offBy = CentredOnPrimaryScreen(outer.size()) - outer.topLeft();
        const QMargins frame = handle->frameMargins();
        const int border = qRound(server->border / ratio);
        const bool known = offBy == QPoint(frame.left(), frame.top()) || (border > 0 && offBy == QPoint(border, border));
        // On a scaled screen a pixel of Qt's either way is the rounding, which the check in
        // the screen's own pixels below takes care of.
        const bool rounded = ratio != 1 && std::abs(offBy.x()) <= 1 && std::abs(offBy.y()) <= 1;
        if (when == PlaceCheck::OnNotice && !offBy.isNull() && !rounded)
            return;
        if (!offBy.isNull() && !rounded && known && !corrected_) {
            corrected_ = true;
            PutFrameAt(requested_ + offBy);
        } else if (ratio != 1 && (offBy.isNull() || rounded)) {
            // On a scaled screen the window manager may still move the window by a pixel of
            // its own once more (fluxbox, on a busy machine): the window manager's notices are
            // heard until the answer window ends.
            CentreInDevicePixels(device);
        } else if (offBy.isNull() || ReportsFrames()) {
            checkingPlace_ = false;
            CentreInDevicePixels(device);
            Done();
        }
        // Otherwise, where the window manager reports no frames, a frame still being made,
        // or the correction not yet carried out: the next move of the frame tells.
    }

    // On a scaled screen (a device-pixel ratio such as 1.5) the window in the middle by Qt's
    // pixels can stand a device pixel or two off the middle by the screen's: the frame is
    // asked once more by the difference, in the screen's pixels, from where it was last
    // asked to go: by the frame the window manager reports, the one a user sees (metacity's window
    // tree holds a larger one), or else by the frame the X server holds. Window managers
    // differ in what they take the place asked for to be (the frame's corner, the client
    // area's, the inside of the frame's border), but each puts a window asked a pixel
    // further a pixel further.
    void CentreInDevicePixels(const QRect& treeFrame)
    {
        const qreal ratio = window_.devicePixelRatioF();
        if (ratio == 1)
            return;
        const std::optional<QRect> screen = ScreenInDevicePixels();
        std::optional<QRect> reported = treeFrame;
        if (ReportsFrames()) {
            const std::optional<TReportedFrame> frame = ReportedFrame(window_);
            reported = frame ? std::optional<QRect>(frame->Outer()) : std::nullopt;
        }
        if (!screen || !reported)
            return;
        const QRect& outer = *reported;
        const QPoint wanted = screen->topLeft() + QPoint(std::max(0, (screen->width() - outer.width()) / 2),
                                                         std::max(0, (screen->height() - outer.height()) / 2));
        const QPoint offBy = wanted - outer.topLeft();
        // More than a rounding apart: not the tool's move.
        const int rounding = qCeil(ratio) + 1;
        if (offBy.isNull() || std::abs(offBy.x()) > rounding || std::abs(offBy.y()) > rounding)
            return;
        // A window manager that does not take the request up is not asked without end, and
        // not again before it has moved the window since.
        if (deviceRequests_ >= kDeviceRequests || (lastDeviceRequest_ && outer.topLeft() == unansweredAt_))
            return;
        ++deviceRequests_;
        unansweredAt_ = outer.topLeft();
        const QPoint place = lastDeviceRequest_.value_or(RequestedInDevicePixels()) + offBy;
        lastDeviceRequest_ = place;
        RequestFramePlace(window_, place);
    }

    // Where the frame was last asked to go, as Qt asked: its own pixels, scaled and rounded.
    QPoint RequestedInDevicePixels() const
    {
        return InDevicePixels(requested_);
    }

    // A place in Qt's pixels as Qt asks for it: scaled and rounded.
    QPoint InDevicePixels(const QPoint& place) const
    {
        const qreal ratio = window_.devicePixelRatioF();
        return {qRound(place.x() * ratio), qRound(place.y() * ratio)};
    }

    // Whether the window manager reports the frames it adds; one that does not (i3, twm) is
    // waited for patiently, its frame's moves heard.
    bool ReportsFrames()
    {
        if (!reportsFrames_)
            reportsFrames_ = WindowManagerReportsFrames();
        return *reportsFrames_;
    }

    // Whether the frame the window manager reports stands within a rounding of the place the
    // frame was last asked to go, in device pixels.
    bool NearRequestedPlace() const
    {
        const std::optional<TReportedFrame> reported = ReportedFrame(window_);
        if (!reported)
            return false;
        const QPoint apart = reported->Outer().topLeft() - RequestedInDevicePixels();
        const int rounding = qCeil(window_.devicePixelRatioF());
        return std::abs(apart.x()) <= rounding && std::abs(apart.y()) <= rounding;
    }

    // Ended once the window is placed and no move of the window manager's is awaited.
    void Done()
    {
        if (checkingPlace_)
            return;
        window_.removeEventFilter(this);
        qApp->removeNativeEventFilter(this);
        if (watchedFrame_ != 0)
            StopWatchingFrameMoves(watchedFrame_);
        deleteLater();
    }

    // The place of the frame's top-left corner, as before the show: so the window manager
    // is asked the same way each time. Once a window is shown, QWidget::move places the
    // client area, and some window managers (fluxbox) then take the one for the other.
    // A window just taken out of the maximised state is placed by its client area: the
    // window manager (openbox) gives the restored frame its border only afterwards.
    void PutFrameAt(const QPoint& place)
    {
        if (leftFilling_) {
            window_.move(place);
            return;
        }
        AwaitPlace(place);
        window_.windowHandle()->setFramePosition(place);
    }

    // The frame was asked to go to the place: the window manager's next move is checked.
    void AwaitPlace(const QPoint& place)
    {
        requested_ = place;
        lastDeviceRequest_.reset();
        clientAtRequest_ = window_.geometry().topLeft();
        requestedAt_.start();
        checkingPlace_ = true;
        // A window manager that reports no frames (i3) may move its frame and tell the
        // client nothing, and take a moment to settle its frame: its frame's moves are heard
        // until the window stands where it should. The others are checked at their first move.
        if (!ReportsFrames() && watchedFrame_ == 0)
            watchedFrame_ = WatchFrameMoves(window_);
        if (watchedFrame_ != 0 || window_.devicePixelRatioF() != 1)
            qApp->installNativeEventFilter(this);
    }

    // The frame is known now: the window goes to the middle by its real outer size, unless
    // something has moved it meanwhile.
    void CentreByReportedFrame()
    {
        QWindow* handle = window_.windowHandle();
        if (reframed_ || handle == nullptr)
            return;
        const QMargins frame = handle->frameMargins();
        if (frame.isNull()) {
            // A window manager that reports a frame of nothing (herbstluftwm) while its frame
            // stands in the window tree: the window is checked by that frame, as where none
            // is reported.
            if (!checkingPlace_ && window_.isVisible() && FrameFromWindowTree(window_)) {
                reframed_ = true;
                AwaitPlace(firstPlace_);
                CheckPlace(PlaceCheck::Now);
                Done();
            }
            return;
        }
        reframed_ = true;
        qApp->removeNativeEventFilter(this);
        KnownFrameStore() = frame;
        // Qt may not have heard yet that the frame pushed the window down and to the right.
        const QPoint client = window_.geometry().topLeft();
        bool stayed = client == firstPlace_ || client == firstPlace_ + QPoint(frame.left(), frame.top());
        // On a scaled screen Qt's pixels are rounded from the screen's, its frame's too: the
        // screen's own pixels tell as well, within a rounding. Either view will do: a window
        // manager still framing the window (KWin on a busy machine) has its frame at the
        // screen's corner for a moment.
        const qreal ratio = window_.devicePixelRatioF();
        if (const std::optional<TReportedFrame> reported = ratio != 1 ? ReportedFrame(window_) : std::nullopt) {
            // jwm at 1.5 puts its frame up to 3 device pixels from where it was asked.
            const QPoint first = InDevicePixels(firstPlace_);
            const int rounding = 2 * qCeil(ratio);
            auto near = [&](const QPoint& place) {
                return std::abs(place.x() - first.x()) <= rounding && std::abs(place.y() - first.y()) <= rounding;
            };
            stayed = stayed || near(reported->client.topLeft()) || near(reported->Outer().topLeft());
        }
        if (stayed && window_.isVisible() && !(window_.windowState() & (kFilling | Qt::WindowMinimized)))
            PutFrameAt(CentredOnPrimaryScreen(Grown(window_.size(), frame)));
        Done();
    }

    QWidget& window_;
    bool centred_ = false;
    bool reframed_ = false;
    bool leftFilling_ = false;  // the window manager had started the window maximised
    bool checkingPlace_ = false;  // a move of the window manager's is awaited (CheckPlace)
    bool corrected_ = false;
    int deviceRequests_ = 0;  // asks in the screen's own pixels (CentreInDevicePixels)
    std::optional<QPoint> lastDeviceRequest_;  // the last of them, since Qt's last request
    QPoint unansweredAt_;  // where the frame stood when it was last asked so
    static constexpr int kDeviceRequests = 3;
    QPoint requested_;  // where the frame was last asked to go
    int reRequests_ = 0;  // the same request sent again (CheckPlace)
    static constexpr int kReRequests = 1;
    QPoint clientAtRequest_;  // where Qt had the client area then
    QElapsedTimer requestedAt_;
    WId watchedFrame_ = 0;  // the window manager's frame, whose moves are heard
    std::optional<bool> reportsFrames_;  // asked of the window manager once (ReportsFrames)
    // How long a window manager may take to move the window as asked, generous for a busy
    // machine: a move of the user's that soon would also have to be off by just the frame.
    static constexpr qint64 kAnswerWithin = 5000;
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
