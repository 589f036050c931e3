#include "Placement.h"

#include "Edges.h"

#include <QEvent>
#include <QMargins>
#include <QWidget>
#include <QWindow>

namespace {

// The frame of the last of the tool's windows that was shown framed: the best guess for
// the next one before the window manager has framed it.
QMargins& LastFrame()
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
            LastFrame() = window_.windowHandle()->frameMargins();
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

QMargins LastKnownFrame()
{
    return LastFrame();
}

void CentreWhenFirstShown(QWidget& window)
{
    // Before the first show Qt places the frame's top-left corner where it is moved to.
    window.move(CentredOnPrimaryScreen(Grown(window.size(), LastFrame())));
    new FramedCentring(window);
}
