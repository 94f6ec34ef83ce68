#pragma once

#include <QByteArray>
#include <QString>

// The HTTP verb of a device request. `none` serves transports that send no verb (the
// cgminer API takes the request's path as its command).
enum class HttpMethod { none, get, post };

// The verb that is sent: "GET", "POST", empty for `none`.
QByteArray httpMethodVerb(HttpMethod method);

// The verb as text, "null" for `none`.
QString httpMethodText(HttpMethod method);
