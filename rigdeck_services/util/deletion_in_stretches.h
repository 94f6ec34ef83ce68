#pragma once

#include "util/next_turn.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <chrono>
#include <vector>

// Deletes main-thread objects of type T on later turns of the main thread's loop, a few
// milliseconds at a time: the objects of a large set often lose their last owner together (a
// task's results, a list's rows), and a hundred thousand destructors in one go hold the window
// for half a second. Elsewhere than on the main thread, or without an application, the object
// goes at once. A deleter for std::shared_ptr<T>.
template <typename T>
class DeletionInStretches {
public:
    void operator()(T *object) const
    {
        const auto *app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread()) {
            delete object;
            return;
        }
        auto &objects = pending();
        objects.push_back(object);
        if (objects.size() == 1)
            runOnNextTurn(&DeletionInStretches::deleteStretch);
    }

private:
    static constexpr std::chrono::milliseconds stretch{4};
    // The clock is read once per this many deletions.
    static constexpr int batch = 64;

    static std::vector<T *> &pending()
    {
        static std::vector<T *> objects;
        return objects;
    }

    static void deleteStretch()
    {
        auto &objects = pending();
        QElapsedTimer clock;
        clock.start();
        while (!objects.empty() && clock.elapsed() < stretch.count()) {
            for (int i = 0; i < batch && !objects.empty(); ++i) {
                T *object = objects.back();
                objects.pop_back();
                delete object;
            }
        }
        if (!objects.empty()) {
            runOnNextTurn(&DeletionInStretches::deleteStretch);
            return;
        }
        objects.shrink_to_fit();
    }
};
