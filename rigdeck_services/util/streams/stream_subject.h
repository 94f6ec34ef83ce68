#pragma once

#include "util/uncaught_error.h"

#include <QtGlobal>
#include <functional>
#include <list>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// A value holder with a synchronous broadcast change stream, used on one thread only.
//
// `add` makes the value current, then hands it to every listener in subscription order
// before returning. When the listener count goes from zero to one, the new listener gets
// the current value during `listen`. After `close` values are ignored, listeners get their
// done callback and later subscribers get only that.
//
// Listening returns a `Subscription`; dropping it (or calling `cancel`) unsubscribes. Both
// subscribing and cancelling cost the same however many listeners there are, and delivery
// costs the same per listener.

// What a subscription cancels: a listener list that knows its entries by address.
class SubscriptionSource {
public:
    // Drops the listener `entry` names. Called at most once per entry.
    virtual void cancelListener(void *entry) = 0;

protected:
    ~SubscriptionSource() = default;
};

class Subscription {
public:
    Subscription() = default;
    // Cancels `entry` of `source`, unless the source has gone.
    Subscription(std::weak_ptr<SubscriptionSource> source, void *entry)
        : _source(std::move(source)), _entry(entry)
    { }
    Subscription(Subscription &&other) noexcept
        : _source(std::move(other._source)), _entry(std::exchange(other._entry, nullptr))
    { }
    Subscription &operator=(Subscription &&other) noexcept
    {
        if (this != &other) {
            cancel();
            _source = std::move(other._source);
            _entry = std::exchange(other._entry, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    ~Subscription() { cancel(); }

    void cancel()
    {
        if (void *entry = std::exchange(_entry, nullptr))
            if (auto source = std::exchange(_source, {}).lock())
                source->cancelListener(entry);
    }
    bool active() const { return _entry != nullptr; }

private:
    std::weak_ptr<SubscriptionSource> _source;
    void *_entry = nullptr;
};

namespace stream_detail {

// What a subject and all views of its stream share; it outlives the subject while a view
// or a delivery in progress still holds it.
//
// The listeners stand in a list in subscription order; each entry knows its own place, so
// that cancelling one takes no search. An entry cancelled while a delivery runs is only
// marked, and goes once the delivery is over, so that the delivery can walk on past it.
template <typename T>
struct State : SubscriptionSource, std::enable_shared_from_this<State<T>> {
    using Listener = std::function<void(const T &)>;
    struct Entry {
        Listener onValue;
        std::function<void()> onDone;
        typename std::list<Entry>::iterator place;
        bool cancelled = false;
    };

    explicit State(T seed) : value(std::move(seed)) { }

    // Called when the listener count goes from zero to one, before the new listener gets the
    // current value: an owner that makes its values only while someone listens makes one now.
    std::function<void()> onFirstListener;

    Subscription add(Listener onValue, std::function<void()> onDone)
    {
        auto &entry = listeners.emplace_back(Entry{std::move(onValue), std::move(onDone), {}, false});
        entry.place = std::prev(listeners.end());
        ++live;
        return Subscription(this->weak_from_this(), &entry);
    }

    void cancelListener(void *cancelled) override
    {
        // Closing took every listener already.
        if (closed && !delivering)
            return;
        auto *entry = static_cast<Entry *>(cancelled);
        if (entry->cancelled)
            return;
        entry->cancelled = true;
        --live;
        if (!delivering)
            listeners.erase(entry->place);
    }

    // Makes `next` the current value. Delivery is not re-entrant: adding to a subject from one
    // of its own listeners is refused, after the value has become current; the value being
    // delivered is then kept aside, so that the listeners still to come get it all the same.
    void replaceValue(T next)
    {
        if (delivering && delivered == &value) {
            keptForDelivery = std::make_unique<T>(std::move(value));
            delivered = keptForDelivery.get();
        }
        value = std::move(next);
        if (delivering)
            throw std::logic_error("StreamSubject: add during delivery of the same subject");
    }

    // Hands the current value to the listeners from `first` to `last` (those present when
    // delivery started), without copying it. A listener's failure is reported and does not
    // keep the value from the other listeners.
    void deliver(Entry &first, Entry &last)
    {
        if (delivering)
            throw std::logic_error("StreamSubject: listening during delivery of the same subject");
        delivering = true;
        delivered = &value;
        for (auto place = first.place;; ++place) {
            if (!place->cancelled) {
                try {
                    place->onValue(*delivered);
                } catch (...) {
                    reportUncaughtError("StreamSubject listener", std::current_exception());
                }
            }
            if (place == last.place)
                break;
        }
        delivering = false;
        delivered = nullptr;
        keptForDelivery.reset();
        if (listeners.size() != static_cast<size_t>(live))
            std::erase_if(listeners, [](const Entry &entry) { return entry.cancelled; });
    }

    // Marks every listener cancelled and gives each its done callback; they go at once, or
    // when the delivery in progress is over.
    void close()
    {
        closed = true;
        std::vector<std::function<void()>> onDone;
        for (auto &entry : listeners) {
            if (entry.cancelled)
                continue;
            entry.cancelled = true;
            if (entry.onDone)
                onDone.push_back(std::move(entry.onDone));
        }
        live = 0;
        if (!delivering)
            listeners.clear();
        for (auto &callback : onDone)
            callback();
    }

    T value;
    const T *delivered = nullptr;       // the value being delivered
    std::unique_ptr<T> keptForDelivery; // a value replaced while it was being delivered
    std::list<Entry> listeners;
    qsizetype live = 0; // the listeners not cancelled
    bool closed = false;
    bool delivering = false;
};

} // namespace stream_detail

template <typename T>
class StreamSubject;

// The listening side of a subject, for owners that publish and let others only listen.
// Every view of one subject shares its listeners.
template <typename T>
class Stream {
public:
    using Listener = typename stream_detail::State<T>::Listener;

    // Subscribes `onValue`; `onDone` runs when the subject closes (or at once if closed).
    [[nodiscard]] Subscription listen(Listener onValue, std::function<void()> onDone = {}) const
    {
        auto state = _state;
        if (state->closed) {
            if (onDone)
                onDone();
            return {};
        }
        // Made before the first delivery: when that delivery is refused (listening from a
        // listener of the same subject), unwinding drops the new listener with it.
        Subscription subscription = state->add(std::move(onValue), std::move(onDone));
        if (state->live == 1) {
            if (state->onFirstListener)
                state->onFirstListener();
            state->deliver(state->listeners.back(), state->listeners.back());
        }
        return subscription;
    }

private:
    friend class StreamSubject<T>;
    explicit Stream(std::shared_ptr<stream_detail::State<T>> state) : _state(std::move(state)) { }

    std::shared_ptr<stream_detail::State<T>> _state;
};

template <typename T>
class StreamSubject {
public:
    using Listener = typename Stream<T>::Listener;

    static StreamSubject seeded(T value) { return StreamSubject(std::move(value)); }
    explicit StreamSubject(T seed) : _state(std::make_shared<stream_detail::State<T>>(std::move(seed))) { }
    virtual ~StreamSubject() = default;
    StreamSubject(StreamSubject &&) noexcept = default;
    StreamSubject &operator=(StreamSubject &&) noexcept = default;

    const T &value() const { return _state->value; }
    bool isClosed() const { return _state->closed; }
    bool hasListener() const { return _state->live > 0; }
    // `call` runs whenever the listener count goes from zero to one, before the new listener
    // gets the current value.
    void onFirstListener(std::function<void()> call) { _state->onFirstListener = std::move(call); }

    Stream<T> stream() const { return Stream<T>(_state); }
    [[nodiscard]] Subscription listen(Listener onValue, std::function<void()> onDone = {}) const
    {
        return stream().listen(std::move(onValue), std::move(onDone));
    }

    virtual void add(T value) { publish(std::move(value)); }

    virtual void close()
    {
        auto state = _state;
        if (state->closed)
            return;
        // Closed first, so that a done callback that adds or listens meets a closed subject.
        state->close();
    }

protected:
    void publish(T value)
    {
        auto state = _state;
        if (state->closed)
            return;
        state->replaceValue(std::move(value));
        if (state->live > 0)
            state->deliver(state->listeners.front(), state->listeners.back());
    }

private:
    std::shared_ptr<stream_detail::State<T>> _state;
};
