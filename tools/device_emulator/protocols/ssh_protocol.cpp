/*
 * Sends an identification line on connect and keeps the connection open, then discards whatever
 * arrives without answering.
 */
#include "protocols/ssh_protocol.h"

std::optional<Reply> SshProtocol::greeting(DeviceContext &)
{
    return Reply{"SSH-2.0-rigdeck_emulator\r\n", false};
}

std::optional<Reply> SshProtocol::answer(QByteArray &buffer, DeviceContext &)
{
    buffer.clear();
    return std::nullopt;
}
