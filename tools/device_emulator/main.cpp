// rigdeck-emulator: emulated mining devices on loopback addresses, for tests, benchmarks and demos.

#include "emulator.h"
#include "emulator_options.h"
#include "stop_signals.h"
#include "traffic_log.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <sys/resource.h>

namespace {

// Every listener and every open connection holds a descriptor; a fleet of a thousand devices
// needs more than the usual soft limit of 1024.
void raiseOpenFileLimit(int listeners)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
    constexpr rlim_t reserve = 64; // the process's own files, sockets and pipes
    if (limit.rlim_cur != RLIM_INFINITY && rlim_t(listeners) + reserve > limit.rlim_cur)
        throw std::runtime_error(
            QStringLiteral("%1 listeners need more file descriptors than the limit of %2")
                .arg(listeners)
                .arg(limit.rlim_cur)
                .toStdString());
}

} // namespace

int main(int argc, char **argv)
{
    StopSignals::block();
    QCoreApplication app(argc, argv);
    try {
        const EmulatorOptions options = EmulatorOptions::parse(app.arguments());
        std::unique_ptr<TrafficLog> traffic;
        if (!options.trafficLog.isEmpty())
            traffic = std::make_unique<TrafficLog>(options.trafficLog);
        Emulator emulator(buildFleet(options.groups), options.ports, traffic.get());
        raiseOpenFileLimit(emulator.listenerCount());
        emulator.listen();
        StopSignals stopSignals;
        QObject::connect(&stopSignals, &StopSignals::stopRequested, &app, &QCoreApplication::quit);
        std::printf("ready %d\n", emulator.listenerCount());
        std::fflush(stdout);
        return app.exec();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "rigdeck-emulator: %s\n", error.what());
        return 1;
    }
}
