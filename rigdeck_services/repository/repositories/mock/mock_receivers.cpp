/*
 * Imitates the delay of device traffic by starting one, two or four waiting calls and finishing
 * when all have ended.
 */
#include "repository/repositories/mock/mock_receivers.h"

#include "device_api/device_apis/mock/mock_device_api.h"

#include <array>
#include <vector>

namespace {

constexpr auto callScales = std::to_array({1.0, 1.15, 1.3, 1.5});

// calls must not exceed the four entries of callScales, which are indexed unchecked. The request
// is taken by value so that it lives in the coroutine frame after the receivers, plain functions,
// have returned.
QCoro::Task<void> makeCalls(DeviceApiRequest<bool> request, std::size_t calls)
{
    if (!request.data)
        co_return;
    static const MockDeviceApi api;
    std::vector<QCoro::Task<void>> running;
    for (std::size_t i = 0; i < calls; ++i)
        running.push_back(api.mockApiCall(request, 20 * callScales[i], 50 * callScales[i]));
    for (auto &call : running)
        co_await call;
}

} // namespace

namespace mock_receivers {

QCoro::Task<void> unlockReceiver(DeviceApiRequest<bool> request)
{
    return makeCalls(std::move(request), 1);
}

QCoro::Task<void> updateStatsReceiver(DeviceApiRequest<bool> request)
{
    return makeCalls(std::move(request), 2);
}

QCoro::Task<void> discoverReceiver(DeviceApiRequest<bool> request)
{
    return makeCalls(std::move(request), callScales.size());
}

} // namespace mock_receivers
