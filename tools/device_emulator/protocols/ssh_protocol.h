#pragma once

#include "protocols/protocol.h"

// The SSH port: the device introduces itself with its identification line, as every SSH server
// does first, and reads what the client sends.
class SshProtocol final : public Protocol {
public:
    std::optional<Reply> greeting(DeviceContext &context) override;
    std::optional<Reply> answer(QByteArray &buffer, DeviceContext &context) override;
};
