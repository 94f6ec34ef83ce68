#pragma once

#include <QHash>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Large sets of main-thread values often lose their last owner together (a group's records, a
// list's rows, the addresses of a list result), and a hundred thousand destructors in one go
// hold the window for tens of milliseconds. The helpers here let such values go on later turns
// of the main thread's loop instead, a small batch at a time, all of them sharing one stretch
// of a few milliseconds per turn. Elsewhere than on the main thread, or without an
// application, the values go at once; so do sets smaller than `atOnce`.
namespace stretches {

// The elements handled in one step; the clock is read once per step.
constexpr int batch = 64;

// The size from which a set of values goes in stretches. Below it the set goes at once, in well
// under a millisecond: spread over later turns (a live list of ten thousand devices replaces its
// sets on every refresh) it would cost more in all and take up to a stretch of every turn.
constexpr qsizetype atOnce = 16'384;

// Whether the caller is on the main thread of a running application, where work can wait.
bool onMainLoop();

// Calls `step` on later turns of the main thread's loop until it returns true, each step after
// the steps queued before it; the steps of all callers share one stretch per turn. Main thread
// only.
void queue(std::function<bool()> step);

} // namespace stretches

// Lets the values go a batch per step, each after `each` has run on it (disposing a record, for
// example): on later turns on the main thread, at once elsewhere.
template <typename T, typename Each>
void releaseInStretches(std::vector<T> values, Each each)
{
    if (values.empty())
        return;
    if (!stretches::onMainLoop()) {
        for (auto &value : values)
            each(value);
        return;
    }
    auto held = std::make_shared<std::vector<T>>(std::move(values));
    stretches::queue([held, each = std::move(each)] {
        for (int i = 0; i < stretches::batch && !held->empty(); ++i) {
            each(held->back());
            held->pop_back();
        }
        if (!held->empty())
            return false;
        held->shrink_to_fit();
        return true;
    });
}

// Lets the values go: in stretches from `stretches::atOnce` of them, at once below.
template <typename T>
void releaseInStretches(std::vector<T> values)
{
    if (qsizetype(values.size()) >= stretches::atOnce)
        releaseInStretches(std::move(values), [](T &) {});
}

namespace stretches {

// Lets the entries go in stretches, however many.
template <typename K, typename V>
void releaseEach(QHash<K, V> values)
{
    if (values.isEmpty() || !onMainLoop())
        return;
    auto held = std::make_shared<QHash<K, V>>(std::move(values));
    queue([held, next = std::optional<typename QHash<K, V>::iterator>()]() mutable {
        // The only owner erases in place, so its iterators hold from one turn to the next.
        auto at = next.value_or(held->begin());
        for (int i = 0; i < batch && at != held->end(); ++i)
            at = held->erase(at);
        next = at;
        if (at != held->end())
            return false;
        held->squeeze();
        return true;
    });
}

} // namespace stretches

// Lets the entries go: in stretches from `stretches::atOnce` of them, at once below.
template <typename K, typename V>
void releaseInStretches(QHash<K, V> values)
{
    if (values.size() >= stretches::atOnce)
        stretches::releaseEach(std::move(values));
}

// A vector of many elements that, when it goes or is replaced on the main thread, lets its
// elements go in stretches if it holds `stretches::atOnce` or more (see above). It is a
// std::vector for everything else.
template <typename T>
class LargeVector : public std::vector<T> {
public:
    using std::vector<T>::vector;
    LargeVector() = default;
    LargeVector(std::vector<T> values) : std::vector<T>(std::move(values)) { }
    LargeVector(const LargeVector &) = default;
    LargeVector(LargeVector &&) noexcept = default;
    LargeVector &operator=(const LargeVector &other)
    {
        if (this != &other)
            replace(std::vector<T>(other));
        return *this;
    }
    LargeVector &operator=(LargeVector &&other) noexcept
    {
        if (this != &other)
            replace(std::move(static_cast<std::vector<T> &>(other)));
        return *this;
    }
    LargeVector &operator=(std::vector<T> values)
    {
        replace(std::move(values));
        return *this;
    }
    ~LargeVector() { releaseInStretches(std::move(static_cast<std::vector<T> &>(*this))); }

private:
    void replace(std::vector<T> values)
    {
        auto &own = static_cast<std::vector<T> &>(*this);
        releaseInStretches(std::exchange(own, std::move(values)));
    }
};

// Deletes main-thread objects of type T in stretches (see above). A deleter for
// std::shared_ptr<T>.
template <typename T>
class DeletionInStretches {
public:
    void operator()(T *object) const
    {
        if (!stretches::onMainLoop()) {
            delete object;
            return;
        }
        auto &objects = pending();
        objects.push_back(object);
        if (objects.size() == 1)
            stretches::queue(&DeletionInStretches::deleteBatch);
    }

private:
    static std::vector<T *> &pending()
    {
        static std::vector<T *> objects;
        return objects;
    }

    static bool deleteBatch()
    {
        auto &objects = pending();
        for (int i = 0; i < stretches::batch && !objects.empty(); ++i) {
            T *object = objects.back();
            objects.pop_back();
            delete object;
        }
        if (!objects.empty())
            return false;
        objects.shrink_to_fit();
        return true;
    }
};
