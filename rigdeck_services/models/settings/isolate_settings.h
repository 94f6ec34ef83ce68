#pragma once

#include "util/json/json.h"

#include <chrono>

// The worker pool: its size, the time-out of one piece of work and the default width of a
// task's window. A default-constructed record holds the defaults.
class IsolateSettings {
public:
    static const IsolateSettings &defaults();

    // Missing keys take the defaults.
    static IsolateSettings fromJson(const Json &json);
    Json toJson() const;

    std::chrono::milliseconds isolateTaskTimeoutDuration() const;

    bool operator==(const IsolateSettings &) const = default;

    int isolatesNumber = defaultIsolatesNumber();
    double isolateTaskTimeout = 1800.0; // seconds
    int parallelTaskCount = 256;

    // A worker is a thread: more than this is a typing slip, not a machine.
    static constexpr int maxIsolatesNumber = 256;
    // Each running iteration may hold a connection, and a process has some thousands of them.
    static constexpr int maxParallelTaskCount = 16384;

private:
    // One worker per processor, never fewer than two.
    static int defaultIsolatesNumber();
};
