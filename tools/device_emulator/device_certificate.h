#pragma once

#include <QSslConfiguration>

// The TLS set-up of the devices' HTTPS ports: one self-signed certificate, as devices present.
QSslConfiguration deviceTlsConfiguration();
