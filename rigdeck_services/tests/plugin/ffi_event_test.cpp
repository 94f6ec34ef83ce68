/*
 * Checks how a JSON message from a native plugin is read into a log, progress or result event.
 * Both tests feed JSON text through readFfiEvent(): a kind it does not know gives no event, while
 * a known kind with the wrong content throws.
 */
#include "plugin_support/native_plugin/ffi_event.h"

#include <gmock/gmock.h>

namespace {

// The event's text form, so a table can say what each input reads as.
std::string describe(const std::optional<FfiEvent> &event)
{
    if (!event)
        return "none";
    return std::visit(
        [](const auto &e) -> std::string {
            using T = std::decay_t<decltype(e)>;
            // The events have different fields, so if constexpr compiles only the branch that fits
            // the type. The final else takes every remaining type: an event added to the variant
            // needs isOk and message, or a branch of its own.
            if constexpr (std::is_same_v<T, FfiLogEvent>)
                return "log " + e.logLevel.toStdString() + " " + e.message.toStdString();
            else if constexpr (std::is_same_v<T, ProgressEvent>)
                return "progress " + std::to_string(e.progress);
            else
                return std::string("result ") + (e.isOk ? "ok " : "failed ") + e.message.toStdString();
        },
        *event);
}

TEST(FfiEventTest, ReadsEachKindAndConvertsValuesToText)
{
    // A log or result value that is no text is written as compact JSON, and std::to_string gives
    // six decimals, so 0.25 reads as 0.250000.
    const std::pair<const char *, std::string> cases[] = {
        {R"({"event": "log", "message": {"message": "hello", "logLevel": "info"}})", "log info hello"},
        {R"({"event": "log", "message": {"message": {"a": 1}, "logLevel": 3}})", R"(log 3 {"a":1})"},
        {R"({"event": "progress", "message": 1.0})", "progress 1.000000"},
        {R"({"event": "progress", "message": 0.25})", "progress 0.250000"},
        {R"({"event": "result", "message": {"isOk": true, "message": "done"}})", "result ok done"},
        {R"({"event": "result", "message": {"isOk": false, "message": null}})", "result failed null"},
        {R"({"event": "status", "message": "busy"})", "none"},
        {R"({"message": 0.5})", "none"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(describe(readFfiEvent(Json::parse(text))), expected) << text;
}

TEST(FfiEventTest, RefusesEventsThatCannotBeRead)
{
    const char *cases[] = {
        R"({"event": "progress", "message": 1})", // an integer is no fraction
        R"({"event": "progress", "message": "0.5"})",
        R"({"event": "progress"})",
        R"({"event": "log", "message": {"message": "no level"}})",
        R"({"event": "result", "message": {"isOk": "true", "message": "x"}})",
        R"({"event": "result", "message": "done"})",
        R"(["event", "log"])",
    };
    // The parse runs inside the check as well, so each text above must be valid JSON, or the
    // parser's own exception would pass for a refusal.
    for (const char *text : cases)
        EXPECT_THROW(readFfiEvent(Json::parse(text)), std::exception) << text;
}

} // namespace
