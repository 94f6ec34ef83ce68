// Walks the window application's journeys as a person would: the real executable on a virtual
// X screen of its own, its data folder seeded with a scanned group of simulated devices and a
// group over emulated devices of every family (served by the device emulator this program
// starts), the groups' statistics loop running without pause and the device list refreshed
// every second, so that ticks and results arrive while the pointer moves and menus are open.
// Every journey finds its way through the window probe and clicks and types through real X
// input. A screenshot of the end of each journey lands in the shots folder, and for a failed
// one also the probe's last answer and the application's log.
//
//   gui_journeys [--runs N] [--figure] [--only NAME] [--shard K/N] [--shots DIR] [--app PATH]
//
// Prints a line per journey and "P passed, F failed"; exits non-zero when any failed. With
// --figure it prints how many journeys passed in every run instead, as a benchmark figure.
// --app walks them through another build of the executable (one with AddressSanitizer).
// --shard K/N walks the K-th of N shares of the journeys (a run of them in their order, from a
// fresh start), so that the suite runs them as several tests, each within a time limit of its own
// however many journeys there are; its shots land in the sub-folder shard-K of the shots folder.

#include "emulator_process.h"
#include "journey_app.h"
#include "journey_fleet.h"
#include "journeys.h"
#include "xvfb_display.h"

#include <QCoreApplication>
#include <QDir>
#include <chrono>
#include <cstdio>
#include <map>
#include <sys/resource.h>

namespace {

// The `index`-th of `count` shares of the journeys (from 1), each a run of them in their order,
// of nearly the same length; by default all of them.
struct Shard {
    int index = 1;
    int count = 1;

    // Where the share starts in `all`: a journey that goes on from the one before stays with it.
    static int startOf(int share, int count, const std::vector<Journey> &all)
    {
        int start = int(all.size()) * share / count;
        while (start > 0 && start < int(all.size()) && all[start].continuesTheOneBefore)
            ++start;
        return start;
    }
    // Whether the journey at `at` (from 0) is in this share.
    bool holds(int at, const std::vector<Journey> &all) const
    {
        return at >= startOf(index - 1, count, all) && at < startOf(index, count, all);
    }
};

Shard shardOf(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    bool indexRead = false;
    bool countRead = false;
    const Shard shard{.index = parts.value(0).toInt(&indexRead), .count = parts.value(1).toInt(&countRead)};
    if (parts.size() != 2 || !indexRead || !countRead || shard.count < 1 || shard.index < 1 ||
        shard.index > shard.count)
        throw std::invalid_argument("--shard takes K/N with 1 <= K <= N, not " + text.toStdString());
    return shard;
}

struct Arguments {
    int runs = 1;
    bool figure = false;
    QString only;
    Shard shard;
    QString shots = QStringLiteral(RIGDECK_JOURNEY_SHOTS_DIR);
    QString app = QStringLiteral(RIGDECK_BINARY_PATH);
};

Arguments parse(const QStringList &given)
{
    Arguments arguments;
    for (int i = 1; i < given.size(); ++i) {
        const QString &option = given[i];
        const QString value = i + 1 < given.size() ? given[i + 1] : QString();
        if (option == QLatin1String("--figure")) {
            arguments.figure = true;
            continue;
        }
        if (option == QLatin1String("--runs"))
            arguments.runs = std::max(1, value.toInt());
        else if (option == QLatin1String("--only"))
            arguments.only = value;
        else if (option == QLatin1String("--shard"))
            arguments.shard = shardOf(value);
        else if (option == QLatin1String("--shots"))
            arguments.shots = value;
        else if (option == QLatin1String("--app"))
            arguments.app = value;
        else
            throw std::invalid_argument("unknown argument " + option.toStdString());
        ++i;
    }
    // The shards run one after another, each clearing its folder first: each keeps its own, so
    // that a failed journey's evidence outlives the shards after it.
    if (arguments.shard.count > 1)
        arguments.shots =
            QDir(arguments.shots).filePath(QStringLiteral("shard-%1").arg(arguments.shard.index));
    return arguments;
}

// The application on its groups screen with nothing open or selected: started again only when it
// has ended, no longer answers, or cannot be brought back there.
void startFromGroups(JourneyApp &app)
{
    if (app.answers()) {
        try {
            backToGroups(app);
            return;
        } catch (const JourneyFailure &) { }
    }
    app.start();
}

// Walks one journey; its failure, or the application's end during it, is told and kept.
bool walk(JourneyApp &app, const Journey &journey, const QString &label)
{
    const auto start = std::chrono::steady_clock::now();
    QString failure;
    try {
        startFromGroups(app);
        journey.walk(app);
        if (!app.running())
            failure = QStringLiteral("the application has ended: ") + app.ending();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (failure.isEmpty()) {
        app.shoot(label);
        std::printf("PASS %s (%.1f s)\n", journey.name, seconds);
    } else {
        app.shoot(label + QStringLiteral("_failed"));
        app.keepEvidence(label + QStringLiteral("_failed"));
        std::printf("FAIL %s (%.1f s): %s\n", journey.name, seconds, qPrintable(failure));
    }
    std::fflush(stdout);
    return failure.isEmpty();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // The crashes the journeys may meet leave no core files on a disk shared with others.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    Arguments arguments;
    try {
        arguments = parse(QCoreApplication::arguments());
    } catch (const std::exception &error) {
        std::fprintf(
            stderr,
            "%s\nusage: gui_journeys [--runs N] [--figure] [--only NAME] [--shard K/N] [--shots DIR] "
            "[--app PATH]\n",
            error.what());
        return 2;
    }
    XvfbDisplay display(QSize(1400, 900));
    if (!display.isRunning()) {
        std::fputs("Xvfb did not start\n", stderr);
        return 1;
    }
    testing_support::EmulatorProcess emulator;
    JourneyApp app(
        display,
        {.binary = arguments.app, .screenGrab = QStringLiteral(X_SCREEN_GRAB_PATH), .shots = arguments.shots},
        journey_fleet::seed);

    std::map<std::string, int> passes;
    int passed = 0;
    int failed = 0;
    int walked = 0;
    for (int run = 1; run <= arguments.runs; ++run) {
        if (arguments.runs > 1)
            std::printf("run %d of %d\n", run, arguments.runs);
        // Every run from a fresh start: the journeys change the fleet (an install leaves a device
        // on other firmware), so each run has a fleet of its own as it has a home of its own.
        app.stop();
        if (!emulator.start(journey_fleet::emulatorArguments())) {
            std::fprintf(stderr, "the device emulator did not start: %s\n",
                         qPrintable(emulator.errorOutput()));
            return 1;
        }
        int number = 0;
        for (const Journey &journey : journeys()) {
            ++number;
            if (!arguments.shard.holds(number - 1, journeys()) ||
                (!arguments.only.isEmpty() && arguments.only != QLatin1String(journey.name)))
                continue;
            ++walked;
            const QString label =
                QStringLiteral("%1_%2").arg(number, 2, 10, QLatin1Char('0')).arg(journey.name);
            const bool ok = walk(app, journey, label);
            ok ? ++passed : ++failed;
            passes[journey.name] += ok;
        }
    }
    app.stop();
    std::printf("%d passed, %d failed\n", passed, failed);
    if (arguments.figure) {
        int always = 0;
        for (const auto &[name, count] : passes)
            always += count == arguments.runs;
        std::printf("figure: gui_journeys_passed = %d journeys (target >= %d)\n", always,
                    walked / arguments.runs);
        return 0;
    }
    return failed == 0 && walked > 0 ? 0 : 1;
}
