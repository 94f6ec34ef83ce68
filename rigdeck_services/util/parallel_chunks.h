#pragma once

#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

// Runs `work(i)` for every i below `count` on this thread and on idle threads of Qt's global
// pool, and returns once every call has returned; the first exception is rethrown here.
// This thread takes part, so the work completes even when the pool has no thread to spare.
template <typename Work>
void runInParallel(int count, const Work &work)
{
    struct Shared {
        std::atomic<int> next{0};
        std::mutex mutex;
        std::condition_variable allDone;
        int done = 0;
        std::exception_ptr error;
    };
    const auto shared = std::make_shared<Shared>();
    // A helper that starts after every call was taken touches only `shared`, which it owns.
    const auto drain = [shared, &work, count] {
        for (int i = shared->next++; i < count; i = shared->next++) {
            std::exception_ptr error;
            try {
                work(i);
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard lock(shared->mutex);
            if (error && !shared->error)
                shared->error = error;
            if (++shared->done == count)
                shared->allDone.notify_all();
        }
    };
    const int helpers = std::min(count, QThread::idealThreadCount()) - 1;
    for (int i = 0; i < helpers; ++i)
        if (!QThreadPool::globalInstance()->tryStart(drain))
            break;
    drain();
    std::unique_lock lock(shared->mutex);
    shared->allDone.wait(lock, [&] { return shared->done == count; });
    if (shared->error)
        std::rethrow_exception(shared->error);
}
