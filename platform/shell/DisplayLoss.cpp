#include "DisplayLoss.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

// Both of Qt's words for it: the xcb connection's error, and Xlib's I/O error.
constexpr char kQtLossWarning[] = "The X11 connection broke";

const char* gLossLine = nullptr;
QtMessageHandler gNextHandler = nullptr;

void EndOnLoss(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String(kQtLossWarning))) {
        std::fputs(gLossLine, stderr);
        std::fputc('\n', stderr);
        std::fflush(nullptr);
        // At once, as Qt would, but without running destructors while Qt's event reader
        // thread still runs: there is nothing to save.
        std::_Exit(0);
    }
    // Qt hands out its own default handler where none was installed before.
    if (gNextHandler != nullptr)
        gNextHandler(type, context, text);
}

} // namespace

void EndQuietlyWhenDisplayIsLost(const char* line)
{
    gLossLine = line;
    gNextHandler = qInstallMessageHandler(EndOnLoss);
}
