#pragma once

#include "exceptions/app_exception.h"
#include "runtime/logging/log_text.h"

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
        AppException::setLogSink([this](AppException::LogLevel level, const AppException &error) {
            events.push_back({level,
                              LogText(error.message().value_or(QString()), error.messageParams()).toString(),
                              error.innerError()});
        });
    }
    ~LogCapture() { AppException::setLogSink({}); }

    std::vector<Event> events;
};
