/*
 * Carries termination signals from the handler to the Qt event loop over a socket pair: the
 * handler writes to one end, and a notifier on the other quits the application.
 */
#include "ShutdownSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// At file scope because a signal handler receives no object; hence only one ShutdownSignals may
// exist at a time.
std::array<int, 2> pipeEnds = {-1, -1};
constexpr std::array<int, 3> kShutdownSignals = {SIGTERM, SIGHUP, SIGINT};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(pipeEnds[0], &byte, 1);
}

} // namespace

ShutdownSignals::ShutdownSignals(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds.data()) != 0)
        return;
    notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [] {
        std::array<char, 16> drained{};
        // The socket is non-blocking, so the loop ends once it is empty; several signals may share
        // one quit.
        while (::read(pipeEnds[1], drained.data(), drained.size()) > 0) {
        }
        QCoreApplication::quit();
    });

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kShutdownSignals)
        ::sigaction(signal, &action, nullptr);
}

ShutdownSignals::~ShutdownSignals()
{
    // The default actions return before the ends close, so the handler cannot write to a closed
    // descriptor.
    for (int signal : kShutdownSignals)
        std::signal(signal, SIG_DFL);
    for (int& end : pipeEnds) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}
