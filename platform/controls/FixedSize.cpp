#include "FixedSize.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

void FixSize(QWidget& window, const QSize& size)
{
    window.setFixedSize(size);
    window.setBaseSize(size);
}

void KeepFixedSize(QWidget& window, const QEvent& event)
{
    if (event.type() == QEvent::WinIdChange) {
        QWindow* native = window.windowHandle();
        if (native != nullptr && native->baseSize() != window.baseSize())
            native->setBaseSize(window.baseSize());
        return;
    }
    static const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (wayland && event.type() == QEvent::Resize && window.minimumSize() == window.maximumSize()
        && window.size() != window.minimumSize())
        window.resize(window.minimumSize());
}
