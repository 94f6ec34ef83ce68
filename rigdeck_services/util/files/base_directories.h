#pragma once

#include <QString>
#include <optional>

// The per-user folders every front end resolves once at start-up, before any service runs.
//
// `appSupportDirectory` holds the "data" folder and the session logs; `defaultLogsDirectory`
// is the default folder of the per-session log files. Both stay unset when the platform
// cannot tell them; their users then do without the files that live there.
class BaseDirectories {
public:
    static const std::optional<QString> &appSupportDirectory();
    static const std::optional<QString> &defaultLogsDirectory();

    // Sets both at once; tests point them at temporary folders.
    static void set(std::optional<QString> appSupportDirectory, std::optional<QString> defaultLogsDirectory);

    // Asks the platform for the application support and cache folders; the log folder is
    // "logs" in the cache folder. On failure prints why and leaves both unset.
    static void resolve();
};
