#include "DisplayStart.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

constexpr const char* kDisplayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

// Qt's warning when a platform it was to try is not installed; on Debian its Wayland
// platforms, "wayland" and "wayland-egl", come with the package qt6-wayland.
constexpr const char* kPluginCategory = "qt.qpa.plugin";
constexpr const char* kWaylandNotFound = "Could not find the Qt platform plugin \"wayland";

const char* gFailureLine = nullptr;
const char* gWaylandMissingLine = nullptr;
QtMessageHandler gPreviousHandler = nullptr;
std::vector<HeldMessage> gHeld;

// A variable's value as it may go to a terminal: printable ASCII only, and not too long.
std::string Printable(const char* value)
{
    std::string text;
    for (const char* c = value; *c != '\0' && text.size() < 80; ++c)
        text += (*c >= 0x20 && *c < 0x7F) ? *c : '?';
    return text;
}

// Whether Qt was to try its Wayland platform and found it not installed: then that, not the
// display, is what stands in the way, even where a compositor runs.
bool WaylandPlatformMissing()
{
    for (const HeldMessage& message : gHeld) {
        if (message.category == kPluginCategory && message.text.startsWith(QLatin1String(kWaylandNotFound)))
            return true;
    }
    return false;
}

void HoldOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        gHeld.push_back({type, QByteArray(context.category), text});
        return;
    }
    std::string line = WaylandPlatformMissing() ? gWaylandMissingLine : gFailureLine;
    const char* separator = " (";
    for (const char* variable : kDisplayVariables) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0')
            continue;
        line += separator;
        line += variable;
        line += '=';
        line += Printable(value);
        separator = ", ";
    }
    if (*separator == ',')
        line += ')';
    line += ".\n";
    std::fputs(line.c_str(), stderr);
    // Nothing is built yet that would need to be taken down.
    std::_Exit(1);
}

} // namespace

DisplayStartGuard::DisplayStartGuard(const char* failureLine, const char* waylandMissingLine)
{
    gFailureLine = failureLine;
    gWaylandMissingLine = waylandMissingLine;
    gHeld.clear();
    gPreviousHandler = qInstallMessageHandler(HoldOrFail);
}

DisplayStartGuard::~DisplayStartGuard()
{
    Release();
}

void DisplayStartGuard::Release()
{
    if (!active_)
        return;
    active_ = false;
    qInstallMessageHandler(gPreviousHandler);
    std::vector<HeldMessage> held;
    held.swap(gHeld);
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.isEmpty() ? nullptr : message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

bool DisplayIsNamed()
{
    for (const char* variable : kDisplayVariables) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}
