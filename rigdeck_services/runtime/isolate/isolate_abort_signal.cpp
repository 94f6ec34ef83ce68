#include "runtime/isolate/isolate_abort_signal.h"

#include "exceptions/app_exception.h"

#include <QDebug>
#include <QNetworkReply>
#include <QPointer>
#include <list>

// The listeners in the order they came; each entry knows its place, so that a subscription
// cancels without a search.
struct IsolateAbortSignal::State : SubscriptionSource, std::enable_shared_from_this<State> {
    struct Entry {
        std::function<void()> listener;
        std::list<Entry>::iterator place;
    };

    void cancelListener(void *entry) override
    {
        // Firing took every listener already.
        if (!aborted)
            listeners.erase(static_cast<Entry *>(entry)->place);
    }

    bool aborted = false;
    std::list<Entry> listeners;
};

IsolateAbortSignal::IsolateAbortSignal() : _state(std::make_shared<State>()) { }

bool IsolateAbortSignal::isAborted() const
{
    return _state->aborted;
}

Subscription IsolateAbortSignal::onAbort(std::function<void()> listener) const
{
    if (_state->aborted) {
        listener();
        return {};
    }
    auto &entry = _state->listeners.emplace_back(State::Entry{std::move(listener), {}});
    entry.place = std::prev(_state->listeners.end());
    return Subscription(_state->weak_from_this(), &entry);
}

void IsolateAbortSignal::cancelOnAbort(QNetworkReply *reply) const
{
    // The subscription lives as long as the reply, so finished replies leave no listener behind.
    auto subscription = std::make_shared<Subscription>(onAbort([reply = QPointer<QNetworkReply>(reply)] {
        if (reply && reply->isRunning())
            reply->abort();
    }));
    if (subscription->active())
        QObject::connect(reply, &QObject::destroyed, [subscription] { subscription->cancel(); });
}

IsolateAbortSignal::Awaiter IsolateAbortSignal::aborted() const
{
    return Awaiter(*this);
}

IsolateAbortController::IsolateAbortController() : _state(std::make_shared<IsolateAbortSignal::State>()) { }

void IsolateAbortController::abort()
{
    auto state = _state; // a listener may drop the last other reference
    if (state->aborted)
        return;
    state->aborted = true;
    // Listeners may resume coroutines that cancel other subscriptions: take them all first.
    auto listeners = std::exchange(state->listeners, {});
    for (auto &entry : listeners) {
        try {
            entry.listener();
        } catch (...) {
            // A listener's failure must not keep the others from stopping their work.
            qWarning() << "Abort listener failed:" << exceptionText(std::current_exception());
        }
    }
}
