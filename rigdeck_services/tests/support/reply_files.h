#pragma once

// Device replies from the reply files beside a test: a scripted transport that answers each
// path or command with its file from "replies/", and a device request through it. Header-only,
// as the files are found through the test's own folder.

#include "device_api/device_api_request/device_api_request.h"
#include "fixture_files.h"
#include "scripted_transport.h"

#include <any>
#include <map>

namespace testing_support {

// Path or command -> file in "replies/"; a request without one gets no answer.
using ReplyFiles = std::map<QString, QString>;

inline std::shared_ptr<ScriptedTransport> replyingFrom(const ReplyFiles &files)
{
    ScriptedTransport::Script script;
    for (const auto &[path, file] : files)
        script[path] = {.body = fixtureBytes(QStringLiteral("replies/") + file)};
    return ScriptedTransport::create(std::move(script));
}

// A request to 10.0.0.1 through `transport`, carrying a task parameter that no command of the
// family may send.
inline DeviceApiRequest<std::any> requestThrough(const std::shared_ptr<ScriptedTransport> &transport,
                                                 DeviceApiCallback callback = {})
{
    return {{.client = transport->client(),
             .host = DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.1")),
             .callback = std::move(callback)},
            std::any(QStringLiteral("task parameter"))};
}

} // namespace testing_support
