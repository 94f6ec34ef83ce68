#include "device_api/device_apis/mock/mock_device_api.h"

#include "exceptions/http_client_error.h"
#include "extensions/completer_extensions.h"

#include <QDateTime>
#include <QTimer>
#include <chrono>
#include <random>

namespace {

// One generator per thread, seeded with the time of its first use.
std::mt19937_64 &generator()
{
    thread_local std::mt19937_64 generator(static_cast<quint64>(QDateTime::currentMSecsSinceEpoch()));
    return generator;
}

// Waits `duration`; fails at once when `cancelToken` fires first.
QCoro::Task<void> waitUnlessCancelled(std::chrono::milliseconds duration,
                                      std::optional<IsolateAbortSignal> cancelToken)
{
    Completer<void> done;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer); // a coarse timer may stretch a short wait by 5 %
    QObject::connect(&timer, &QTimer::timeout, [done]() mutable { tryComplete(done); });
    Subscription cancelled;
    if (cancelToken)
        cancelled = cancelToken->onAbort([done]() mutable {
            tryCompleteError(done, std::make_exception_ptr(
                                       HttpClientError(std::nullopt, QStringLiteral("Request cancelled."))));
        });
    timer.start(duration);
    co_await done.future();
}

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
    const Json range = body ? Json::parse(body->constBegin(), body->constEnd(), nullptr, false) : Json();
    const auto min = static_cast<qint64>(numberAt(range, 0, 40));
    const auto max = static_cast<qint64>(numberAt(range, 1, 100));
    const qint64 extra = max > 0 ? std::uniform_int_distribution<qint64>(0, max - 1)(generator()) : 0;
    auto wait = waitUnlessCancelled(std::chrono::milliseconds(min + extra), call.cancelToken);
    co_await wait;
    co_return Json::array({73});
}
