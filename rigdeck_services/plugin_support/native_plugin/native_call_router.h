#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>

// Routes the plugin's events, which come from the plugin's own threads, to the thread that made
// the call. Each running call registers a receiver under a fresh call id; the receiver runs,
// queued, in the thread of its context object. Process-wide, so that ids stay apart across
// threads and libraries.
class NativeCallRouter {
public:
    using Receiver = std::function<void(const QByteArray &callId, const QByteArray &event)>;

    // Draws an id that no running call holds (16 characters, each one of the codes 89 to 121)
    // and routes its events to `receiver`, queued to `context`'s thread. `context` must outlive
    // the registration.
    static QByteArray registerCall(QObject *context, Receiver receiver);
    static void unregisterCall(const QByteArray &callId);

    // Queues `event` to the receiver of `callId`; drops it when no running call holds that id.
    // Safe from any thread.
    static void forward(const QByteArray &callId, const QByteArray &event);
};
