#pragma once

#include "plugin_abi.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// A text the library hands to a callback; c_string_free gives it back.
char *allocateText(std::string_view text);
void releaseText(char *text);

// Sends the events of one call to the caller's callback, each text newly allocated.
class EventReporter {
public:
    EventReporter(std::string callId, PluginEventCallback callback);

    void log(std::string_view level, std::string_view message) const;
    // `fraction` goes out as a real number (1.0, never 1), as receivers require.
    void progress(double fraction) const;
    void result(bool isOk, std::string_view message) const;
    // Hands over `event` as it is.
    void send(std::string_view event) const;

private:
    void sendJson(const nlohmann::ordered_json &event) const;

    std::string _callId;
    PluginEventCallback _callback;
};

// Starts `operation` on a detached thread with its own copies of the call id and parameters,
// so the export returns at once and the caller's texts may go away. Throws nothing: an
// operation that cannot start ends with a failed result at once.
void *startOperation(const char *callId, const char *params, PluginEventCallback callback,
                     std::function<void(const std::string &params, const EventReporter &)> operation);
