#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <iterator>
#include <mutex>
#include <vector>

// Carries messages from any thread to the thread of `receiver`, in order. Messages posted
// while earlier ones wait travel together: one queued call wakes the receiving thread for
// the whole batch, so that heavy traffic costs few wake-ups.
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
                _receiver, [this] { deliver(); }, Qt::QueuedConnection);
    }

    // Hands over, here and now, what has been posted so far (the queued call that was to do
    // it then finds nothing).
    void deliver()
    {
        std::vector<Message> batch;
        {
            std::lock_guard lock(_mutex);
            batch.swap(_queue);
        }
        const QPointer<QObject> receiver = _receiver;
        const Handler handler = _handler; // this mailbox may go with the receiver
        for (auto &message : batch) {
            if (!receiver)
                return;
            handler(std::move(message));
        }
    }

private:
    QObject *_receiver;
    Handler _handler;
    std::mutex _mutex;
    std::vector<Message> _queue;
};
