// Cost of logging one line: masking its secrets next to printing and writing it to the log
// files, and whether the masking stays linear in the length of a text whatever shapes the text
// holds (device replies are logged as they come).

#include "bench_figures.h"
#include "runtime/logging/secret_redactor.h"
#include "runtime/logging/shared_logger.h"
#include "services/logging_service/app_file_log_output.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <array>

namespace {

// A device request line as the repositories log it: a pool change with its passwords.
const QString deviceLine = QStringLiteral(
    R"(Request "POST /cgi-bin/set_miner_conf.cgi {"bitmain-fan-ctrl":false,"bitmain-fan-pwm":"100",)"
    R"("pools":[{"url":"stratum+tcp://pool.example:3333","user":"farm.w1","pass":"x1"},)"
    R"({"url":"stratum+tcp://backup.example:443","user":"farm.w1","pass":"x2"}],"password":"hunter2"}" )"
    R"(succeeded in 182 ms)");

LogEvent eventOf(const QString &message)
{
    return {.level = LogLevel::info,
            .message = AppLogMessage(message, {QStringLiteral("10.0.0.7"), QStringLiteral("api")}),
            .error = {},
            .stackTrace = {},
            .time = std::chrono::system_clock::now(),
            .lines = {},
            .text = {}};
}

void maskLine(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SecretRedactor::redact(deviceLine));
}
BENCHMARK(maskLine);

// Only the write: the event comes printed, as the outputs receive it.
void writeLine(benchmark::State &state)
{
    QTemporaryDir folder;
    AppFileLogOutput output(folder.filePath(QStringLiteral("bench.log")), AppFileLogOutput::Mode::truncate);
    output.open();
    LogEvent event = eventOf(deviceLine);
    event.lines = {deviceLine};
    event.text = (deviceLine + QLatin1Char('\n')).toUtf8();
    for (auto _ : state)
        output.output(event);
    output.close();
}
BENCHMARK(writeLine);

// The whole way of one line: masking, printing and writing to two files, as a session does.
void logLine(benchmark::State &state)
{
    QTemporaryDir folder;
    std::vector<std::unique_ptr<LogOutput>> outputs;
    outputs.push_back(std::make_unique<AppFileLogOutput>(folder.filePath(QStringLiteral("session.log")),
                                                         AppFileLogOutput::Mode::append));
    outputs.push_back(std::make_unique<AppFileLogOutput>(folder.filePath(QStringLiteral("current.log")),
                                                         AppFileLogOutput::Mode::truncate));
    SharedLogger logger(std::move(outputs));
    for (auto _ : state)
        logger.log(eventOf(deviceLine));
}
BENCHMARK(logLine);

// The longest text masked: 1 Mi characters, 2 MiB, sixteen times the shortest. A result of 8 MiB
// or more is memory the allocator gives back to the system as soon as it is freed, and the
// kernel's work of handing those pages out again to the next text costs the same per page
// whatever the masking does: a step at that size, not a growth, that would stand in for the
// masking's own.
constexpr qsizetype longest = 1 << 20;
constexpr qsizetype shortest = 64 << 10;

// Seconds per character of masking `piece` repeated to `length` characters (the best of a few).
// A short text is masked as many times as make up the longest one, so that both counts span the
// same work and the same stretches of a busy machine.
double secondsPerCharacter(const QString &piece, qsizetype length)
{
    const QString text = piece.repeated(length / piece.size() + 1).left(length);
    const qsizetype times = longest / length;
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        for (qsizetype time = 0; time < times; ++time)
            benchmark::DoNotOptimize(SecretRedactor::redact(text));
        best = std::min(best, clock.nsecsElapsed() / 1e9);
    }
    return best / double(length * times);
}

// Shapes a hostile reply may repeat: plain text, one endless name, names that never get a
// value, values that never close, tags and URLs without end.
const std::array<QString, 8> shapes{
    QStringLiteral("the device answered with nothing special "),
    QStringLiteral("a"),
    QStringLiteral("password "),
    QStringLiteral(R"({"password": {"a": [)"),
    QStringLiteral(R"(\"password\":\"x\\\")"),
    QStringLiteral("<input type=password value="),
    QStringLiteral("http://u:p@"),
    QStringLiteral("addpool "),
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FigureReporter reporter;
    reporter.run(argc, argv);

    const double mask = reporter.secondsPerIteration("maskLine");
    const double write = reporter.secondsPerIteration("writeLine");
    double worstGrowth = 0;
    for (const QString &shape : shapes)
        worstGrowth =
            std::max(worstGrowth, secondsPerCharacter(shape, longest) / secondsPerCharacter(shape, shortest));
    const double line = reporter.secondsPerIteration("logLine");
    printFigure("log_mask_line_time", mask * 1e6, "us");
    printFigure("log_write_line_time", write * 1e6, "us");
    printFigure("log_line_time", line * 1e6, "us");
    // Masking within the whole way of a line (printing, masking, two files written and flushed).
    printFigure("log_mask_share_of_line", mask / line, "x", 0.5);
    // Cost per character of a 1 Mi-character text over that of a 64 Ki-character one, for the
    // worst shape: 1 when linear, 16 when quadratic.
    printFigure("log_mask_growth_per_character", worstGrowth, "x", 1.5);
    return 0;
}
