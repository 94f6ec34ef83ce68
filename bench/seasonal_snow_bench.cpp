// Starts the window application with the New Year theme on a virtual X screen of its own (no
// graphics processor: every frame is drawn by the processor), three times on fresh folders, and
// measures the processor time the whole process takes while the snow falls over the header and
// the footer of the app screen, from 2 s after the splash has ended, for 10 s. The figure is
// the median of the three runs, as a share of one core.

#include "bench_figures.h"
#include "xvfb_display.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

bool splashCompleted(const QString &trace)
{
    QFile file(trace);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("splash_complete ");
}

// User and system time of the whole process so far, in seconds.
std::optional<double> processorSeconds(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stat = file.readAll();
    // The fields after the command's name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    const double ticks = fields[11].toDouble() + fields[12].toDouble(); // utime, stime
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// The share of one core the application takes over `span` once its app screen has settled, or
// none when it did not get there.
std::optional<double> shareWithSnow(const XvfbDisplay &display, std::chrono::milliseconds span)
{
    QTemporaryDir home;
    const QString trace = home.filePath(QStringLiteral("trace.txt"));
    auto environment = display.environment(home.path());
    environment.insert(QStringLiteral("RIGDECK_STARTUP_TRACE"), trace);
    QProcess rigdeck;
    rigdeck.setProcessEnvironment(environment);
    rigdeck.setStandardOutputFile(QProcess::nullDevice());
    rigdeck.setStandardErrorFile(QProcess::nullDevice());
    rigdeck.start(QStringLiteral(RIGDECK_BINARY_PATH), {QStringLiteral("new-year")});
    bool ready = rigdeck.waitForStarted();
    for (int waited = 0; ready && waited < 30000 && !splashCompleted(trace); waited += 10)
        QThread::msleep(10);
    std::optional<double> share;
    if (ready && splashCompleted(trace)) {
        // The app screen's first frames and the services' start are not the snow's.
        std::this_thread::sleep_for(2s);
        QElapsedTimer wall;
        const auto before = processorSeconds(rigdeck.processId());
        wall.start();
        std::this_thread::sleep_for(span);
        const auto after = processorSeconds(rigdeck.processId());
        if (before && after)
            share = (*after - *before) / (double(wall.nsecsElapsed()) / 1e9);
    }
    rigdeck.terminate();
    if (!rigdeck.waitForFinished(15000))
        rigdeck.kill();
    return share;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    XvfbDisplay display;
    if (!display.isRunning()) {
        std::fputs("seasonal_snow_bench: Xvfb did not start\n", stderr);
        return 1;
    }
    std::vector<double> shares;
    for (int run = 0; run < 3; ++run) {
        const auto share = shareWithSnow(display, 10s);
        if (!share) {
            std::fputs("seasonal_snow_bench: the app screen did not come\n", stderr);
            return 1;
        }
        shares.push_back(*share);
    }
    std::sort(shares.begin(), shares.end());
    printFigure("seasonal_snow_cpu_share", shares[shares.size() / 2], "cores", 0.15);
    return 0;
}
