/*
 * Maps each request method to the verb sent and to its display text.
 */
#include "device_api/device_api_request/http_method.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<HttpMethod, const char *>, 3> verbs{{
    {HttpMethod::none, ""},
    {HttpMethod::get, "GET"},
    {HttpMethod::post, "POST"},
}};
} // namespace

QByteArray httpMethodVerb(HttpMethod method)
{
    for (const auto &[member, verb] : verbs)
        if (member == method)
            return QByteArray(verb);
    return {};
}

QString httpMethodText(HttpMethod method)
{
    // The table holds an empty verb for none, so its display text "null" is chosen here.
    return method == HttpMethod::none ? QStringLiteral("null") : QString::fromLatin1(httpMethodVerb(method));
}
