#pragma once

// The exit codes of "rigdeck cli".
enum class CliExitCode {
    // The command ran on every selected device, or nothing was selected, or help was shown.
    success = 0,
    // A usage error, a failed option check, an unreadable settings file, an error that
    // stopped the run (engine start, discovery), or standard output that could not be written.
    usageError = 1,
    // The command ran, but at least one selected device failed (a skipped device does not
    // count).
    deviceFailures = 2,
    // The command's own action failed as a whole ("Error during task execution:").
    actionFailed = 3,
};
