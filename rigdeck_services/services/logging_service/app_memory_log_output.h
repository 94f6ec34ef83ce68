#pragma once

#include "runtime/logging/log_output.h"
#include "util/streams/stream_subject.h"

#include <deque>
#include <memory>

// The newest events for the logs panel: a ring of at most `capacity` events, published on
// `stream` after each event. The stream starts with an empty ring and then carries the
// ring itself, the same object each time.
class AppMemoryLogOutput : public LogOutput {
public:
    using Ring = std::deque<LogEvent>;

    explicit AppMemoryLogOutput(int capacity);

    void output(const LogEvent &event) override;

    int capacity() const { return _capacity; }
    // Keeps the newest events that fit the new capacity, and publishes the ring when it lost some.
    void setCapacity(int capacity);
    // How many events the ring has taken in all; the oldest event in the ring is number
    // total() - events().size(), so a reader can tell what came and went since it last looked.
    quint64 total() const { return _total; }
    const Ring &events() const { return *_ring; }
    StreamSubject<std::shared_ptr<const Ring>> &stream() { return _stream; }

private:
    int _capacity;
    quint64 _total = 0;
    std::shared_ptr<Ring> _ring = std::make_shared<Ring>();
    StreamSubject<std::shared_ptr<const Ring>> _stream{std::make_shared<const Ring>()};
};
