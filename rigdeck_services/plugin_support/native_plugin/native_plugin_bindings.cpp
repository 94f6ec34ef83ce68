#include "plugin_support/native_plugin/native_plugin_bindings.h"

#include "exceptions/app_exception.h"
#include "plugin_support/native_plugin/native_call_router.h"
#include "plugin_support/native_plugin/native_plugin_library.h"

#include <QStringList>
#include <coroutine>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

const QString ffiTag = QStringLiteral("ostra ffi");

// The result a running call waits for. The first result event settles it; later ones are ignored.
class CallOutcome {
public:
    CallOutcome() = default;
    CallOutcome(const CallOutcome &) = delete;
    CallOutcome &operator=(const CallOutcome &) = delete;

    void settle(const ResultEvent &result)
    {
        if (_result || _error)
            return;
        if (result.isOk)
            _result = result;
        else
            _error = std::make_exception_ptr(AppException(result.message));
        // Resuming may end the call and destroy this object: nothing may follow.
        if (auto waiter = std::exchange(_waiter, nullptr))
            waiter.resume();
    }

    // Awaits the outcome: the successful result, or the failure rethrown.
    auto wait()
    {
        struct Awaiter {
            CallOutcome *outcome;
            bool await_ready() const noexcept { return outcome->_result || outcome->_error; }
            void await_suspend(std::coroutine_handle<> waiter) noexcept { outcome->_waiter = waiter; }
            ResultEvent await_resume() const
            {
                if (outcome->_error)
                    std::rethrow_exception(outcome->_error);
                return *outcome->_result;
            }
        };
        return Awaiter{this};
    }

private:
    std::optional<ResultEvent> _result;
    std::exception_ptr _error;
    std::coroutine_handle<> _waiter;
};

// Lines for the `tasks` logger at debug level.
void logTaskDebug(const QString &message, const QStringList &tags)
{
    // TODO(logging): write to the `tasks` logger once the logging service is available.
    Q_UNUSED(message);
    Q_UNUSED(tags);
}

void printCallError(const QString &name, const QString &error)
{
    const auto line = QStringLiteral("Error during ffi call (tags: [%1, %2]): %3\n\n").arg(name, ffiTag, error);
    std::fputs(line.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

struct NativePluginBindings::Call {
    QString name;
    FfiEventCallback callback;
    CallOutcome outcome;
};

// A call's entries, from before the plugin is called until the call ends in any way.
class NativePluginBindings::Registration {
public:
    Registration(NativePluginBindings &bindings, Call &call)
        : _bindings(bindings),
          _callId(NativeCallRouter::registerCall(&bindings._context, [&bindings](const QByteArray &id,
                                                                                   const QByteArray &text) {
              bindings.receive(id, text);
          }))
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

NativePluginBindings::NativePluginBindings(NativePluginLibrary &library) : _library(library) {}

NativePluginBindings::~NativePluginBindings()
{
    for (const auto &callId : _calls.keys())
        NativeCallRouter::unregisterCall(callId);
}

QCoro::Task<ResultEvent> NativePluginBindings::runMinerHandler(QString name, Json params, FfiEventCallback callback)
{
    const auto operation = _library.operation(name);
    Call call{name, std::move(callback), {}};
    const Registration registration(*this, call);
    // Both texts stay alive until the call ends, in case the plugin reads them late.
    const QByteArray paramsText = QByteArray::fromStdString(params.dump());
    try {
        operation(registration.callId().constData(), paramsText.constData(), _library.callback());
        co_return co_await call.outcome.wait();
    } catch (...) {
        const auto error = exceptionText(std::current_exception());
        if (call.callback)
            call.callback(FfiLogEvent{error, QStringLiteral("warning")});
        printCallError(name, error);
        throw;
    }
}

void NativePluginBindings::receive(const QByteArray &callId, const QByteArray &text)
{
    Call *call = _calls.value(callId);
    if (!call)
        return;
    const QStringList tags{call->name, ffiTag};
    std::optional<FfiEvent> event;
    try {
        event = readFfiEvent(Json::parse(text.cbegin(), text.cend()));
    } catch (const std::exception &e) {
        logTaskDebug(QStringLiteral("Callback error: could not parse ffi event. Skip callback invocation\n%1\n")
                         .arg(QString::fromUtf8(e.what())),
                     tags);
        return;
    }
    if (!event)
        return;
    if (const auto *result = std::get_if<ResultEvent>(&*event)) {
        call->outcome.settle(*result); // may end the call
        return;
    }
    if (!call->callback)
        return;
    try {
        call->callback(*event);
    } catch (...) {
        logTaskDebug(QStringLiteral("Callback error: %1").arg(exceptionText(std::current_exception())), tags);
    }
}
