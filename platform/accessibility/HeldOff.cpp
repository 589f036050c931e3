/*
 * Answers whether a modal window blocks a control, and tells screen readers when that changes.
 * IsHeldOffByABox looks at the application's modal window at the moment of the call and stores
 * nothing. AnnounceWhenHeldOff hangs a TBlockWatcher on the window as a child, and its event
 * filter turns Qt's blocked and unblocked events into state-change notices.
 */
#include "HeldOff.h"

#include "BitBtn.h"
#include "Edit.h"
#include "StringGrid.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

bool HasOwnInterface(const QWidget* widget)
{
    return dynamic_cast<const TBitBtn*>(widget) != nullptr || dynamic_cast<const TEdit*>(widget) != nullptr
        || dynamic_cast<const TStringGrid*>(widget) != nullptr;
}

// Qt tells a window when a modal one blocks it and when it lets it go.
class TBlockWatcher : public QObject {
public:
    explicit TBlockWatcher(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)
            && QAccessible::isActive()) {
            QAccessible::State changed;
            // This marks which state flipped, not its new value, so blocking and unblocking send
            // the same notice.
            changed.disabled = true;
            for (QWidget* control : static_cast<QWidget*>(watched)->findChildren<QWidget*>()) {
                // A control disabled by itself reads as insensitive before and after, so it has
                // nothing to announce.
                if (!HasOwnInterface(control) || !control->isEnabled())
                    continue;
                QAccessibleStateChangeEvent change(control, changed);
                QAccessible::updateAccessibility(&change);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

bool IsHeldOffByABox(const QWidget* control)
{
    const QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && control != nullptr && modal != control->window();
}

void AnnounceWhenHeldOff(QWidget* window)
{
    // The watcher is a child of the window, so finding one means the window is already watched.
    for (QObject* child : window->children()) {
        if (dynamic_cast<TBlockWatcher*>(child) != nullptr)
            return;
    }
    new TBlockWatcher(window);
}
