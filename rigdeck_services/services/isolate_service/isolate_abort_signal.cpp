#include "services/isolate_service/isolate_abort_signal.h"

#include "exceptions/app_exception.h"

#include <QDebug>
#include <QNetworkReply>
#include <QPointer>
#include <map>

struct IsolateAbortSignal::State {
    bool aborted = false;
    quint64 nextId = 0;
    std::map<quint64, std::function<void()>> listeners;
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
    const auto id = ++_state->nextId;
    _state->listeners.emplace(id, std::move(listener));
    std::weak_ptr<State> weak = _state;
    return Subscription([weak, id] {
        if (auto state = weak.lock())
            state->listeners.erase(id);
    });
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
    for (auto &[id, listener] : listeners) {
        try {
            listener();
        } catch (...) {
            // A listener's failure must not keep the others from stopping their work.
            qWarning() << "Abort listener failed:" << exceptionText(std::current_exception());
        }
    }
}
