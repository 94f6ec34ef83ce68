#include "runtime/logging/log_writer.h"

#include <algorithm>

LogWriter::LogWriter(std::vector<std::unique_ptr<LogOutput>> outputs, std::function<void(LogEvent &)> prepare,
                     std::function<void()> prelude)
    : _outputs(std::move(outputs)), _prepare(std::move(prepare)), _prelude(std::move(prelude))
{
    noteAcceptedLevels();
    _thread = std::thread([this] { run(); });
}

void LogWriter::noteAcceptedLevels()
{
    for (const auto &[level, name] : EnumNames<LogLevel>::table)
        _accepts[static_cast<size_t>(level)].store(
            std::any_of(_outputs.begin(), _outputs.end(),
                        [level](const auto &output) { return output->accepts(level); }),
            std::memory_order_relaxed);
}

void LogWriter::post(LogEvent event)
{
    enqueue(std::move(event));
}

void LogWriter::post(std::function<void()> step)
{
    enqueue(std::move(step));
}

void LogWriter::enqueue(Item item)
{
    std::unique_lock lock(_mutex);
    _room.wait(lock, [this] { return _queue.size() < maxQueued || _closing; });
    if (_closing)
        return;
    _queue.push_back(std::move(item));
    ++_posted;
    // The writer only waits on an empty queue.
    if (_queue.size() == 1)
        _queued.notify_one();
}

void LogWriter::flush()
{
    std::unique_lock lock(_mutex);
    const std::uint64_t posted = _posted;
    _room.wait(lock, [&] { return _written >= posted; });
}

void LogWriter::close()
{
    {
        const std::lock_guard lock(_mutex);
        if (_closing)
            return;
        _closing = true;
    }
    _queued.notify_one();
    _room.notify_all();
    _thread.join();
}

void LogWriter::written(std::uint64_t count)
{
    {
        const std::lock_guard lock(_mutex);
        _written += count;
    }
    _room.notify_all();
}

void LogWriter::run()
{
    // Dropped once run: a prelude that holds an earlier writer would keep the whole line of them.
    if (auto prelude = std::exchange(_prelude, {}))
        prelude();
    _outputs = openOutputs(std::move(_outputs));
    // An output that failed to open no longer has events masked and queued for it.
    noteAcceptedLevels();
    written(1);
    std::deque<Item> batch;
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _queued.wait(lock, [this] { return !_queue.empty() || _closing; });
            if (_queue.empty())
                break;
            batch.swap(_queue);
        }
        _room.notify_all();
        const auto count = batch.size();
        for (Item &item : batch) {
            if (auto *event = std::get_if<LogEvent>(&item)) {
                _prepare(*event);
                passToOutputs(_outputs, *event);
            } else {
                std::get<std::function<void()>>(item)();
                noteAcceptedLevels();
            }
        }
        for (auto &output : _outputs) {
            try {
                output->flush();
            } catch (const std::exception &e) {
                reportLogOutputFailure("write", e);
            }
        }
        batch.clear();
        written(count);
    }
    for (auto &output : _outputs)
        output->close();
}
