#pragma once

// Every thread of Qt's global pool kept busy until released. The storage's file work runs there
// while no worker pool exists, so its reads then wait as on a stuck disk or share (a start runs
// out of time on them), and with a worker pool only that pool can write. Header-only.

#include <QSemaphore>
#include <QThreadPool>
#include <memory>
#include <utility>

namespace testing_support {

class HeldGlobalPool {
public:
    HeldGlobalPool()
    {
        for (int i = 0; i < _threads; ++i)
            QThreadPool::globalInstance()->start([held = _held] { held->acquire(); });
    }
    ~HeldGlobalPool() { release(); }
    HeldGlobalPool(const HeldGlobalPool &) = delete;
    HeldGlobalPool &operator=(const HeldGlobalPool &) = delete;

    // Frees the threads; returns once the work that waited for them has run.
    void release()
    {
        if (!std::exchange(_holding, false))
            return;
        _held->release(_threads);
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    std::shared_ptr<QSemaphore> _held = std::make_shared<QSemaphore>();
    int _threads = QThreadPool::globalInstance()->maxThreadCount();
    bool _holding = true;
};

} // namespace testing_support
