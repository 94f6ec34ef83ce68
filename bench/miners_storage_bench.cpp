// The records of a farm of 100,000 devices in one miners storage: adding them one by one as a
// scan does (and the map that is then published), one publication of settings that the
// records follow without a time-out of theirs changing, one that changes their time-outs
// (every device client is renewed), and disposing them all. Each is timed once, in that
// order, on the main thread; the records are made before the clock starts.

#include "bench_figures.h"
#include "models/miner/miner.h"
#include "services/miner_factory/miner_factory.h"
#include "services/miners_service/miners_storage.h"
#include "services/settings_service/settings_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace {

constexpr int recordCount = 100'000;

double secondsOf(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e9;
}

void publish(SettingsService &settingsService, const std::function<void(AppSettings &)> &change)
{
    AppSettings settings = settingsService.settings();
    change(settings);
    settingsService.stream().add(std::move(settings));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto settingsService = SettingsService::initialize(AppSettings::defaults());
    const Farm farm(QStringLiteral("bench"), {});

    MinersStorage storage(settingsService);
    std::vector<std::shared_ptr<Miner>> miners;
    miners.reserve(recordCount);
    const MinerFactory records(settingsService);
    for (int i = 0; i < recordCount; ++i)
        miners.push_back(
            records.make(farm, DeviceIpAddress::fromIpCode((10LL << 24) + i), 0, FirmwareVendorEnum::mock));

    const double adding = secondsOf([&] {
        for (auto &miner : miners)
            storage.addMiner(std::move(miner));
        if (storage.miners().size() != recordCount)
            throw std::logic_error("records were lost");
    });
    const double sameTimeouts = secondsOf([&] {
        publish(*settingsService,
                [](AppSettings &settings) { settings.appearance.theme = QStringLiteral("dark"); });
    });
    const double newTimeouts = secondsOf(
        [&] { publish(*settingsService, [](AppSettings &settings) { settings.timeouts.receive = 7.0; }); });
    const double disposing = secondsOf([&] { storage.dispose(); });
    SettingsService::dispose();

    printFigure("storage_add_100k", adding, "s", 1);
    printFigure("storage_dispose_100k", disposing, "s", 0.5);
    printFigure("settings_publication_100k", sameTimeouts * 1000, "ms", 50);
    printFigure("settings_publication_new_timeouts_100k", newTimeouts * 1000, "ms");
    return 0;
}
