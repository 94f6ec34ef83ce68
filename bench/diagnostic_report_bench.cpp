// The diagnostic reports of 72 Kelvo devices in one task: 8 that send an archive without end
// (each until the report's bound of 256 MiB) beside 64 that send a whole report of 4 MiB. Each
// report goes to its file as it arrives, so the memory the task adds to the process's peak stays
// the same for any number of devices and any report size. Figures: that memory, the endless
// devices that did not fail, and the whole reports saved.

#include "bench_figures.h"
#include "emulator_process.h"
#include "engine_scope.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/export_diagnostic_report_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "services/miner_factory/miner_factory.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QTemporaryDir>

namespace {

constexpr int endlessCount = 8;
constexpr int wholeCount = 64;
constexpr int wholeReportSize = 4 * 1024 * 1024;
const QString endlessFirst = QStringLiteral("127.159.0.1");
const QString wholeFirst = QStringLiteral("127.159.1.1");

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM").
double statusMiB(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Starts the resident peak anew from the present resident size.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

MinersTask::Miners devices(const std::shared_ptr<SettingsService> &settings, const QString &first, int count)
{
    MinersTask::Miners miners;
    const quint32 base = QHostAddress(first).toIPv4Address();
    for (int i = 0; i < count; ++i)
        miners.push_back(MinerFactory(settings).make(Farm(QStringLiteral("bench"), {}),
                                                     DeviceIpAddress::fromIpCode(base + i), 0,
                                                     FirmwareVendorEnum::kelvo));
    return miners;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const Json group = {{"family", "kelvo"}, {"only", "POST /api/v1/diag/report"}};
    Json endless = group;
    endless.update({{"count", endlessCount},
                    {"first", endlessFirst.toStdString()},
                    {"misbehaviour", "endless-archive"}});
    Json whole = group;
    whole.update(
        {{"count", wholeCount}, {"first", wholeFirst.toStdString()}, {"report-size", wholeReportSize}});
    testing_support::EmulatorProcess emulator;
    if (!emulator.startFleet(QByteArray::fromStdString(Json{{"devices", {endless, whole}}}.dump()))) {
        std::fprintf(stderr, "diagnostic_report_bench: %s\n", qPrintable(emulator.errorOutput()));
        return 1;
    }
    testing_support::EngineScope engine;
    MinersTask::Miners miners = devices(engine.settingsService, endlessFirst, endlessCount);
    for (auto &miner : devices(engine.settingsService, wholeFirst, wholeCount))
        miners.push_back(std::move(miner));
    runToEnd(
        std::make_shared<UnlockTask>(miners, false,
                                     UnlockSettings::defaults().copyWith(UnlockSettings::MinersUnlock{
                                         {FirmwareVendorEnum::kelvo,
                                          UnlockMethod(UnlockTypeEnum::password, QStringLiteral("flint"))}}))
            ->start());

    QTemporaryDir folder;
    const auto task = std::make_shared<ExportDiagnosticReportTask>(
        miners, ExportDiagnosticsReportParam{folder.path(), QStringLiteral("bench")});
    resetPeak();
    const double before = statusMiB("VmRSS");
    QElapsedTimer clock;
    clock.start();
    runToEnd(task->start());
    const double extra = statusMiB("VmHWM") - before;

    int endlessNotFailed = 0;
    for (int i = 0; i < endlessCount; ++i)
        endlessNotFailed += task->errors().find(i) ? 0 : 1;
    int wholeSaved = 0;
    for (const QFileInfo &file : QDir(folder.path()).entryInfoList(QDir::Files))
        wholeSaved += file.size() == wholeReportSize ? 1 : 0;
    std::fprintf(stderr, "diagnostic_report_bench: %d of %d devices failed in %.1f s\n",
                 static_cast<int>(task->errors().size()), static_cast<int>(miners.size()),
                 clock.elapsed() / 1000.0);
    printFigure("diagnostic_report_peak_extra_memory", extra, "MiB", 64);
    printFigure("diagnostic_report_endless_devices_not_failed", endlessNotFailed, "devices", 0);
    printFigureAtLeast("diagnostic_report_whole_reports_saved", wholeSaved, "reports", wholeCount);
    for (const auto &miner : miners)
        miner->dispose();
    return 0;
}
