#pragma once

// What a configuration change needs before it takes effect. The task that follows a change
// reboots when a reboot is required, else restarts mining when a restart is, else does nothing.
struct MinerRestartResponse {
    bool rebootRequired = false;
    bool restartRequired = false;

    bool operator==(const MinerRestartResponse &) const = default;
};
