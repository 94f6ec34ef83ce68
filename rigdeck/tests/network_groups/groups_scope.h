#pragma once

// What the groups screen's controllers run on in a test: the data files, settings and worker
// pool of a shell scope, the task service that scans, the groups service, and an environment
// whose clock moves only when the test says so and whose questions the test answers.

#include "fake_clock.h"
#include "no_time_limit.h"
#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/common/controllers/network_groups_environment.h"
#include "services/farms_service/farms_service.h"
#include "services/miners_task_service/miners_task_service.h"
#include "shell_scope.h"

#include <deque>

namespace testing_support {

// A fake clock that also counts the calls pending on it.
class CountingClock : public FakeClock {
public:
    std::unique_ptr<ClockTimer> callAfter(std::chrono::milliseconds delay,
                                          std::function<void()> callback) override
    {
        ++_pending;
        struct Counted : ClockTimer {
            std::unique_ptr<ClockTimer> inner;
            int *pending;
            ~Counted() override { --*pending; }
        };
        auto counted = std::make_unique<Counted>();
        counted->inner = FakeClock::callAfter(delay, std::move(callback));
        counted->pending = &_pending;
        return counted;
    }
    int pending() const { return _pending; }

private:
    int _pending = 0;
};

class TestGroupsEnvironment : public NetworkGroupsEnvironment {
public:
    std::shared_ptr<AppClock> clock() const override { return fakeClock; }
    QDateTime now() const override { return fixedNow; }
    Qt::KeyboardModifiers keyboardModifiers() const override { return modifiers; }
    QCoro::Task<bool> confirm(ConfirmationRequest request) override
    {
        asked.push_back(request);
        const bool answer = answers.empty() ? true : answers.front();
        if (!answers.empty())
            answers.pop_front();
        co_return answer;
    }
    void openImport(NetworkGroupListController &) override { ++imports; }
    QCoro::Task<void> openMinersList(std::shared_ptr<NetworkGroupController> group) override
    {
        opened.push_back(group);
        co_await listClosed.future();
    }

    std::shared_ptr<CountingClock> fakeClock = std::make_shared<CountingClock>();
    QDateTime fixedNow = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 1));
    Qt::KeyboardModifiers modifiers;
    std::deque<bool> answers;
    std::vector<ConfirmationRequest> asked;
    int imports = 0;
    std::vector<std::shared_ptr<NetworkGroupController>> opened;
    Completer<void> listClosed;
};

inline AppSettings groupsSettings()
{
    AppSettings settings = AppSettings::defaults();
    settings.isolates.isolatesNumber = 2;
    settings.timeouts = NetworkTimeoutSettings{
        .detectConnection = 3.0, .updateConnection = 3.0, .sendFile = 3.0, .send = 3.0, .receive = 3.0};
    return settings;
}

struct GroupsScope : ShellScope {
    explicit GroupsScope(AppSettings settings = groupsSettings())
    {
        engine.reset(); // the default engine goes first: it would dispose the new one
        engine = std::make_unique<EngineScope>(std::move(settings));
        MinersTaskService::initialize();
        FarmsService::dispose();
    }
    ~GroupsScope()
    {
        FarmsService::dispose();
        MinersTaskService::dispose();
    }

    // The data files as the next start finds them: the pending saves written, the storage set
    // up anew over the same folders, its files read again and the groups service made from them.
    void startAgain()
    {
        await(StorageService::flush());
        StorageService::configure({.throttleDuration = saveDelay,
                                   .readDeadline = testing_support::noTimeLimit,
                                   .olderFolder = tmp.filePath(QStringLiteral("exe"))});
        await(StorageService::preloadData());
        FarmsService::dispose();
        FarmsService::initialize();
    }

    // Stores `farms` as the groups a new list controller starts with.
    static void storeFarms(const QList<Farm> &farms) { FarmsService::instance().saveFarms(farms); }

    std::unique_ptr<NetworkGroupListController> makeList()
    {
        return std::make_unique<NetworkGroupListController>(environment);
    }

    // Runs the event loop, moving the fake clock on by `step` each turn, until `done` holds.
    bool runUntil(const std::function<bool()> &done,
                  std::chrono::milliseconds step = std::chrono::milliseconds(100),
                  std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        return waitUntil(
            [&] {
                if (done())
                    return true;
                environment->fakeClock->advance(step);
                spin(std::chrono::milliseconds(5));
                return done();
            },
            timeout);
    }

    std::shared_ptr<TestGroupsEnvironment> environment = std::make_shared<TestGroupsEnvironment>();
};

// A group of one range from `first` to `last`.
inline Farm farmOf(const QString &name, const char *first, const char *last, bool autoscan = true)
{
    return Farm(name,
                {IpAddressRange(DeviceIpAddress::fromAddress(QString::fromLatin1(first)),
                                DeviceIpAddress::fromAddress(QString::fromLatin1(last)))},
                {.autoscanEnabled = autoscan});
}

inline QStringList namesOf(const NetworkGroupList &groups)
{
    QStringList names;
    for (const auto &group : groups)
        names.append(group->model().name());
    return names;
}

} // namespace testing_support
