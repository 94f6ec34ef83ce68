#pragma once

#include <chrono>
#include <string>

// Reaches a device's SSH service: connects over TCP within `timeout` and reads the server's
// identification line ("SSH-2.0-…"). Returns that line; throws std::runtime_error with the
// reason when the device cannot be reached or does not speak SSH.
std::string readSshIdentification(const std::string &ip, int port, std::chrono::milliseconds timeout);
