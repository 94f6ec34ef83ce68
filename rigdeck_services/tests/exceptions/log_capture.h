#pragma once

#include "exceptions/app_exception.h"

#include <vector>

// Installs a log sink for the lifetime of a test and records what the exceptions log.
struct LogCapture {
    struct Event {
        AppException::LogLevel level;
        QString text;
        std::optional<QString> innerError;
    };

    LogCapture()
    {
        AppException::setLogSink(
            [this](AppException::LogLevel level, const QString &text, const std::optional<QString> &inner) {
                events.push_back({level, text, inner});
            });
    }
    ~LogCapture() { AppException::setLogSink({}); }

    std::vector<Event> events;
};
