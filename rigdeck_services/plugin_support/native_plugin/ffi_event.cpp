/*
 * Turns a plugin's JSON event into one of the FfiEvent alternatives. readFfiEvent finds the reader
 * for the event's kind and hands it only the "message" value, whose shape depends on the kind: an
 * object for a log or result, a bare number for progress.
 */
#include "plugin_support/native_plugin/ffi_event.h"

#include "util/json/json_helpers.h"

#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

// A text as it is; any other value as its JSON text.
QString asText(const Json &value)
{
    return value.is_string() ? value.get<QString>() : QString::fromStdString(value.dump());
}

FfiEvent readLog(const Json &message)
{
    return FfiLogEvent{asText(message.at("message")), asText(message.at("logLevel"))};
}

FfiEvent readProgress(const Json &message)
{
    if (!message.is_number_float())
        throw std::invalid_argument("progress is not a real number: " + message.dump());
    return ProgressEvent{message.get<double>()};
}

FfiEvent readResult(const Json &message)
{
    return ResultEvent{message.at("isOk").get<bool>(), asText(message.at("message"))};
}

// A new kind needs a reader and a row here; the names are matched exactly.
constexpr std::pair<std::string_view, FfiEvent (*)(const Json &)> readers[] = {
    {"log", readLog},
    {"progress", readProgress},
    {"result", readResult},
};

} // namespace

std::optional<FfiEvent> readFfiEvent(const Json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("an event is a JSON object");
    const Json *kind = json_helpers::find(json, "event");
    if (!kind || !kind->is_string())
        return std::nullopt;
    for (const auto &[name, read] : readers) {
        // "message" is looked up only once the kind has matched, so an unknown kind without it
        // gives nullopt instead of throwing.
        if (kind->get_ref<const std::string &>() == name)
            return read(json.at("message"));
    }
    return std::nullopt;
}
