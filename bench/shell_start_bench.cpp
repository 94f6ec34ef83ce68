// Starts the window application five times on a virtual X screen, each time on fresh folders,
// and reads the milestones it writes to RIGDECK_STARTUP_TRACE: the time from the process start
// to the splash's first frame and to the splash's end (which waits for the 2 s warm-up pause
// and the splash's own timeline: at least 3.77 s). Medians of the five runs.

#include "bench_figures.h"
#include "xvfb_display.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

std::optional<qint64> milestone(const QString &trace, const char *name)
{
    QFile file(trace);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2 && parts[0] == name)
            return parts[1].toLongLong();
    }
    return std::nullopt;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    XvfbDisplay display;
    if (!display.isRunning()) {
        std::fputs("shell_start_bench: Xvfb did not start\n", stderr);
        return 1;
    }
    std::vector<double> firstFrames;
    std::vector<double> splashEnds;
    for (int run = 0; run < 5; ++run) {
        QTemporaryDir home;
        const QString trace = home.filePath(QStringLiteral("trace.txt"));
        auto environment = display.environment(home.path());
        environment.insert(QStringLiteral("RIGDECK_STARTUP_TRACE"), trace);
        QProcess rigdeck;
        rigdeck.setProcessEnvironment(environment);
        rigdeck.setStandardOutputFile(QProcess::nullDevice());
        rigdeck.setStandardErrorFile(QProcess::nullDevice());
        const qint64 started = QDateTime::currentMSecsSinceEpoch();
        rigdeck.start(QStringLiteral(RIGDECK_BINARY_PATH), {});
        std::optional<qint64> end;
        for (int waited = 0; waited < 30000 && !(end = milestone(trace, "splash_complete")); waited += 10)
            QThread::msleep(10);
        const auto first = milestone(trace, "first_frame");
        rigdeck.terminate();
        if (!rigdeck.waitForFinished(15000))
            rigdeck.kill();
        if (!end || !first) {
            std::fputs("shell_start_bench: the splash did not complete\n", stderr);
            return 1;
        }
        firstFrames.push_back(static_cast<double>(*first - started));
        splashEnds.push_back(static_cast<double>(*end - started));
    }
    printFigure("shell_first_frame", median(firstFrames), "ms", 500);
    printFigure("shell_splash_complete", median(splashEnds), "ms", 4200);
    return 0;
}
