#pragma once

#include "runtime/logging/log_output.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

// Hands events to outputs on a thread of its own, so that masking, printing and writing files
// cost the caller only a queue push. Events reach the outputs in the order they were posted.
// The queue is bounded: a caller that outruns the outputs waits for room rather than losing
// events or memory; the bound lets a burst of some tens of thousands of lines (a setting that
// renews every device's client) pass without a wait. Closing writes whatever is still queued
// before the outputs close.
//
// The outputs open on the writer's thread, after a prelude that runs there first (the end of
// an earlier writer's work, a copy of the file it wrote), so the caller waits for neither. Until
// then every output counts in `accepts`; from then on only those that opened.
class LogWriter {
public:
    static constexpr size_t maxQueued = 32768;

    // `prepare` fills in an event's printed form on the writer's thread before the outputs see
    // it. An output that fails to open is reported and left out.
    LogWriter(std::vector<std::unique_ptr<LogOutput>> outputs, std::function<void(LogEvent &)> prepare,
              std::function<void()> prelude = {});
    ~LogWriter() { close(); }
    LogWriter(const LogWriter &) = delete;
    LogWriter &operator=(const LogWriter &) = delete;

    // Whether any output takes events of `level`.
    bool accepts(LogLevel level) const
    {
        return _accepts[static_cast<size_t>(level)].load(std::memory_order_relaxed);
    }
    void post(LogEvent event);
    // Runs `step` on the writer's thread in order with the events (after those posted before
    // it, before those posted after it), such as an output taking new settings; the outputs'
    // levels are taken anew after it.
    void post(std::function<void()> step);
    // Returns once the prelude has run and every event posted before is written and flushed.
    void flush();
    // Writes the queued events, closes the outputs and ends the thread; later posts are dropped.
    // Any one thread may close the writer.
    void close();

private:
    using Item = std::variant<LogEvent, std::function<void()>>;

    void enqueue(Item item);
    void run();
    void written(std::uint64_t count);
    // Sets `_accepts` from the outputs.
    void noteAcceptedLevels();

    // Read by the callers' threads; set before the thread starts and again once the outputs open.
    std::array<std::atomic<bool>, EnumNames<LogLevel>::table.size()> _accepts{};
    // The writer thread's own once it runs.
    std::vector<std::unique_ptr<LogOutput>> _outputs;
    std::function<void(LogEvent &)> _prepare;
    std::function<void()> _prelude;
    std::mutex _mutex;
    std::condition_variable _queued;
    std::condition_variable _room; // and events written
    std::deque<Item> _queue;
    std::uint64_t _posted = 1; // the prelude and the opening of the outputs
    std::uint64_t _written = 0;
    bool _closing = false;
    std::thread _thread;
};
