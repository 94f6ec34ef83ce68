#pragma once

#include "util/completer.h"

#include <QCoro/QCoroTask>
#include <optional>
#include <utility>

// The iterations running in a task's window and a wake-up for whoever waits for a free slot.
struct SlidingWindow {
    int running = 0;
    std::optional<Completer<void>> slotFreed;

    QCoro::Task<void> waitForFreeSlot()
    {
        if (!slotFreed)
            slotFreed.emplace();
        const auto freed = *slotFreed;
        co_await freed.future();
    }

    void release(int count = 1)
    {
        running -= count;
        if (auto freed = std::exchange(slotFreed, std::nullopt))
            freed->complete();
    }
};
