// A scan of a group with time-outs of 1 s each whose devices, two of each family, trickle every
// reply a byte each 5 ms: within every time-out, a reply never ends in time, so only the
// devices' time budget bounds their discoveries. Figure: the scan's time over that budget.

#include "bench_figures.h"
#include "hostile_farm.h"
#include "models/settings/app_settings.h"
#include "services/isolate_service/isolate_service.h"
#include "services/miner_discoverer/miner_discoverer.h"

namespace {

using hostile_farm::after;
using hostile_farm::families;

constexpr int tricklingCount = 14;
constexpr int runs = 3;
const auto firstTrickling = DeviceIpAddress::fromAddress(QStringLiteral("127.86.9.1"));

QString writeFleet(const QTemporaryDir &folder)
{
    Json devices = Json::array();
    for (int i = 0; i < tricklingCount; ++i)
        devices.push_back({{"family", families[i % families.size()]},
                           {"first", after(firstTrickling, i).toString()},
                           {"misbehaviour", "trickle"},
                           {"trickle-every", "5ms"}});
    return emulated_scan::writeFleet(folder, devices);
}

Farm tricklingGroup()
{
    return Farm(QStringLiteral("trickling"),
                {IpAddressRange(firstTrickling, after(firstTrickling, tricklingCount - 1))},
                {.timeoutSettings = NetworkTimeoutSettings{
                     .detectConnection = 1.0, .updateConnection = 1.0, .send = 1.0, .receive = 1.0}});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    testing_support::EmulatorProcess emulator;
    if (!emulator.start({"--fleet", writeFleet(folder)})) {
        std::fprintf(stderr, "trickle_budget_bench: the emulator did not start: %s\n",
                     qPrintable(emulator.errorOutput()));
        return 1;
    }
    IsolateService::initialize(SettingsService::initialize(AppSettings::defaults()));
    MinersTaskService::initialize();
    const Farm group = tricklingGroup();
    const double budget =
        std::chrono::duration<double>(MinerDiscoverer::budgetOf(group, AppSettings::defaults())).count();
    std::vector<double> overBudget;
    for (int run = 0; run < runs; ++run) {
        const auto outcome = emulated_scan::scan(group);
        overBudget.push_back(outcome.seconds / budget);
        std::fprintf(stderr, "trickle_budget_bench: run %d: %.2f s, %d devices found; budget %.2f s\n",
                     run + 1, outcome.seconds, outcome.stored + outcome.probedOnly, budget);
    }
    MinersTaskService::dispose();
    IsolateService::dispose();
    SettingsService::dispose();
    printFigure("trickle_device_time_over_budget", emulated_scan::median(overBudget), "x", 1.1);
    return 0;
}
