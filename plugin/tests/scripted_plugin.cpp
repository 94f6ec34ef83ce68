// A plugin for tests of the bindings: its install_firmware plays a script of events.
//
// The firmware file that the parameters name ("firmwaresDirectory"/"firmwareName") holds a
// JSON array, played in order on the call's thread: a string is sent as it is (so a test can
// send texts that are not JSON), {"delayMs": n} pauses, {"awaitRelease": true} waits until the
// test calls release_script(), any other value is sent as its JSON text. It has no other
// operation, so calling one fails at the look-up. freed_text_count() tells how many texts the
// receiver has given back.

#include "event_reporter.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <semaphore>
#include <thread>

namespace {
std::atomic<long> freedTexts{0};
std::counting_semaphore<> releases{0};

void playScript(const std::string &params, const EventReporter &reporter)
{
    const auto json = nlohmann::json::parse(params);
    std::ifstream file(json.at("firmwaresDirectory").get<std::string>() + "/" +
                       json.at("firmwareName").get<std::string>());
    for (const auto &step : nlohmann::json::parse(file)) {
        if (step.is_string())
            reporter.send(step.get<std::string>());
        else if (step.is_object() && step.contains("delayMs"))
            std::this_thread::sleep_for(std::chrono::milliseconds(step["delayMs"].get<int>()));
        else if (step.is_object() && step.contains("awaitRelease"))
            releases.acquire();
        else
            reporter.send(step.dump());
    }
}
} // namespace

void *install_firmware(const char *callId, const char *params, PluginEventCallback callback)
{
    return startOperation(callId, params, callback, playScript);
}

void c_string_free(char *text)
{
    releaseText(text);
    ++freedTexts;
}

RIGDECK_PLUGIN_EXPORT long freed_text_count()
{
    return freedTexts;
}

RIGDECK_PLUGIN_EXPORT void release_script()
{
    releases.release();
}
