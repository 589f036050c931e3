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

const char* gFailureLine = nullptr;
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

void HoldOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        gHeld.push_back({type, QByteArray(context.category), text});
        return;
    }
    std::string line = gFailureLine;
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

DisplayStartGuard::DisplayStartGuard(const char* failureLine)
{
    gFailureLine = failureLine;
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
