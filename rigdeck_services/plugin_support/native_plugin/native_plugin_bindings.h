#pragma once

#include "plugin_support/native_plugin/ffi_event.h"
#include "util/json/json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

class NativePluginLibrary;

// Runs operations of a native plugin library from one thread and awaits them there.
//
// The plugin reports from its own threads; its events are queued to the thread that owns the
// bindings, so the caller's callback and all bookkeeping run in that thread only. Several calls
// may run at once; their call ids keep the events apart. The bindings must outlive their calls.
class NativePluginBindings {
public:
    explicit NativePluginBindings(NativePluginLibrary &library);
    ~NativePluginBindings();
    NativePluginBindings(const NativePluginBindings &) = delete;
    NativePluginBindings &operator=(const NativePluginBindings &) = delete;

    // Runs the export `name` with `params` and completes with its successful result; `callback`
    // receives the call's log and progress events in the plugin's order.
    //
    // Throws AppException: the look-up error when there is no such export (then nothing is
    // sent), or, for a result with "isOk" false, FfiResultException with the plugin's message;
    // `callback` then first receives that message as a "warning" FfiLogEvent.
    QCoro::Task<ResultEvent> runMinerHandler(QString name, Json params, FfiEventCallback callback = {});

private:
    struct Call;
    class Registration;

    void receive(const QByteArray &callId, const QByteArray &text);

    NativePluginLibrary &_library;
    QObject _context; // queued events run in its thread and are dropped once it is gone
    QHash<QByteArray, Call *> _calls;
};
