#pragma once

#include "runtime/logging/log_output.h"
#include "runtime/logging/log_writer.h"

#include <memory>
#include <optional>
#include <vector>

// The one logger behind every `AppLogger` of a logging session. It drops events below
// trace, masks secrets, prints each event and hands it to its outputs in order.
//
// Outputs that someone reads while the program runs (the logs panel's ring) take each event at
// once, on the caller's thread; outputs given as background ones (files) take them on a log
// writer's thread, so that masking, printing and writing cost the caller nothing for events
// that only they take.
class SharedLogger {
public:
    // Opens the outputs; an output that fails to open is reported and left out.
    explicit SharedLogger(std::vector<std::unique_ptr<LogOutput>> outputs,
                          std::vector<std::unique_ptr<LogOutput>> backgroundOutputs = {});
    ~SharedLogger() { close(); }
    SharedLogger(const SharedLogger &) = delete;
    SharedLogger &operator=(const SharedLogger &) = delete;

    // Refuses (std::invalid_argument) the levels that are only thresholds: all, nothing, off.
    // A failing output is reported on the standard output; the later outputs miss the event.
    void log(LogEvent event);

    // Returns once the background outputs have written and flushed every event logged before.
    void flush();

    // Closes the outputs once the background ones have written every event logged before
    // (their files are flushed); later events are dropped.
    void close();
    bool isClosed() const { return _closed; }

private:
    std::vector<std::unique_ptr<LogOutput>> _outputs;
    std::optional<LogWriter> _writer;
    bool _closed = false;
};
