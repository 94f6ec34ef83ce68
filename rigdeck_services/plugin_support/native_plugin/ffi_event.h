#pragma once

#include "exceptions/app_exception.h"
#include "util/json/json.h"

#include <QString>
#include <functional>
#include <optional>
#include <variant>

// A log line of a plugin call; both texts as the plugin gave them (non-texts as their JSON).
struct FfiLogEvent {
    QString message;
    QString logLevel;
};

// The fraction of a plugin call done.
struct ProgressEvent {
    double progress = 0;
};

// The outcome of a plugin call; the plugin sends it last.
struct ResultEvent {
    bool isOk = false;
    QString message;
};

using FfiEvent = std::variant<FfiLogEvent, ProgressEvent, ResultEvent>;

// A call that the plugin ended with a failed result; the message is the plugin's. Apart from
// the failures of the call itself (a missing library or export), which may not be retried.
class FfiResultException : public AppException {
public:
    explicit FfiResultException(const QString &message) : AppException(message) { }
};

// Reads one event as the plugin sends it: {"event": kind, "message": …}. Gives nothing for a
// kind other than "log", "progress" and "result". Throws std::exception for an event that
// cannot be read: no object, a missing key, a value of the wrong kind, or a progress that is
// not a real number (1 is refused, 1.0 is read).
std::optional<FfiEvent> readFfiEvent(const Json &json);

// Receives the log and progress events of a call, never its result.
using FfiEventCallback = std::function<void(const FfiEvent &)>;
