#pragma once

#include "models/settings/app_settings.h"
#include "util/streams/stream_subject.h"

#include <memory>

// The process-wide holder of the current `AppSettings`: a value stream that the engine and
// the GUI read and listen to, loaded from "settings.json" and saved there at once on every
// change. Lives on the main thread.
class SettingsService {
public:
    // Makes a service seeded with `settings` the current one (replacing any earlier one).
    static std::shared_ptr<SettingsService> initialize(AppSettings settings);
    // Closes the current service's stream and forgets it.
    static void dispose();
    // The current service; empty before `initialize` and after `dispose`.
    static std::shared_ptr<SettingsService> instance();

    // Publishes the stored settings over the defaults; the defaults when the file is empty,
    // missing or unreadable. Content it cannot read is kept beside the file before the next
    // save replaces it.
    void loadSettings();
    // Publishes `settings`, then writes them to "settings.json" at once. Write failures are
    // logged by the storage, never reported here.
    void saveSettings(AppSettings settings);

    const AppSettings &settings() const { return _settings.value(); }
    StreamSubject<AppSettings> &stream() { return _settings; }

    explicit SettingsService(AppSettings settings) : _settings(std::move(settings)) { }

private:
    StreamSubject<AppSettings> _settings;
};
