#pragma once

#include "models/settings/isolate_settings.h"
#include "screens/common/controllers/settings_controller.h"

#include <optional>

// The engine's worker pool in the time-outs tab: the number of workers (1 to 24), a task's
// number of devices at a time (1 to 10000) and the time-out of one piece of work in seconds
// (at least 30). Any text can be typed; the validators reject what is no number.
class SettingsAdvancedController : public SettingsController {
public:
    explicit SettingsAdvancedController(IsolateSettings settings, QObject *parent = nullptr);

    UiInputController &isolatesNumberController() const { return *_isolatesNumber; }
    UiInputController &parallelTaskCountController() const { return *_parallelTaskCount; }
    UiInputController &isolateTaskTimeoutController() const { return *_isolateTaskTimeout; }

    // None while an input shows a message; else the three values read from the inputs.
    std::optional<IsolateSettings> getUpdatedValue() const;

private:
    IsolateSettings _source;
    UiInputController *_isolatesNumber;
    UiInputController *_parallelTaskCount;
    UiInputController *_isolateTaskTimeout;
};
