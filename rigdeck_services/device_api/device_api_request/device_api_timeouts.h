#pragma once

#include <chrono>
#include <optional>

// Connect, send and receive time-outs; each may be absent. A client holds its defaults in
// one, a request may override some of them for itself in another.
struct DeviceApiTimeouts {
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;

    // This record's values, the `defaults`' where this one sets none.
    DeviceApiTimeouts over(const DeviceApiTimeouts &defaults) const
    {
        return {
            .connectTimeout = connectTimeout ? connectTimeout : defaults.connectTimeout,
            .sendTimeout = sendTimeout ? sendTimeout : defaults.sendTimeout,
            .receiveTimeout = receiveTimeout ? receiveTimeout : defaults.receiveTimeout,
        };
    }

    bool operator==(const DeviceApiTimeouts &) const = default;
};
