/*
 * Reads and writes the worker pool's settings, with each missing key keeping the value of a
 * default-constructed record.
 */
#include "models/settings/isolate_settings.h"

#include "models/settings/settings_json.h"

#include <QThread>
#include <algorithm>

int IsolateSettings::defaultIsolatesNumber()
{
    // Qt reports 1 when it cannot detect the processors, which also ends up as 2 here.
    return std::max(2, QThread::idealThreadCount());
}

const IsolateSettings &IsolateSettings::defaults()
{
    // Built on the first call, so the worker count found then stays for the life of the process.
    static const IsolateSettings value;
    return value;
}

IsolateSettings IsolateSettings::fromJson(const Json &json)
{
    settings_json::requireObject(json, "isolate settings");
    IsolateSettings result;
    // Both counts have a lower limit of 1, so zero is outside the range for a stored pool size or
    // task window.
    result.isolatesNumber = settings_json::optionalInteger(json, "isolatesNumber", {1, maxIsolatesNumber})
                                .value_or(result.isolatesNumber);
    result.isolateTaskTimeout =
        settings_json::optionalReal(json, "isolateTaskTimeout", settings_json::timeoutRange)
            .value_or(result.isolateTaskTimeout);
    result.parallelTaskCount =
        settings_json::optionalInteger(json, "parallelTaskCount", {1, maxParallelTaskCount})
            .value_or(result.parallelTaskCount);
    return result;
}

Json IsolateSettings::toJson() const
{
    return Json{{"isolatesNumber", isolatesNumber},
                {"isolateTaskTimeout", isolateTaskTimeout},
                {"parallelTaskCount", parallelTaskCount}};
}

std::chrono::milliseconds IsolateSettings::isolateTaskTimeoutDuration() const
{
    // The default of 1800.0 seconds becomes 1,800,000 milliseconds.
    return settings_json::secondsToDuration(isolateTaskTimeout);
}
