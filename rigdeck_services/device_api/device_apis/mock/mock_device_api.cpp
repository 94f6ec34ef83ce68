/*
 * Simulates a device call by waiting for a random time. mockApiCall packs its two bounds into the
 * payload of an ordinary request, and handleFetching, called as the transport step, unpacks them
 * from the body, waits and gives a fixed answer.
 */
#include "device_api/device_apis/mock/mock_device_api.h"

#include "exceptions/http_client_error.h"
#include "util/cancellable_wait.h"
#include "util/json/bounded_json.h"

#include <QDateTime>
#include <chrono>
#include <random>

namespace {

// One generator per thread, seeded with the time of its first use.
std::mt19937_64 &generator()
{
    thread_local std::mt19937_64 generator(static_cast<quint64>(QDateTime::currentMSecsSinceEpoch()));
    return generator;
}

// The fallback covers a list that is too short, an element that is no number and a value that is
// no list.
double numberAt(const Json &list, std::size_t index, double fallback)
{
    return list.is_array() && list.size() > index && list[index].is_number() ? list[index].get<double>()
                                                                             : fallback;
}

} // namespace

QCoro::Task<void> MockDeviceApi::mockApiCall(DeviceApiRequestContext request, double min, double max) const
{
    const DeviceApiRequest<Json> range{std::move(request), Json::array({min, max})};
    auto call = performRequestSafe(DeviceApiFetchRequest<Json, Json>::fromDeviceApiRequest(
        HttpMethod::none, QStringLiteral("/mock"), [](const Json &reply) { return reply; }, range));
    co_await call;
}

QCoro::Task<Json> MockDeviceApi::handleFetching(DeviceApiCall call) const
{
    const QByteArray *body = std::get_if<QByteArray>(&call.body);
    const Json range = body ? bounded_json::parseIfValid(*body).value_or(Json()) : Json();
    const auto min = static_cast<qint64>(numberAt(range, 0, 40));
    const auto max = static_cast<qint64>(numberAt(range, 1, 100));
    // The distribution includes both ends, hence `max - 1`: with 40 and 100 the wait is 40 to 139
    // ms. A `max` of 0 or less would make an invalid range, so nothing is added.
    const qint64 extra = max > 0 ? std::uniform_int_distribution<qint64>(0, max - 1)(generator()) : 0;
    auto wait = cancellableWait(std::chrono::milliseconds(min + extra), call.cancelToken);
    if (!co_await wait)
        throw HttpClientError(std::nullopt, QStringLiteral("Request cancelled."));
    co_return Json::array({73});
}
