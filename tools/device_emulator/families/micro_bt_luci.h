#pragma once

#include "device_context.h"
#include "protocols/http_message.h"

// The LuCI web interface of WhatsMiner stock firmware below /cgi-bin/luci, as its HTTPS port
// serves it: a form login that sets a "sysauth" session cookie, the status, overview and pools
// pages, and the pool change, reboot and restart posts that must carry the session's form
// token. Firmware from 2021 on names its pages after btminer instead of cgminer and labels
// its overview in Chinese. Requests without a valid session get the login page with 403, as
// LuCI answers them.
HttpResponse whatsminerLuci(const HttpRequest &request, DeviceContext &context);
