#pragma once

// What the device list's controllers run on in a test: the groups screen's scope (data files,
// settings, worker pool, task service, groups service), frames the test steps by hand, a clock
// it moves, a dialog state of its own, and the browser, analytics, drawer and dialogs as records
// the test reads and answers it scripts.

#include "../network_groups/groups_scope.h"
#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "models/notification_service/notification_service.h"
#include "screens/miners_list_screen/controllers/frame_scheduler.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/miners_list_dialogs.h"
#include "screens/miners_list_screen/miners_list_environment.h"
#include "services/logging_service/logging_service.h"
#include "services/presets_service/presets_service.h"

#include <deque>

namespace testing_support {

// Frames that end only when the test steps them.
class SteppedFrames : public FrameScheduler {
public:
    void afterFrame(std::function<void()> callback) override { _queued.push_back(std::move(callback)); }

    // Ends the current frame: runs what was queued before the step (work queued meanwhile
    // waits for the next one); how many ran.
    int step()
    {
        auto due = std::exchange(_queued, {});
        for (auto &callback : due)
            callback();
        return int(due.size());
    }
    int pending() const { return int(_queued.size()); }

private:
    std::deque<std::function<void()>> _queued;
};

// Records what the list opens (and the theme each menu is given); confirms tasks as the test
// says.
class ScriptedListDialogs : public MinersListDialogs {
public:
    QWidget *menu(MinersListMenu menu, MinerListController &list,
                  const PopoverMenuContentBuilderParams &params, UiThemePtr theme) override
    {
        menuThemes.push_back(theme);
        return MinersListDialogs::menu(menu, list, params, theme);
    }
    QWidget *filterItemMenu(MinerListController &list, MinerFieldEnum field,
                            const PopoverMenuContentBuilderParams &params, UiThemePtr theme) override
    {
        menuThemes.push_back(theme);
        return MinersListDialogs::filterItemMenu(list, field, params, theme);
    }
    QWidget *itemCommandsMenu(const std::shared_ptr<MinerController> &row,
                              std::function<void(TaskTypeEnum)> onTaskSelected,
                              const PopoverMenuContentBuilderParams &params, UiThemePtr theme) override
    {
        menuThemes.push_back(theme);
        return MinersListDialogs::itemCommandsMenu(row, std::move(onTaskSelected), params, theme);
    }
    QCoro::Task<std::shared_ptr<Task>> showTaskConfirmationDialog(QWidget *,
                                                                  std::shared_ptr<Task> task) override
    {
        confirmations.push_back(task);
        co_return confirm ? task : std::shared_ptr<Task>();
    }
    QCoro::Task<void> showMinerCommandsDialog(QWidget *, std::shared_ptr<NetworkGroupController>,
                                              MinersTask::Miners miners) override
    {
        commandsFor.push_back(miners.size());
        co_return;
    }

    bool confirm = true;
    std::vector<UiThemePtr> menuThemes;
    std::vector<std::shared_ptr<Task>> confirmations;
    std::vector<std::size_t> commandsFor;
};

// A fake clock that also counts every pause armed on it.
class ArmingClock : public CountingClock {
public:
    std::unique_ptr<ClockTimer> callAfter(std::chrono::milliseconds delay,
                                          std::function<void()> callback) override
    {
        ++armed;
        return CountingClock::callAfter(delay, std::move(callback));
    }
    int armed = 0;
};

class TestListEnvironment : public MinersListEnvironment {
public:
    FrameScheduler &frames() override { return steppedFrames; }
    std::shared_ptr<AppClock> clock() const override { return fakeClock; }
    QDateTime now() const override { return fixedNow; }
    void openUrl(const QUrl &url) override { urls.push_back(url.toString()); }
    void reportEvent(const QString &name, Json parameters) override { events.push_back({name, parameters}); }
    void openDevicePanel() override { ++drawerOpened; }
    MinersListDialogs &dialogs() override { return scriptedDialogs; }
    QWidget *context() const override { return nullptr; }

