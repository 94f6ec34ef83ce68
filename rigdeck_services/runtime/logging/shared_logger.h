#pragma once

#include "runtime/logging/log_output.h"
#include "runtime/logging/log_writer.h"

#include <functional>
#include <memory>
#include <vector>

// The one logger behind every `AppLogger` of a logging session. It drops events below
// trace, masks secrets, prints each event and hands it to its outputs in order.
//
// Outputs that someone reads while the program runs (the logs panel's ring) take each event at
// once, on the caller's thread; outputs given as background ones (files) open and take them on
// a log writer's thread, so that opening, masking, printing and writing cost the caller nothing
// for events that only they take.
class SharedLogger {
public:
    // Opens the outputs; an output that fails to open is reported and left out. The log writer
    // runs `prelude` before it opens the background outputs.
    explicit SharedLogger(std::vector<std::unique_ptr<LogOutput>> outputs,
                          std::vector<std::unique_ptr<LogOutput>> backgroundOutputs = {},
                          std::function<void()> prelude = {});
    ~SharedLogger() { close(); }
    SharedLogger(const SharedLogger &) = delete;
    SharedLogger &operator=(const SharedLogger &) = delete;

    // Refuses (std::invalid_argument) the levels that are only thresholds: all, nothing, off.
    // A failing output is reported on the standard output; the later outputs miss the event.
    void log(LogEvent event);

    // Returns once the background outputs have written and flushed every event logged before.
    void flush();

    // Whether an event at `level` would reach an output now, so that a caller may skip making
    // one that none would take.
    bool takes(LogLevel level) const;

    // Runs `step` on the background outputs' thread in order with the events (see LogWriter).
    void post(std::function<void()> step);

    // Closes the outputs once the background ones have written every event logged before
    // (their files are flushed); later events are dropped.
    void close();
    bool isClosed() const { return _closed; }

private:
    // Takes no more events and closes the outputs of the caller's thread.
    void stop();
    // Whether an output of the caller's thread takes events at `level`.
    bool outputsTake(LogLevel level) const;

    std::vector<std::unique_ptr<LogOutput>> _outputs;
    std::shared_ptr<LogWriter> _writer;
    bool _closed = false;
};
