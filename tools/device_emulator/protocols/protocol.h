#pragma once

#include "behaviour.h"
#include "device_context.h"

#include <QByteArray>
#include <optional>

// The conversation on one kind of port: turns the bytes a client sent into the device's replies.
// One instance serves one connection, so it may keep that connection's state.
class Protocol {
public:
    virtual ~Protocol() = default;

    // What the device sends as soon as a client connects, before any request.
    virtual std::optional<Reply> greeting(DeviceContext &context);
    // Takes one whole request off the front of `buffer` and answers it; nothing while the request
    // is incomplete or when the request needs no answer.
    virtual std::optional<Reply> answer(QByteArray &buffer, DeviceContext &context) = 0;
};
