/*
 * Opens the outputs and feeds them events, turning a standard exception from either step into a
 * line on standard error instead of letting it reach the caller.
 */
#include "runtime/logging/log_output.h"

#include <cstdio>

void reportLogOutputFailure(const char *what, const std::exception &error)
{
    // On standard error: standard output may carry what a command writes (an export).
    std::fprintf(stderr, "Log output failed to %s: %s\n", what, error.what());
}

std::vector<std::unique_ptr<LogOutput>> openOutputs(std::vector<std::unique_ptr<LogOutput>> outputs)
{
    std::vector<std::unique_ptr<LogOutput>> opened;
    for (auto &output : outputs) {
        try {
            output->open();
            // Reached only if opening did not throw; an output that failed stays in the parameter
            // and is destroyed with it, without a call to `close`.
            opened.push_back(std::move(output));
        } catch (const std::exception &e) {
            reportLogOutputFailure("open", e);
        }
    }
    return opened;
}

void passToOutputs(const std::vector<std::unique_ptr<LogOutput>> &outputs, const LogEvent &event)
{
    for (const auto &output : outputs) {
        try {
            if (output->accepts(event.level))
                output->output(event);
        } catch (const std::exception &e) {
            reportLogOutputFailure("write", e);
            // If the second of three outputs throws, the first has already written the event and
            // the third never sees it; the next event starts with the first again.
            return;
        }
    }
}
