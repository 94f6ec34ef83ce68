#pragma once

#include "protocols/protocol.h"
#include "util/json/json.h"

#include <QString>

// One command of the cgminer API as a client sent it.
struct CgminerCommand {
    QString command;
    QString parameter; // empty when the request had none
};

// The cgminer API on its TCP port: one JSON request per connection, answered with the reply
// text the family writes (JSON, as firmware writes it, broken or not, or the plain-text form)
// ended by a NUL byte, after which the device closes the connection.
class CgminerProtocol final : public Protocol {
public:
    std::optional<Reply> answer(QByteArray &buffer, DeviceContext &context) override;
};

// A reply holding only a STATUS list of one entry, as the API answers errors and plain commands.
Json cgminerStatusReply(const char *status, int code, const QString &message);
// The API's error for a command it does not know.
Json cgminerInvalidCommand();
// A reply as compact JSON text.
QByteArray cgminerText(const Json &reply);
