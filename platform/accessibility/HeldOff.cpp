#include "HeldOff.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QWidget>

bool IsHeldOffByABox(const QWidget* control)
{
    const QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && control != nullptr && modal != control->window();
}

THeldOffAccessible::THeldOffAccessible(QWidget* control, QAccessible::Role role) : QAccessibleWidget(control, role) {}

bool THeldOffAccessible::HeldOff() const
{
    return IsHeldOffByABox(widget());
}

QAccessible::State THeldOffAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (HeldOff())
        state.disabled = true;
    return state;
}

bool THeldOffAccessible::TakesAction(const QString& actionName) const
{
    return widget()->isEnabled() && !HeldOff() && actionNames().contains(actionName);
}

bool THeldOffAccessible::TakesEdit(int, int, QStringView) const
{
    return false;
}

void THeldOffAccessible::doAction(const QString& actionName)
{
    if (TakesAction(actionName))
        CarryOut(actionName);
}

void THeldOffAccessible::CarryOut(const QString& actionName)
{
    QAccessibleWidget::doAction(actionName);
}

namespace {

// Qt tells a window when a modal one blocks it and when it lets it go.
class THeldOffAnnouncer : public QObject {
public:
    explicit THeldOffAnnouncer(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)
            && QAccessible::isActive() && watched->isWidgetType()) {
            QAccessible::State changed;
            changed.disabled = true;
            auto* window = static_cast<QWidget*>(watched);
            for (QWidget* control : window->findChildren<QWidget*>()) {
                // A window owned by the blocked one (the main window by the application
                // window) is told of its own blocking.
                if (control->window() != window || !control->isEnabled()
                    || dynamic_cast<THeldOffAccessible*>(QAccessible::queryAccessibleInterface(control)) == nullptr)
                    continue;
                QAccessibleStateChangeEvent change(control, changed);
                QAccessible::updateAccessibility(&change);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void AnnounceHeldOffControls()
{
    new THeldOffAnnouncer(qApp);
}
