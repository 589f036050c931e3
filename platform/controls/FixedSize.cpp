#include "FixedSize.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

void KeepFixedSizeOnWayland(QWidget& window, const QEvent& event)
{
    static const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (wayland && event.type() == QEvent::Resize && window.minimumSize() == window.maximumSize()
        && window.size() != window.minimumSize())
        window.resize(window.minimumSize());
}
