#pragma once

#include "plugin_support/native_plugin/ffi_event.h"

#include <QThread>
#include <string>
#include <vector>

// The log and progress events a call handed to its callback, and the threads it ran on.
struct RecordedEvents {
    std::vector<FfiEvent> events;
    std::vector<QThread *> threads;

    FfiEventCallback callback()
    {
        return [this](const FfiEvent &event) {
            events.push_back(event);
            threads.push_back(QThread::currentThread());
        };
    }

    std::vector<double> progress() const
    {
        std::vector<double> values;
        for (const auto &event : events) {
            if (const auto *progress = std::get_if<ProgressEvent>(&event))
                values.push_back(progress->progress);
        }
        return values;
    }

    // Each log line as "level: message".
    std::vector<std::string> logs() const
    {
        std::vector<std::string> lines;
        for (const auto &event : events) {
            if (const auto *log = std::get_if<FfiLogEvent>(&event))
                lines.push_back((log->logLevel + QStringLiteral(": ") + log->message).toStdString());
        }
        return lines;
    }
};
