#pragma once

#include "device_api/device_api_request/device_api_request.h"

#include <QCoro/QCoroTask>
#include <any>
#include <functional>
#include <type_traits>

class Miner;

// What a repository does for one task class, with its types erased: the form its handler
// table holds. The receiver runs in a worker thread on a copy of the request; the applier runs
// on the main thread and alone writes the miner record.
struct RepositoryHandler {
    std::function<QCoro::Task<std::any>(DeviceApiRequest<std::any>)> dataReceiver;
    std::function<std::any(const DeviceApiRequest<std::any> &, std::any, Miner &)> dataApplier;
    // Offered for a device that is not unlocked.
    bool availableWhenLocked = false;
};

namespace repository_detail {
template <typename P, typename R, typename D>
struct Applier {
    using type = std::function<R(const DeviceApiRequest<P> &, D, Miner &)>;
};
template <typename P, typename R>
struct Applier<P, R, void> {
    using type = std::function<R(const DeviceApiRequest<P> &, Miner &)>;
};
} // namespace repository_detail

// One task class's handler with its types: the receiver turns a request with payload P into
// data D (void: none), using nothing but what the request carries (it runs in a worker); the
// applier writes D into the miner record and gives the iteration's result R (void: none).
// Receivers return self-contained values.
template <typename P, typename R, typename D>
struct RepositoryActionHandler {
    using Receiver = std::function<QCoro::Task<D>(DeviceApiRequest<P>)>;
    using Applier = typename repository_detail::Applier<P, R, D>::type;

    Receiver dataReceiver;
    Applier dataApplier;
    bool availableWhenLocked = false;

    RepositoryHandler erased() const
    {
        return {
            .dataReceiver =
                [receive = dataReceiver](DeviceApiRequest<std::any> request) {
                    return receiveErased(receive, std::move(request));
                },
            .dataApplier = [apply = dataApplier](const DeviceApiRequest<std::any> &request, std::any data,
                                                 Miner &miner) -> std::any {
                const auto call = [&] {
                    if constexpr (std::is_void_v<D>)
                        return apply(request.template cast<P>(), miner);
                    else
                        return apply(request.template cast<P>(), std::any_cast<D>(std::move(data)), miner);
                };
                if constexpr (std::is_void_v<R>) {
                    call();
                    return {};
                } else {
                    return call();
                }
            },
            .availableWhenLocked = availableWhenLocked,
        };
    }

private:
    // A plain coroutine, so that the receiver it calls lives in its frame for the whole wait.
    static QCoro::Task<std::any> receiveErased(Receiver receive, DeviceApiRequest<std::any> request)
    {
        auto running = receive(request.template cast<P>());
        if constexpr (std::is_void_v<D>) {
            co_await running;
            co_return std::any();
        } else {
            co_return std::any(co_await running);
        }
    }
};

// The applier of commands whose result is empty: it changes nothing.
inline constexpr auto emptyApplier = [](auto &&...) {};
