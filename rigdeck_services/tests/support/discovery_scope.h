#pragma once

// What discovery runs on: the process-wide settings, worker pool and task service, with short
// time-outs so that silent addresses are given up quickly, and groups of addresses.

#include "engine_scope.h"
#include "models/farm/farm.h"
#include "services/miners_task_service/miners_task_service.h"
#include "test_event_loop.h"

#include <QCoro/QCoroTask>

namespace testing_support {

inline AppSettings discoverySettings()
{
    AppSettings settings = AppSettings::defaults();
    settings.isolates.isolatesNumber = 2;
    settings.timeouts = NetworkTimeoutSettings{
        .detectConnection = 2.0, .updateConnection = 2.0, .sendFile = 2.0, .send = 2.0, .receive = 1.0};
    return settings;
}

struct DiscoveryScope : EngineScope {
    explicit DiscoveryScope(AppSettings settings = discoverySettings()) : EngineScope(std::move(settings))
    {
        MinersTaskService::initialize();
    }
    ~DiscoveryScope() { MinersTaskService::dispose(); }

    // Publishes the settings changed by `change`.
    template <typename Change>
    void changeSettings(Change change)
    {
        AppSettings settings = settingsService->settings();
        change(settings);
        settingsService->stream().add(std::move(settings));
    }
};

// A group of one range from `first` to `last`.
inline Farm group(const char *first, const char *last, const char *name = "group")
{
    return Farm(QString::fromLatin1(name),
                {IpAddressRange(DeviceIpAddress::fromAddress(QString::fromLatin1(first)),
                                DeviceIpAddress::fromAddress(QString::fromLatin1(last)))});
}

// The value of pooled work, waited for in a test body.
template <typename T>
T valueOf(IsolateResult<T> result)
{
    return await(
        [](IsolateResult<T> result) -> QCoro::Task<T> { co_return co_await result; }(std::move(result)));
}

} // namespace testing_support
