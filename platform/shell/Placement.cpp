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

// Waits for the window's show, then for its first exposure: by then the window manager
// has framed it, and the frame is the one it really gives.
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
            window_.removeEventFilter(this);
            window_.windowHandle()->installEventFilter(this);
        } else if (watched == window_.windowHandle() && event->type() == QEvent::Expose
                   && window_.windowHandle()->isExposed()) {
            window_.windowHandle()->removeEventFilter(this);
            // A window can be exposed before its frame is reported; an empty frame then says
            // nothing, and the last one known stays the better guess for the next window.
            const QMargins frame = window_.windowHandle()->frameMargins();
            if (!frame.isNull())
                KnownFrame() = frame;
            const QRect outer = window_.frameGeometry();
            const QPoint wanted = CentredOnPrimaryScreen(outer.size());
            if (outer.topLeft() != wanted)
                window_.move(wanted);
            deleteLater();
        }
        return false;
    }

private:
    QWidget& window_;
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
