/*
 * Closes an offered connection by default, since its ownership came with the call.
 */
#include "device_api/http_client/http_transport.h"

#include <unistd.h>

void HttpTransport::adoptConnection(quint32, quint16, int descriptor) const
{
    ::close(descriptor);
}
