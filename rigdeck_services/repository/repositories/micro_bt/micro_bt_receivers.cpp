/*
 * Runs the network half of the WhatsMiner tasks as coroutines over one shared LuCI API object.
 * Reads, pool changes and restarts prefer the cgminer variant and turn to a second one when the
 * first gives nothing or throws. Results go back to the caller; no miner record is touched here.
 */
#include "repository/repositories/micro_bt/micro_bt_receivers.h"

#include "device_api/device_apis/micro_bt/micro_bt_api_session.h"
#include "device_api/device_apis/micro_bt/micro_bt_device_api.h"
#include "repository/base/shared_handlers.h"

namespace {

const MicroBtDeviceApi &api()
{
    static const MicroBtDeviceApi instance;
    return instance;
}

} // namespace

namespace micro_bt_receivers {

QCoro::Task<ApiSessionPtr> unlockReceiver(DeviceApiRequest<std::any> request)
{
    const auto method = shared_handlers::loginPasswordMethod(request.data, FirmwareVendorEnum::microBt);
    if (!method)
        co_return std::make_shared<const ApiSession>();
    auto login = shared_handlers::loginOrRefusal(api().unlock(request.copyWithData(*method)));
    const auto headers = co_await login;
    co_return std::make_shared<const MicroBtApiSession>(MicroBtApiSession::parseFromHeaders(headers));
}

QCoro::Task<MicroBtStatisticsResult> updateStatsReceiver(DeviceApiRequest<std::any> request)
{
    auto status = api().status(request);
    MicroBtStatisticsResult result;
    result.stats = co_await status;
    if (!result.stats) {
        auto btStatus = api().btStatus(request);
        result.stats = co_await btStatus;
    }
    co_return result;
}

QCoro::Task<MicroBtDiscoverResult> discoverReceiver(DeviceApiRequest<std::any> request)
{
    // A QCoro task starts running when it is called, so all four reads are under way before the
    // first co_await. Awaiting each call where it is made would run them one after another.
    auto statistics = updateStatsReceiver(request);
    auto overview = api().statusOverview(request);
    auto pools = api().getPools(request);
    auto btPools = api().getBtPools(request);
    MicroBtDiscoverResult result;
    static_cast<MicroBtStatisticsResult &>(result) = co_await statistics;
    result.overview = co_await overview;
    result.pools = co_await pools;
    // Awaited even when the cgminer page gave pools, so the request already started ends within
    // this task; its answer counts only as the fallback.
    auto otherPools = co_await btPools;
    if (!result.pools)
        result.pools = std::move(otherPools);
    co_return result;
}

// C++ allows no co_await inside a catch block, so the first failure is stored and the btminer
// attempt runs after the handler. Each await stays within its try, because a task's exception is
// rethrown at the await.
QCoro::Task<WhatsMinerPools> changePoolsReceiver(DeviceApiRequest<WhatsMinerPools> request)
{
    std::exception_ptr firstError;
    try {
        auto running = api().setPools(request);
        co_return co_await running;
    } catch (...) {
        firstError = std::current_exception();
    }
    std::exception_ptr secondError;
    try {
        auto running = api().setBtPools(request);
        co_return co_await running;
    } catch (...) {
        secondError = std::current_exception();
    }
    throw AppException(
        QStringLiteral("error.repository.operation_cancelled"),
        {.innerError = exceptionText(firstError ? firstError : secondError),
         .messageParams = QStringList{QStringLiteral("Changing pools failed due unknown error")}});
}

QCoro::Task<void> rebootReceiver(DeviceApiRequest<WhatsMinerPools> request)
{
    return api().reboot(std::move(request));
}

QCoro::Task<void> restartReceiver(DeviceApiRequest<WhatsMinerPools> request)
{
    // The flag takes the fallback out of the catch block, where co_await is not allowed. An error
    // from restartCgMiner is not caught and reaches the caller.
    bool restarted = false;
    try {
        auto running = api().restartPools(request);
        co_await running;
        restarted = true;
    } catch (const std::exception &) { }
    if (!restarted) {
        auto running = api().restartCgMiner(request);
        co_await running;
    }
}

} // namespace micro_bt_receivers
