#pragma once

#include <chrono>
#include <memory>
#include <string>

// What a command run on the device gave back.
struct ShellOutcome {
    int exitStatus = -1;
    std::string output; // each at most 64 KiB
    std::string errorOutput;
};

// A login to a device's SSH service as its root account, which needs no credentials there.
// The device's host key is trusted on first use and pinned in the plugin's own known-hosts file
// ("rigdeck-plugin/known_hosts" in the user's data folder, XDG_DATA_HOME or ~/.local/share):
// a device whose key changed is refused before anything is sent. Blocking; every failure throws
// std::runtime_error with the reason.
class DeviceShell {
public:
    // Connects within `timeout`, checks the host key and logs in.
    DeviceShell(const std::string &ip, int port, std::chrono::milliseconds timeout);
    ~DeviceShell();
    DeviceShell(const DeviceShell &) = delete;
    DeviceShell &operator=(const DeviceShell &) = delete;

    // The server's identification ("SSH-2.0-…").
    std::string banner() const;
    // Runs `command` until it ends or `deadline` passes.
    ShellOutcome run(const std::string &command, std::chrono::steady_clock::time_point deadline);

    // The file host keys are pinned in.
    static std::string knownHostsFile();

private:
    struct Session;
    std::unique_ptr<Session> _session;
};

// `text` as one word of a POSIX shell command: in single quotes, each quote written as '\''.
std::string shellWord(const std::string &text);
