#include "plugin_support/native_plugin/native_plugin_bindings.h"

#include "exceptions/app_exception.h"
#include "plugin_support/native_plugin/native_call_router.h"
#include "plugin_support/native_plugin/native_plugin_library.h"
#include "runtime/logging/named_logger.h"
#include "runtime/logging/secret_redactor.h"
#include "util/completer.h"
#include "util/json/bounded_json.h"
#include "util/uncaught_error.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace {

const QString ffiTag = QStringLiteral("ostra ffi");

// A debug line of the `tasks` logger, written on the main thread where logging lives.
void logTaskDebug(const QString &message, const QStringList &tags)
{
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app,
                                  [message, tags] { namedLogger(LoggerNamesEnum::tasks).d(message, tags); });
}

// The console is no place for secrets either: the plugin's message may echo its input.
void printCallError(const QString &name, const QString &error)
{
    const auto line = QStringLiteral("Error during ffi call (tags: [%1, %2]): %3\n\n")
                          .arg(name, ffiTag, SecretRedactor::redact(error));
    std::fputs(line.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Hands an event to the caller's callback, if any; its failure stays at this boundary.
void notify(const FfiEventCallback &callback, const FfiEvent &event)
{
    if (!callback)
        return;
    try {
        callback(event);
    } catch (...) {
        reportUncaughtError("native plugin event callback", std::current_exception());
    }
}

} // namespace

struct NativePluginBindings::Call {
    QString name;
    FfiEventCallback callback;
    Completer<ResultEvent> outcome;
};

// A call's entries, from before the plugin is called until the call ends in any way.
class NativePluginBindings::Registration {
public:
    Registration(NativePluginBindings &bindings, Call &call)
        : _bindings(bindings),
          _callId(NativeCallRouter::registerCall(
              &bindings._context,
              [&bindings](const QByteArray &id, const QByteArray &text) { bindings.receive(id, text); }))
    {
        _bindings._calls.insert(_callId, &call);
    }
    ~Registration()
    {
        NativeCallRouter::unregisterCall(_callId);
        _bindings._calls.remove(_callId);
    }
    Registration(const Registration &) = delete;
    Registration &operator=(const Registration &) = delete;

    const QByteArray &callId() const { return _callId; }

private:
    NativePluginBindings &_bindings;
    QByteArray _callId;
};

NativePluginBindings::NativePluginBindings(NativePluginLibrary &library) : _library(library) { }

NativePluginBindings::~NativePluginBindings()
{
    for (const auto &callId : _calls.keys())
        NativeCallRouter::unregisterCall(callId);
}

QCoro::Task<ResultEvent> NativePluginBindings::runMinerHandler(QString name, Json params,
                                                               FfiEventCallback callback)
{
    const auto operation = _library.operation(name);
    Call call{name, std::move(callback), {}};
    const Registration registration(*this, call);
    // Both texts stay alive until the call ends, in case the plugin reads them late.
    const QByteArray paramsText = QByteArray::fromStdString(params.dump());
    try {
        operation(registration.callId().constData(), paramsText.constData(), _library.callback());
        co_return co_await call.outcome.future();
    } catch (...) {
        const auto error = exceptionText(std::current_exception());
        notify(call.callback, FfiLogEvent{error, QStringLiteral("warning")});
        printCallError(name, error);
        throw;
    }
}

void NativePluginBindings::receive(const QByteArray &callId, const QByteArray &text)
{
    Call *call = _calls.value(callId);
    // The call ends with its first result, although it stays registered until its awaiter
    // resumes on a later turn: what the plugin sent behind the result is dropped as it would
    // be once the call is gone.
    if (!call || call->outcome.isCompleted())
        return;
    std::optional<FfiEvent> event;
    try {
        event = readFfiEvent(bounded_json::parse(text));
    } catch (const std::exception &e) {
        logTaskDebug(
            QStringLiteral("Callback error: could not parse ffi event. Skip callback invocation\n%1\n")
                .arg(QString::fromUtf8(e.what())),
            {call->name, ffiTag});
        return;
    }
    if (!event)
        return;
    if (const auto *result = std::get_if<ResultEvent>(&*event)) {
        if (result->isOk)
            call->outcome.complete(*result);
        else
            call->outcome.completeError(std::make_exception_ptr(FfiResultException(result->message)));
        return;
    }
    notify(call->callback, *event);
}
