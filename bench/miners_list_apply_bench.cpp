// How long the device list keeps the main thread from its other work while it applies results
// of 10,000 simulated devices (198.18.0.0/15) with the periodic refresh off: the first scan, a
// full rescan, and a switch to a second group of 10,000 (all rows made anew, the old ones
// disposed). A 1 ms timer on the main thread measures its longest gap past its period.

#include "app_infrastructure/app_clock.h"
#include "bench_figures.h"
#include "offscreen_application.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/miners_list_screen/controllers/frame_scheduler.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/miners_list_dialogs.h"
#include "screens/miners_list_screen/miners_list_environment.h"
#include "services/miners_service/miners_service.h"
#include "window_engine.h"

#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using namespace std::chrono_literals;
constexpr int deviceCount = 10'000;

class BenchEnvironment : public MinersListEnvironment {
public:
    FrameScheduler &frames() override { return FrameScheduler::system(); }
    std::shared_ptr<AppClock> clock() const override { return AppClock::system(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    void openUrl(const QUrl &) override { }
    void reportEvent(const QString &, Json) override { }
    void openDevicePanel() override { }
    MinersListDialogs &dialogs() override { return MinersListDialogs::current(); }
    QWidget *context() const override { return nullptr; }
};

// Runs the event loop until `done` holds; false after two minutes.
bool runUntil(const std::function<bool()> &done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 120'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

Farm groupOf(const QString &name, qint64 first)
{
    return Farm(name, {IpAddressRange(DeviceIpAddress::fromIpCode(first),
                                      DeviceIpAddress::fromIpCode(first + deviceCount - 1))});
}

bool showsAllOf(const MinerListController &list, const Farm &farm)
{
    return list.hasMinersService() && !list.minersService().currentTask() &&
           list.filteredOrdered().size() == std::size_t(deviceCount) &&
           list.filteredOrdered().front()->farm().name() == farm.name();
}

} // namespace

int main(int argc, char **argv)
{
    const OffscreenApplication app(argc, argv);
    const WindowEngine engine(withoutStatisticsRefresh());

    const qint64 simulated = (198LL << 24) | (18LL << 16);
    const Farm first = groupOf(QStringLiteral("first"), simulated);
    const Farm second = groupOf(QStringLiteral("second"), simulated + 0x10000);
    const auto firstGroup = std::make_shared<NetworkGroupController>(first, nullptr);
    const auto secondGroup = std::make_shared<NetworkGroupController>(second, nullptr);

    double stall = -1;
    {
        StallMonitor monitor;
        monitor.start();
        auto list =
            std::make_unique<MinerListController>(firstGroup, nullptr, std::make_shared<BenchEnvironment>());
        bool done = runUntil([&] { return showsAllOf(*list, first); });
        list->refreshMinerList();
        done = done && runUntil([&] { return list->minersService().currentTask() != nullptr; });
        done = done && runUntil([&] { return showsAllOf(*list, first); });
        list->changeGroup(secondGroup);
        done = done && runUntil([&] { return showsAllOf(*list, second); });
        QElapsedTimer settle; // the old rows go a frame later
        settle.start();
        runUntil([&] { return settle.elapsed() > 500; });
        if (done) {
            stall = monitor.longestMs();
            std::printf(
                "miners_list_apply_stall_max run: %.2f ms (%.2f ms without the waits for a processor, "
                "%.2f ms of work)\n",
                stall, monitor.longestOwnMs(), monitor.longestWorkMs());
        }
        list->dispose();
        runUntil([&] { return settle.elapsed() > 1000; });
    }
    printFigure("miners_list_apply_stall_max", stall, "ms", 16);

    return stall < 0 ? 1 : 0;
}
