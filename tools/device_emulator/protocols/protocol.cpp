/*
 * Supplies the default of sending nothing on connect, for protocols where the client speaks first.
 */
#include "protocols/protocol.h"

std::optional<Reply> Protocol::greeting(DeviceContext &)
{
    return std::nullopt;
}
