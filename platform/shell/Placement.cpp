#include "Placement.h"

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
QMargins& KnownFrame()
{
    static QMargins frame;
    return frame;
}

QSize Grown(const QSize& size, const QMargins& frame)
{
    return {size.width() + frame.left() + frame.right(), size.height() + frame.top() + frame.bottom()};
}

// Waits for the window's show, then for its first exposure in the normal state: by then
// the window manager has framed it, and the frame is the one it really gives.
class FramedCentring : public QObject {
public:
    explicit FramedCentring(QWidget& window) : QObject(&window), window_(window)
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

private:
    static constexpr Qt::WindowStates kFilling = Qt::WindowMaximized | Qt::WindowFullScreen;

    void CentreOnceNormal()
    {
        QWindow* handle = window_.windowHandle();
        if (done_ || handle == nullptr || !handle->isExposed() || (window_.windowState() & Qt::WindowMinimized))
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
        }
        done_ = true;
        window_.removeEventFilter(this);
        handle->removeEventFilter(this);
        // A window can be exposed before its frame is reported; an empty frame then says
        // nothing, and the last one known stays the better guess for the next window.
        const QMargins frame = handle->frameMargins();
        if (!frame.isNull())
            KnownFrame() = frame;
        const QRect outer = window_.frameGeometry();
        const QPoint wanted = CentredOnPrimaryScreen(outer.size());
        if (outer.topLeft() != wanted)
            window_.move(wanted);
        deleteLater();
    }

private:
    QWidget& window_;
    bool done_ = false;
};

} // namespace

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
    window.move(CentredOnPrimaryScreen(Grown(window.size(), KnownFrame())));
    new FramedCentring(window);
}
