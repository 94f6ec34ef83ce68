/*
 * Receives the blocked stop signals through a descriptor that the event loop watches, and passes
 * them on as stopRequested.
 */
#include "stop_signals.h"

#include <QSocketNotifier>
#include <csignal>
#include <stdexcept>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t stopSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

void StopSignals::block()
{
    const sigset_t set = stopSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

StopSignals::StopSignals(QObject *parent) : QObject(parent)
{
    const sigset_t set = stopSignalSet();
    _fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (_fd < 0)
        throw std::runtime_error("cannot watch stop signals");
    _notifier = new QSocketNotifier(_fd, QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, [this] {
        signalfd_siginfo info;
        // Empties the descriptor until the non-blocking read fails, as the notifier would fire
        // again for anything left; signals read together cause one stopRequested.
        while (read(_fd, &info, sizeof info) == sizeof info) { }
        emit stopRequested();
    });
}

StopSignals::~StopSignals()
{
    // The notifier goes first, so that it never watches a closed descriptor.
    delete _notifier;
    close(_fd);
}
