#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <vector>

// Carries messages from any thread to the thread of `receiver`, in order. Messages posted
// while earlier ones wait travel together: one queued call wakes the receiving thread for
// the whole batch, so that heavy traffic costs few wake-ups. A queued call hands over what
// fits in a slice of time and leaves the rest, still first in line, to the next one, so that
// a large batch does not hold the receiving thread's loop (a window's frames) for long.
//
// The mailbox must outlive `receiver` or go together with it; a batch stops as soon as its
// handler has deleted the receiver.
template <typename Message>
class IsolateMailbox {
public:
    using Handler = std::function<void(Message)>;

    IsolateMailbox(QObject *receiver, Handler handler) : _receiver(receiver), _handler(std::move(handler)) { }
    IsolateMailbox(const IsolateMailbox &) = delete;
    IsolateMailbox &operator=(const IsolateMailbox &) = delete;

    void post(Message message)
    {
        std::vector<Message> one;
        one.push_back(std::move(message));
        post(std::move(one));
    }

    // Posts several messages in order, with at most one wake-up.
    void post(std::vector<Message> messages)
    {
        bool wake;
        {
            std::lock_guard lock(_mutex);
            wake = _queue.empty();
            if (wake)
                _queue.swap(messages);
            else
                std::move(messages.begin(), messages.end(), std::back_inserter(_queue));
        }
        if (wake)
            QMetaObject::invokeMethod(
                _receiver, [this] { deliverSlice(); }, Qt::QueuedConnection);
    }

    // Hands over, here and now, what has been posted so far (the queued call that was to do
    // it then finds nothing).
    void deliver() { deliverFor(std::nullopt); }

    // How long a queued call hands over messages before it gives the loop back.
    static constexpr std::chrono::milliseconds slice{4};

private:
    void deliverSlice() { deliverFor(slice); }

    void deliverFor(std::optional<std::chrono::milliseconds> limit)
    {
        std::vector<Message> batch;
        {
            std::lock_guard lock(_mutex);
            batch.swap(_queue);
        }
        QElapsedTimer clock;
        clock.start();
        const QPointer<QObject> receiver = _receiver;
        const Handler handler = _handler; // this mailbox may go with the receiver
        for (auto message = batch.begin(); message != batch.end(); ++message) {
            if (!receiver)
                return;
            handler(std::move(*message));
            if (!receiver)
                return;
            if (limit && clock.elapsed() >= limit->count() && std::next(message) != batch.end()) {
                putBack(std::make_move_iterator(std::next(message)), std::make_move_iterator(batch.end()));
                return;
            }
        }
    }

    // Puts messages back in front of those posted since, and wakes the receiver for them
    // unless a wake-up is already on its way (one was sent when the queue was empty).
    template <typename Iterator>
    void putBack(Iterator first, Iterator last)
    {
        bool wake;
        {
            std::lock_guard lock(_mutex);
            wake = _queue.empty();
            _queue.insert(_queue.begin(), first, last);
        }
        if (wake)
            QMetaObject::invokeMethod(
                _receiver, [this] { deliverSlice(); }, Qt::QueuedConnection);
    }

    QObject *_receiver;
    Handler _handler;
    std::mutex _mutex;
    std::vector<Message> _queue;
};
