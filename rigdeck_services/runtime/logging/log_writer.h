#pragma once

#include "runtime/logging/log_output.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Hands events to outputs on a thread of its own, so that masking, printing and writing files
// cost the caller only a queue push. Events reach the outputs in the order they were posted.
// The queue is bounded: a caller that outruns the outputs waits for room rather than losing
// events or memory. Closing writes whatever is still queued before the outputs close.
class LogWriter {
public:
    static constexpr size_t maxQueued = 4096;

    // The outputs are open already. `prepare` fills in an event's printed form on the
    // writer's thread before the outputs see it.
    LogWriter(std::vector<std::unique_ptr<LogOutput>> outputs, std::function<void(LogEvent &)> prepare);
    ~LogWriter() { close(); }
    LogWriter(const LogWriter &) = delete;
    LogWriter &operator=(const LogWriter &) = delete;

    // Whether any output takes events of `level`.
    bool accepts(LogLevel level) const;
    void post(LogEvent event);
    // Returns once every event posted before is written and flushed.
    void flush();
    // Writes the queued events, closes the outputs and ends the thread; later posts are dropped.
    void close();

private:
    void run();

    std::vector<std::unique_ptr<LogOutput>> _outputs;
    std::function<void(LogEvent &)> _prepare;
    std::mutex _mutex;
    std::condition_variable _queued;
    std::condition_variable _room; // and events written
    std::deque<LogEvent> _queue;
    std::uint64_t _posted = 0;
    std::uint64_t _written = 0;
    bool _closing = false;
    std::thread _thread;
};