    std::vector<Json> eventsNamed(const QString &name) const
    {
        std::vector<Json> found;
        for (const auto &[event, parameters] : events)
            if (event == name)
                found.push_back(parameters);
        return found;
    }

    SteppedFrames steppedFrames;
    std::shared_ptr<ArmingClock> fakeClock = std::make_shared<ArmingClock>();
    QDateTime fixedNow = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 1));
    std::vector<QString> urls;
    std::vector<std::pair<QString, Json>> events;
    int drawerOpened = 0;
    ScriptedListDialogs scriptedDialogs;
};

// A front end of the notifications that keeps them all.
class KeptNotifications : public Notificator {
public:
    void add() override { }
    void remove() override { }
};

struct MinersListScope : GroupsScope {
    explicit MinersListScope(AppSettings settings = listSettings()) : GroupsScope(std::move(settings))
    {
        // The list's view choices and columns go to a dialog state of this test's own that saves
        // nothing: on the process-wide stand-in, one test's overview tiles or pools columns
        // would open the next test's list.
        UiDialogConstants::setCurrent(std::make_unique<UiDialogConstants>(UiDialogValues{}, nullptr, false));
        PresetsService::dispose();
        NotificationService::dispose();
        NotificationService::replaceNotificator(notifications);
    }
    ~MinersListScope()
    {
        NotificationService::dispose();
        PresetsService::dispose();
    }

    // The periodic refresh off, so that only the scans a test starts run.
    static AppSettings listSettings()
    {
        AppSettings settings = groupsSettings();
        settings.minersService.statisticsRefreshTime = 0;
        return settings;
    }

    std::unique_ptr<MinerListController> open(std::shared_ptr<NetworkGroupController> group,
                                              NetworkGroupListController *groups = nullptr)
    {
        return std::make_unique<MinerListController>(std::move(group), groups, listEnvironment);
    }

    // The same with every log line kept in memory, for checks of what the logs hold.
    static AppSettings tracedSettings()
    {
        AppSettings settings = listSettings();
        settings.logging = settings.logging.copyWith(2048, {}, {}, LogLevel::all);
        return settings;
    }
    // Every line the logging session kept, as the log file would hold it.
    static QByteArray loggedText()
    {
        QByteArray text;
        if (LoggingService *logging = LoggingService::instance())
            for (const LogEvent &event : logging->memoryOutput()->events())
                text += event.text;
        return text;
    }

    // Ends frames until no work waits for the end of one.
    void flushFrames()
    {
        while (listEnvironment->steppedFrames.step() > 0) { }
    }

    // Steps the frames and runs the loop until `done` holds.
    bool stepUntil(const std::function<bool()> &done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        return waitUntil(
            [&] {
                listEnvironment->steppedFrames.step();
                spin(std::chrono::milliseconds(2));
                return done();
            },
            timeout);
    }

    // A group of its own, outside any list of groups.
    static std::shared_ptr<NetworkGroupController> groupOf(const Farm &farm)
    {
        return std::make_shared<NetworkGroupController>(farm, nullptr);
    }

    std::shared_ptr<TestListEnvironment> listEnvironment = std::make_shared<TestListEnvironment>();
    std::shared_ptr<KeptNotifications> notifications = std::make_shared<KeptNotifications>();
};

inline DeviceIpAddress ipOf(const char *text)
{
    return DeviceIpAddress::fromAddress(QString::fromLatin1(text));
}

// Addresses "a.b.c.first" to "a.b.c.last" of a /24.
inline std::vector<DeviceIpAddress> addressesOf(const char *network, int first, int last)
{
    std::vector<DeviceIpAddress> addresses;
    for (int i = first; i <= last; ++i)
        addresses.push_back(DeviceIpAddress::fromAddress(QString::fromLatin1(network) + QString::number(i)));
    return addresses;
}

} // namespace testing_support
