#pragma once

#include "util/uncaught_error.h"

#include <QtGlobal>
#include <functional>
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
// Listening returns a `Subscription`; dropping it (or calling `cancel`) unsubscribes.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : _cancel(std::move(cancel)) { }
    Subscription(Subscription &&other) noexcept : _cancel(std::exchange(other._cancel, {})) { }
    Subscription &operator=(Subscription &&other) noexcept
    {
        if (this != &other) {
            cancel();
            _cancel = std::exchange(other._cancel, {});
        }
        return *this;
    }
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    ~Subscription() { cancel(); }

    void cancel()
    {
        if (auto cancel = std::exchange(_cancel, {}))
            cancel();
    }
    bool active() const { return static_cast<bool>(_cancel); }

private:
    std::function<void()> _cancel;
};

namespace stream_detail {

// What a subject and all views of its stream share; it outlives the subject while a view
// or a delivery in progress still holds it.
template <typename T>
struct State {
    using Listener = std::function<void(const T &)>;
    struct Entry {
        quint64 id;
        Listener onValue;
        std::function<void()> onDone;
    };

    explicit State(T seed) : value(std::move(seed)) { }

    // Hands the current value to the listeners with `ids` (those present when delivery
    // started). Delivery is not re-entrant: adding to a subject from one of its own
    // listeners is refused, after the value has become current. The value is copied so
    // that later listeners still get it if one of them replaces it.
    void deliver(const std::vector<quint64> &ids)
    {
        if (delivering)
            throw std::logic_error("StreamSubject: add during delivery of the same subject");
        delivering = true;
        const T delivered = value;
        for (const auto id : ids)
            deliverTo(id, delivered);
        delivering = false;
    }

    // A listener's failure is reported and does not keep the value from the other listeners.
    void deliverTo(quint64 id, const T &delivered)
    {
        for (auto &entry : listeners) {
            if (entry.id != id)
                continue;
            auto listener = entry.onValue; // the entry may go away while it runs
            try {
                listener(delivered);
            } catch (...) {
                reportUncaughtError("StreamSubject listener", std::current_exception());
            }
            return;
        }
    }

    T value;
    std::vector<Entry> listeners;
    quint64 nextId = 0;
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
        const auto id = ++state->nextId;
        state->listeners.push_back({id, std::move(onValue), std::move(onDone)});
        std::weak_ptr<stream_detail::State<T>> weak = state;
        // Made before the first delivery: when that delivery is refused (listening from a
        // listener of the same subject), unwinding drops the new listener with it.
        Subscription subscription([weak, id] {
            if (auto s = weak.lock())
                std::erase_if(s->listeners, [id](const auto &e) { return e.id == id; });
        });
        if (state->listeners.size() == 1)
            state->deliver({id});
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
    bool hasListener() const { return !_state->listeners.empty(); }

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
        state->closed = true;
        auto listeners = std::exchange(state->listeners, {});
        for (auto &entry : listeners)
            if (entry.onDone)
                entry.onDone();
    }

protected:
    void publish(T value)
    {
        auto state = _state;
        if (state->closed)
            return;
        state->value = std::move(value);
        // Listeners may cancel themselves or others while we deliver: walk a snapshot of ids.
        std::vector<quint64> ids;
        ids.reserve(state->listeners.size());
        for (const auto &entry : state->listeners)
            ids.push_back(entry.id);
        state->deliver(ids);
    }

private:
    std::shared_ptr<stream_detail::State<T>> _state;
};
