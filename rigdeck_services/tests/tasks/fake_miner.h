#pragma once

#include "exceptions/app_exception.h"
#include "models/miner/miner.h"
#include "models/tasks/base/miners_task.h"
#include "models/tasks/types/miner_restart_result.h"
#include "services/miner_factory/family_miner_runtime.h"
#include "services/settings_service/settings_service.h"

#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// What the fake devices of one test saw: how many ran at once, which tasks they were given
// and which runs were aborted; and the answers of the runs that wait for the test.
struct FleetLog {
    int running = 0;
    int maxRunning = 0;
    struct Run {
        QString address;
        QString title;
        int iteration;
    };
    std::vector<Run> runs;
    std::vector<QString> aborted;
    std::vector<std::function<void()>> waiting;

    // The waiting runs answer, the latest first.
    void answerWaiting()
    {
        const auto answers = std::exchange(waiting, {});
        for (auto answer = answers.rbegin(); answer != answers.rend(); ++answer)
            (*answer)();
    }
};

// How a fake device answers a task.
struct FakeBehaviour {
    // Time until the device answers; none: it answers when the test calls
    // FleetLog::answerWaiting(), or when aborted.
    std::optional<std::chrono::milliseconds> delay = std::chrono::milliseconds(1);
    // The device answers with an error.
    bool fails = false;
    // The text of that error.
    QString error = QStringLiteral("device failed");
    // The repository has no handler: runMinerTask throws at once.
    bool unsupported = false;
    // What a successful run yields.
    std::any value;
    // A successful run yields this device with this answer (a MinerRestartResult).
    std::optional<MinerRestartResponse> restartResponse;
};

// The settings the fake devices follow; nothing publishes new ones.
inline std::shared_ptr<const MinerRuntime> fakeRuntime()
{
    static const auto runtime =
        std::make_shared<FamilyMinerRuntime>(std::make_shared<SettingsService>(AppSettings::defaults()));
    return runtime;
}

// A device whose work completes on a timer, recording what it was asked.
class FakeMiner : public Miner {
public:
    FakeMiner(const QString &address, std::shared_ptr<FleetLog> log, FakeBehaviour behaviour = {},
              std::optional<Farm> farm = std::nullopt)
        : Miner(farm.value_or(Farm(QStringLiteral("farm"), {})), DeviceIpAddress::fromAddress(address), 0,
                fakeRuntime(), FirmwareVendorEnum::mock),
          _log(std::move(log)), _behaviour(std::move(behaviour))
    { }

    // Used by every later run.
    void setBehaviour(FakeBehaviour behaviour) { _behaviour = std::move(behaviour); }

    IsolateResult<std::any> runMinerTask(MinersTask &task, int iteration) override
    {
        _log->runs.push_back({ip().toString(), task.title(), iteration});
        if (_behaviour.unsupported)
            throw AppException(QStringLiteral("error.unsupported"));
        auto state = std::make_shared<isolate_detail::IsolateResultState<std::any>>();
        auto log = _log;
        // Weak: the state owns its abort.
        state->abort = [weak = std::weak_ptr(state), log, address = ip().toString()] {
            const auto state = weak.lock();
            if (!state || state->isCompleted())
                return;
            log->aborted.push_back(address);
            --log->running;
            state->fail(std::make_exception_ptr(AppException(QStringLiteral("aborted"))));
        };
        ++log->running;
        log->maxRunning = std::max(log->maxRunning, log->running);
        std::any value = _behaviour.value;
        if (_behaviour.restartResponse)
            value = MinerRestartResult{shared_from_this(), *_behaviour.restartResponse};
        auto answer = [state, log, fails = _behaviour.fails, error = _behaviour.error, value] {
            if (state->isCompleted())
                return;
            --log->running;
            if (fails)
                state->fail(std::make_exception_ptr(AppException(error)));
            else
                state->complete(value);
        };
        if (_behaviour.delay)
            QTimer::singleShot(*_behaviour.delay, std::move(answer));
        else
            log->waiting.push_back(std::move(answer));
        return IsolateResult<std::any>(state);
    }

private:
    std::shared_ptr<FleetLog> _log;
    FakeBehaviour _behaviour;
};

inline MinersTask::Miners fakeFleet(int count, const std::shared_ptr<FleetLog> &log,
                                    const std::function<FakeBehaviour(int)> &behaviour = {})
{
    MinersTask::Miners miners;
    for (int i = 0; i < count; ++i) {
        const auto address = QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250 + 1);
        miners.push_back(
            std::make_shared<FakeMiner>(address, log, behaviour ? behaviour(i) : FakeBehaviour{}));
    }
    return miners;
}
