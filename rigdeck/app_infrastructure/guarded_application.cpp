#include "app_infrastructure/guarded_application.h"

#include "services/logging_service/logging_service.h"

#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalSockets[2] = {-1, -1};

// The orderly close normally takes well under a second; whatever holds it longer (a stuck
// read of a file, a service that does not stop) must not keep the program alive.
constexpr unsigned closeDeadlineSeconds = 4;

void onCloseDeadline(int)
{
    ::signal(SIGTERM, SIG_DFL);
    ::raise(SIGTERM);
}

volatile std::sig_atomic_t closing = 0;

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalSockets[0], &byte, 1);
    if (!closing) { // a second signal does not put the deadline off
        closing = 1;
        ::alarm(closeDeadlineSeconds);
    }
}
} // namespace

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const auto error = std::current_exception();
        LoggingService::logger(LoggerNamesEnum::exceptions)
            .w(QStringLiteral("Framework zone error:"), {.error = LogText::ofError(error)});
        return false;
    }
}

void GuardedApplication::closeWindowOnTermination(QWidget *window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, window, [window] {
        char byte;
        [[maybe_unused]] const auto read = ::read(signalSockets[1], &byte, 1);
        window->close();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    struct sigaction deadline = {};
    deadline.sa_handler = onCloseDeadline;
    sigemptyset(&deadline.sa_mask);
    sigaction(SIGALRM, &deadline, nullptr);
}
