#pragma once

#include <QtGlobal>
#include <chrono>

// Durations that device replies give as whole seconds.
class IntToDurationJsonHelper {
public:
    static std::chrono::seconds durationFromSecondsFromJson(qint64 seconds)
    {
        return std::chrono::seconds(seconds);
    }
};
