/*
 * Keeps the newest events in a shared ring, dropping the oldest when full, and publishes that same
 * ring after each change.
 */
#include "services/logging_service/app_memory_log_output.h"

#include <algorithm>

AppMemoryLogOutput::AppMemoryLogOutput(int capacity) : _capacity(capacity) { }

void AppMemoryLogOutput::output(const LogEvent &event)
{
    // A ring without room keeps nothing (the settings do not bound the capacity).
    if (_capacity < 1)
        return;
    if (std::ssize(*_ring) >= _capacity)
        _ring->pop_front();
    _ring->push_back(event);
    // Counts dropped events too, so it does not shrink with the ring.
    ++_total;
    _stream.add(_ring);
}

void AppMemoryLogOutput::setCapacity(int capacity)
{
    _capacity = capacity;
    const auto kept = static_cast<std::size_t>(std::max(capacity, 0));
    if (_ring->size() <= kept)
        return;
    // Erases from the old end: 5 events with room for 3 lose the first 2. A negative capacity
    // counts as 0 and empties the ring.
    _ring->erase(_ring->begin(), _ring->end() - static_cast<std::ptrdiff_t>(kept));
    _stream.add(_ring);
}
