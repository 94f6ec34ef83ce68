#pragma once

// For the render programs that show a fleet: the engine with its task queue over devices that
// the device emulator serves, and the device list of a saved group in a window.

#include "emulator_process.h"
#include "engine_scope.h"
#include "models/notification_service/notification_service.h"
#include "render_support.h"
#include "runtime/device_ip_address.h"
#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/common/miners_list_screen_args.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/miners_list_screen.h"
#include "screens/network_groups_screen/app_network_groups_environment.h"
#include "services/miners_service/miners_service.h"
#include "services/miners_task_service/miners_task_service.h"

#include <QString>
#include <cstdio>
#include <functional>

namespace render_support {

inline DeviceIpAddress addressOf(const char *text)
{
    return DeviceIpAddress::fromAddress(QString::fromLatin1(text));
}

// Whether the emulator started; when it did not, says why.
inline bool emulatorStarted(const testing_support::EmulatorProcess &emulator, bool started)
{
    if (!started)
        std::fprintf(stderr, "the device emulator did not start: %s\n", qPrintable(emulator.errorOutput()));
    return started;
}

// The default settings but for statistics, which are not refreshed so that the pictures hold still.
inline AppSettings stillSettings()
{
    AppSettings settings = AppSettings::defaults();
    settings.minersService.statisticsRefreshTime = 0;
    return settings;
}

// The engine and its task queue, with the emulator serving `fleet` ({"devices": [...]}) until
// this ends; `started` is false when the emulator did not start.
struct EmulatedFleet {
    explicit EmulatedFleet(const QByteArray &fleet) : engine(stillSettings())
    {
        MinersTaskService::initialize();
        started = emulatorStarted(emulator, emulator.startFleet(fleet));
    }
    ~EmulatedFleet()
    {
        NotificationService::dispose();
        MinersTaskService::dispose();
        emulator.stop();
    }
    EmulatedFleet(const EmulatedFleet &) = delete;
    EmulatedFleet &operator=(const EmulatedFleet &) = delete;

    testing_support::EngineScope engine;
    testing_support::EmulatorProcess emulator;
    bool started = false;
};

// The device list of the first saved group in a dark window, as the application opens it.
struct GroupListWindow {
    GroupListWindow()
        : window(UiTheme::dark(1.0), QSize(1280, 832)),
          groups(std::make_shared<AppNetworkGroupsEnvironment>(&window.window)),
          screen(new MinersListScreen(QVariant::fromValue(MinersListScreenArgs{groups.model().front()})))
    {
        window.show(screen);
    }
    ~GroupListWindow() { delete screen; }
    GroupListWindow(const GroupListWindow &) = delete;
    GroupListWindow &operator=(const GroupListWindow &) = delete;

    MinerListController &list() { return *screen->listController(); }
    // Lets the scan run until it has ended with `found` holding, then the window settle; false
    // (and said) when that did not come.
    bool scanned(const std::function<bool()> &found)
    {
        // The rows shown are published after the rows are made: both, before anything is shown.
        if (!waitFor([&] {
                return !list().minersService().currentTask() && found() &&
                       list().filteredOrdered().size() == list().model().size();
            })) {
            std::fputs("the scan did not find every device\n", stderr);
            return false;
        }
        settle(std::chrono::milliseconds(300));
        return true;
    }

    Window window;
    NetworkGroupListController groups;
    MinersListScreen *screen;
};

} // namespace render_support
