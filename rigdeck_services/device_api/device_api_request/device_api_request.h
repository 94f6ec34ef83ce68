#pragma once

#include "device_api/device_api_request/device_api_payload.h"
#include "device_api/device_api_request/device_api_timeouts.h"
#include "device_api/http_client/http_client.h"
#include "models/miner/api_session.h"
#include "runtime/device_ip_address.h"
#include "runtime/isolate/isolate_abort_signal.h"
#include "runtime/logging/log_level.h"

#include <any>
#include <functional>
#include <optional>
#include <type_traits>

// Receives, in the worker, upload progress (a double from 0 to 1) and `LeveledLogMessage`s;
// the pool's sender hands them to the main thread.
using DeviceApiCallback = std::function<void(std::any)>;

// What every device request carries besides its payload.
struct DeviceApiRequestContext {
    HttpClient client;                                // the miner's cached client
    DeviceIpAddress host;                             // the device; put on every log line the request reports
    int iteration = 0;                                // of the task the call belongs to
    ApiSessionPtr apiSession;                         // the session the call authenticates with
    std::optional<DeviceApiTimeouts> timeoutSettings; // overrides of the client's time-outs
    std::optional<IsolateAbortSignal> cancelToken;    // fires when the work is aborted
    DeviceApiCallback callback;                       // may be empty
    LogLevel reportedFrom = LogLevel::all;            // log lines below it would be written nowhere

    // The session as the family's own kind `T`; null without a login of that family.
    template <typename T>
    const T *session() const
    {
        return sessionAs<T>(apiSession);
    }

    // Whether a log line at `level` is worth making and handing to the callback.
    bool reports(LogLevel level) const { return callback && level >= reportedFrom; }

    // Hands `value` to the callback; without one nothing happens.
    void report(std::any value) const
    {
        if (callback)
            callback(std::move(value));
    }
};

// The context of one device call and its payload. A value: it is built on the main thread
// and copied into the worker, where the receiver adds the cancellation token and the
// callback; every change makes a new request.
template <typename T>
struct DeviceApiRequest : DeviceApiRequestContext {
    struct Changes {
        std::optional<DeviceApiCallback> callback;
        std::optional<IsolateAbortSignal> cancelToken;
        std::optional<DeviceApiTimeouts> timeoutSettings;
    };

    // A new request in which each given value replaces the old one.
    DeviceApiRequest copyWith(Changes changes) const
    {
        DeviceApiRequest copy = *this;
        if (changes.callback)
            copy.callback = std::move(*changes.callback);
        if (changes.cancelToken)
            copy.cancelToken = std::move(changes.cancelToken);
        if (changes.timeoutSettings)
            copy.timeoutSettings = std::move(changes.timeoutSettings);
        return copy;
    }

    // The same request with another payload and, when given, another session.
    template <typename D>
    DeviceApiRequest<D> copyWithData(D newData, std::optional<ApiSessionPtr> newSession = std::nullopt) const
    {
        DeviceApiRequest<D> copy{*this, std::move(newData)};
        if (newSession)
            copy.apiSession = std::move(*newSession);
        return copy;
    }

    // The same request with its payload typed as `D`. A payload held as `std::any` must hold a
    // `D` (else std::bad_any_cast), unless `D` is `std::any` itself; any other payload must
    // already be one.
    template <typename D>
    DeviceApiRequest<D> cast() const
    {
        if constexpr (std::is_same_v<T, D>)
            return *this;
        else if constexpr (std::is_same_v<T, std::any>)
            return copyWithData(std::any_cast<D>(data));
        else {
            static_assert(std::is_same_v<T, D>, "the payload is of another type");
            return *this;
        }
    }

    // The text of the payload.
    QString toString() const { return payloadText(data); }

    T data;
};
