#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT reach the event loop through a self-pipe and quit it there;
// the signal handler itself only writes one byte.
class ShutdownSignals : public QObject {
public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

private:
    QSocketNotifier* notifier_ = nullptr;
};
