#pragma once

#include "services/logging_service/log_output.h"

#include <memory>
#include <vector>

// The one logger behind every `AppLogger` of a logging session. It drops events below
// trace, masks secrets, prints each event and hands it to its outputs in order.
class SharedLogger {
public:
    // Opens the outputs; an output that fails to open is reported and left out.
    explicit SharedLogger(std::vector<std::unique_ptr<LogOutput>> outputs);
    ~SharedLogger() { close(); }
    SharedLogger(const SharedLogger &) = delete;
    SharedLogger &operator=(const SharedLogger &) = delete;

    // Refuses (std::invalid_argument) the levels that are only thresholds: all, nothing, off.
    // A failing output is reported on the standard output; the later outputs miss the event.
    void log(LogEvent event);

    // Closes the outputs (their files are flushed); later events are dropped.
    void close();
    bool isClosed() const { return _closed; }

private:
    std::vector<std::unique_ptr<LogOutput>> _outputs;
    bool _closed = false;
};
