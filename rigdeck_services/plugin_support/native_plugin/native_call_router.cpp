#include "plugin_support/native_plugin/native_call_router.h"

#include <QHash>
#include <QMutex>
#include <QRandomGenerator>

namespace {

struct Route {
    QObject *context;
    NativeCallRouter::Receiver receiver;
};

struct Routes {
    QMutex mutex;
    QHash<QByteArray, Route> byCallId;
};

Routes &routes()
{
    static Routes instance;
    return instance;
}

QByteArray drawCallId()
{
    constexpr int first = 'Y'; // 89
    constexpr int last = 'y';  // 121
    QByteArray id(16, Qt::Uninitialized);
    for (char &c : id)
        c = char(QRandomGenerator::global()->bounded(first, last + 1));
    return id;
}

} // namespace

QByteArray NativeCallRouter::registerCall(QObject *context, Receiver receiver)
{
    auto &all = routes();
    QMutexLocker lock(&all.mutex);
    QByteArray id;
    do {
        id = drawCallId();
    } while (all.byCallId.contains(id));
    all.byCallId.insert(id, Route{context, std::move(receiver)});
    return id;
}

void NativeCallRouter::unregisterCall(const QByteArray &callId)
{
    auto &all = routes();
    QMutexLocker lock(&all.mutex);
    all.byCallId.remove(callId);
}

void NativeCallRouter::forward(const QByteArray &callId, const QByteArray &event)
{
    auto &all = routes();
    // Posting under the lock: a context is destroyed only after its calls are unregistered, so
    // it is alive here, and Qt drops the queued call if it goes away before delivery.
    QMutexLocker lock(&all.mutex);
    const auto it = all.byCallId.constFind(callId);
    if (it == all.byCallId.cend())
        return;
    QMetaObject::invokeMethod(
        it->context, [receiver = it->receiver, callId, event] { receiver(callId, event); },
        Qt::QueuedConnection);
}
