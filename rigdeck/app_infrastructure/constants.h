#pragma once

#include <QDateTime>
#include <QString>

// What the build fixes about this release: its version and the maker's notice.
class Constants {
public:
    static constexpr int major = RIGDECK_VERSION_MAJOR;
    static constexpr int minor = RIGDECK_VERSION_MINOR;
    static constexpr int patch = RIGDECK_VERSION_PATCH;
    // The build number the update check compares against the published one.
    static constexpr int build = 134;
    static constexpr const char *suffix = "";

    // "1.2.3" followed by the suffix: the version users see.
    static QString versionString();
    // "1.2.3.134": the version with its build, for the log.
    static QString versionTag();
    // When this release was built (UTC), shown by the about dialog.
    static QDateTime date();
    // The maker's rights notice of the splash screen.
    static QString copyrightNotice();
};
