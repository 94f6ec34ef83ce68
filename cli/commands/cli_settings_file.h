#pragma once

#include "models/settings/app_settings.h"

#include <QString>
#include <stdexcept>

// A settings file that exists but cannot be used; the file is left as it is.
class CliSettingsFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The command line's own settings file: the settings of every command run.
namespace cli_settings_file {

// The default name, looked up in the working directory.
inline constexpr const char *defaultName = "rigdeck_settings.json";

// The settings stored at `path` (relative to the working directory), read as they are,
// without the defaults merged in. When there is no file, prints so, writes the defaults
// there (indented by four spaces, readable by the owner only, never in place of anything that
// came there meanwhile) and returns them; a failed write is told on standard error, and the
// defaults are used all the same. A file that exists but cannot
// be read, decoded or used throws CliSettingsFileError and is never overwritten.
AppSettings readOrCreate(const QString &path);

} // namespace cli_settings_file
