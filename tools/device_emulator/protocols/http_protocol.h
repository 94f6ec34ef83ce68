#pragma once

#include "protocols/protocol.h"

// HTTP/1.1 with keep-alive, over plain TCP or TLS alike: each request goes to the device's family.
class HttpProtocol final : public Protocol {
public:
    std::optional<Reply> answer(QByteArray &buffer, DeviceContext &context) override;
};
