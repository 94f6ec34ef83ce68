/*
 * Packs the events of a call as JSON and passes them to a C callback, and starts the operations
 * that emit them on detached threads. Log, progress and result all go through sendJson and send,
 * where the call id and the event are copied for the receiver to release.
 */
#include "event_reporter.h"

#include <cstdlib>
#include <cstring>
#include <thread>

char *allocateText(std::string_view text)
{
    // Allocated with malloc to match the free in releaseText. The extra byte holds the terminator,
    // which a string_view need not have.
    auto *copy = static_cast<char *>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

void releaseText(char *text)
{
    std::free(text);
}

EventReporter::EventReporter(std::string callId, PluginEventCallback callback)
    : _callId(std::move(callId)), _callback(callback)
{ }

void EventReporter::log(std::string_view level, std::string_view message) const
{
    sendJson({{"event", "log"}, {"message", {{"message", message}, {"logLevel", level}}}});
}

void EventReporter::progress(double fraction) const
{
    sendJson({{"event", "progress"}, {"message", fraction}});
}

void EventReporter::result(bool isOk, std::string_view message) const
{
    sendJson({{"event", "result"}, {"message", {{"isOk", isOk}, {"message", message}}}});
}

void EventReporter::send(std::string_view event) const
{
    _callback(allocateText(_callId), allocateText(event));
}

void EventReporter::sendJson(const nlohmann::ordered_json &event) const
{
    send(std::string_view(event.dump()));
}

void *startOperation(const char *callId, const char *params, PluginEventCallback callback,
                     std::function<void(const std::string &params, const EventReporter &)> operation)
{
    // Nothing may throw across the C interface, and nobody could be told without a callback.
    if (!callback)
        return nullptr;
    // Copied into the thread below, as this local is gone once the function returns.
    const EventReporter reporter(callId ? callId : "", callback);
    try {
        // Missing parameters read as no JSON, which the operation reports as its result.
        std::thread([reporter, params = std::string(params ? params : ""), operation = std::move(operation)] {
            // Runs outside the try block's reach: an exception escaping here would end the
            // process, so operations must catch their own.
            operation(params, reporter);
        }).detach();
    } catch (const std::exception &e) {
        // Sent on the caller's thread, before this function returns.
        reporter.result(false, std::string("Could not start the operation: ") + e.what());
    }
    return nullptr;
}
