// The logs panel under a busy log: the app screen at 1280 x 832 on a virtual X screen with the
// panel open and following, its ring full (2,048 lines), while real loggers write 500 lines a
// second for 10 s. It times the intervals between the list's repaints: a list that keeps up
// repaints about once a frame; one that is rebuilt per line stalls.
//
// The bench starts Xvfb and runs itself on it (the child does the measuring).

#include "bench_figures.h"
#include "engine_scope.h"
#include "screens/common/app_screen/app_screen.h"
#include "screens/common/app_screen/app_screen_content.h"
#include "screens/common/app_screen/logs/app_screen_logs_output.h"
#include "services/logging_service/logging_service.h"
#include "services/miners_task_service/miners_task_service.h"
#include "support/ui_scroll_bar_style.h"
#include "theme/ui_theme_provider.h"
#include "xvfb_display.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int linesPerSecond = 500;
constexpr int seconds = 10;

// Remembers when the watched widget was painted.
class PaintClock : public QObject {
public:
    explicit PaintClock(QWidget *watched) { watched->installEventFilter(this); }
    std::vector<qint64> paints; // ns

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            paints.push_back(_clock.nsecsElapsed());
        return false;
    }

private:
    QElapsedTimer _clock = [] {
        QElapsedTimer clock;
        clock.start();
        return clock;
    }();
};

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

int measure(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(new UiScrollBarStyle); // the list's bar as the application draws it
    QStandardPaths::setTestModeEnabled(true);
    testing_support::EngineScope engine;
    LoggingService::initialize(engine.settingsService);
    MinersTaskService::initialize();
    const auto line = [](int i) {
        LoggingService::logger(LoggerNamesEnum::api)
            .i(QStringLiteral("Reply of 198.18.%1.%2 read in %3 ms")
                   .arg(i / 250 % 250)
                   .arg(i % 250 + 1)
                   .arg(i % 97),
               {QStringLiteral("198.18.0.1")});
    };
    for (int i = 0; i < 2048; ++i)
        line(i);

    QWidget window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    new UiThemeProvider(&window, UiTheme::dark(1));
    window.setGeometry(0, 0, 1280, 832);
    auto *screen = new AppScreen(&window);
    screen->setGeometry(window.rect());
    window.show();
    screen->isLogsOpenedSubject().add(true);
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QWidget *list = screen->content()->logsOutput()->logs()->viewport();
    PaintClock clock(list);

    // 500 lines a second, on time: each tick writes the lines that are due.
    int written = 0;
    QElapsedTimer run;
    run.start();
    QTimer writer;
    writer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&writer, &QTimer::timeout, [&] {
        const int due = int(run.elapsed() * linesPerSecond / 1000);
        while (written < due)
            line(2048 + written++);
    });
    writer.start(2);
    while (run.elapsed() < seconds * 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    writer.stop();

    std::vector<double> intervals;
    for (size_t i = 1; i < clock.paints.size(); ++i)
        intervals.push_back(double(clock.paints[i] - clock.paints[i - 1]) / 1e6);
    if (intervals.size() < 10 || screen->content()->logsOutput()->logs()->logsModel()->rowCount() != 2048) {
        std::fputs("logs_panel_bench: the list did not follow the log\n", stdout);
        return 1;
    }
    printFigure("logs_panel_frame_p95", percentile(intervals, 0.95), "ms", 20);
    printFigure("logs_panel_frame_max", *std::max_element(intervals.begin(), intervals.end()), "ms", 50);
    std::printf("(%zu repaints for %d lines)\n", clock.paints.size(), written);
    delete screen;
    MinersTaskService::dispose();
    LoggingService::dispose();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("LOGS_PANEL_BENCH_CHILD"))
        return measure(argc, argv);
    QCoreApplication app(argc, argv);
    XvfbDisplay display(QSize(1280, 832));
    if (!display.isRunning()) {
        std::fputs("logs_panel_bench: Xvfb did not start\n", stderr);
        return 1;
    }
    QTemporaryDir home;
    auto environment = display.environment(home.path());
    environment.insert(QStringLiteral("LOGS_PANEL_BENCH_CHILD"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit) {
        child.kill();
        std::fputs("logs_panel_bench: the measuring run did not finish\n", stderr);
        return 1;
    }
    return child.exitCode();
}
