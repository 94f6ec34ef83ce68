#pragma once

#include "services/isolate_service/isolate_service.h"
#include "test_event_loop.h"

#include <QList>
#include <any>
#include <gtest/gtest.h>

// Device requests run on the pool's workers, as in the application; the test servers run
// on the test's thread.
class WorkerPoolFixture : public testing::Test {
protected:
    static std::shared_ptr<SettingsService> twoWorkers()
    {
        AppSettings settings = AppSettings::defaults();
        settings.isolates.isolatesNumber = 2;
        return std::make_shared<SettingsService>(std::move(settings));
    }

    // Runs `work(abortSignal, send)` on a worker and waits for its value; what the work
    // sends lands in `sent`.
    template <typename Work>
    auto inWorker(Work work)
    {
        return testing_support::await(valueOf(start(std::move(work))));
    }

    // All on one worker, as a device's work runs: it keeps the device's connections.
    template <typename Work>
    auto start(Work work)
    {
        return pool.runIsolatedTask<std::any>(
            std::move(work),
            {.callback = [this](std::any value) { sent << std::move(value); }, .affinity = 0});
    }

    template <typename T>
    static QCoro::Task<T> valueOf(IsolateResult<T> result)
    {
        co_return co_await result;
    }

    IsolateService pool{twoWorkers()};
    QList<std::any> sent;
};
