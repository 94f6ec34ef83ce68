#pragma once

#include <QDebug>
#include <functional>
#include <memory>
#include <stdexcept>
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
    explicit Subscription(std::function<void()> cancel) : _cancel(std::move(cancel)) {}
    Subscription(Subscription &&other) noexcept : _cancel(std::exchange(other._cancel, {})) {}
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

template <typename T>
class StreamSubject {
public:
    using Listener = std::function<void(const T &)>;

    static StreamSubject seeded(T value) { return StreamSubject(std::move(value)); }
    explicit StreamSubject(T seed) : _state(std::make_shared<State>(std::move(seed))) {}
    virtual ~StreamSubject() = default;
    StreamSubject(StreamSubject &&) noexcept = default;
    StreamSubject &operator=(StreamSubject &&) noexcept = default;

    const T &value() const { return _state->value; }
    bool isClosed() const { return _state->closed; }
    bool hasListener() const { return !_state->listeners.empty(); }

    // Subscribes `onValue`; `onDone` runs when the subject closes (or at once if closed).
    [[nodiscard]] Subscription listen(Listener onValue, std::function<void()> onDone = {})
    {
        auto state = _state;
        if (state->closed) {
            if (onDone)
                onDone();
            return {};
        }
        const auto id = ++state->nextId;
        state->listeners.push_back({id, std::move(onValue), std::move(onDone)});
        if (state->listeners.size() == 1)
            deliverTo(*state, id, state->value);
        std::weak_ptr<State> weak = state;
        return Subscription([weak, id] {
            if (auto s = weak.lock())
                std::erase_if(s->listeners, [id](const Entry &e) { return e.id == id; });
        });
    }

    virtual void add(T value) { publish(std::move(value)); }

    virtual void close()
    {
        auto state = _state;
        if (state->closed)
            return;
        auto listeners = std::move(state->listeners);
        state->listeners.clear();
        for (auto &entry : listeners)
            if (entry.onDone)
                entry.onDone();
        state->closed = true;
    }

protected:
    void publish(T value)
    {
        auto state = _state;
        if (state->closed)
            return;
        state->value = std::move(value);
        if (state->delivering)
            throw std::logic_error("StreamSubject: add during delivery of the same subject");
        state->delivering = true;
        // Listeners may cancel themselves or others while we deliver: walk a snapshot of ids.
        std::vector<quint64> ids;
        ids.reserve(state->listeners.size());
        for (const auto &entry : state->listeners)
            ids.push_back(entry.id);
        for (const auto id : ids)
            deliverTo(*state, id, state->value);
        state->delivering = false;
    }

private:
    struct Entry {
        quint64 id;
        Listener onValue;
        std::function<void()> onDone;
    };
    struct State {
        explicit State(T seed) : value(std::move(seed)) {}
        T value;
        std::vector<Entry> listeners;
        quint64 nextId = 0;
        bool closed = false;
        bool delivering = false;
    };

    // A listener's failure is reported and does not keep the value from the other listeners.
    static void deliverTo(State &state, quint64 id, const T &value)
    {
        for (auto &entry : state.listeners) {
            if (entry.id != id)
                continue;
            auto listener = entry.onValue; // the entry may go away while it runs
            try {
                listener(value);
            } catch (const std::exception &e) {
                qWarning() << "StreamSubject listener failed:" << e.what();
            }
            return;
        }
    }

    std::shared_ptr<State> _state;
};
