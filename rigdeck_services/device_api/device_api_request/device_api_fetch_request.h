#pragma once

#include "device_api/device_api_request/device_api_request.h"
#include "device_api/device_api_request/http_method.h"
#include "device_api/http_client/http_body.h"
#include "util/json/json.h"

#include <functional>

// One fetch as the sending path sees it, whatever its payload and result types: the request's
// context, its verb and path, and its payload turned into a body.
struct DeviceApiCall : DeviceApiRequestContext {
    HttpMethod method = HttpMethod::get;
    QString path;
    HttpBody body;

    // The verb and a blank (nothing for `none`), the client's base URL, the path:
    // "GET http://10.0.0.7/cgi-bin/stats.cgi".
    QString toString() const
    {
        const QString verb =
            method == HttpMethod::none ? QString() : httpMethodText(method) + QLatin1Char(' ');
        return verb + client.baseUrl() + path;
    }
};

// A device request that names one call: the method, the path below the client's base URL
// (the command, for the cgminer API) and the parser that turns the reply's JSON object into
// the result.
template <typename D, typename R>
struct DeviceApiFetchRequest : DeviceApiRequest<D> {
    using Parser = std::function<R(const Json &)>;

    static DeviceApiFetchRequest fromDeviceApiRequest(HttpMethod method, QString path, Parser parser,
                                                      DeviceApiRequest<D> request)
    {
        return {std::move(request), method, std::move(path), std::move(parser)};
    }

    DeviceApiCall call() const { return {*this, method, path, payloadBody(this->data)}; }

    QString toString() const { return DeviceApiCall{*this, method, path, {}}.toString(); }

    HttpMethod method = HttpMethod::get;
    QString path;
    Parser parser;
};

// The fetch request of one call: the request's context with `data` as payload.
template <typename D, typename R>
DeviceApiFetchRequest<D, R> fetchRequest(HttpMethod method, QString path,
                                         typename DeviceApiFetchRequest<D, R>::Parser parser,
                                         DeviceApiRequestContext context, D data)
{
    return DeviceApiFetchRequest<D, R>::fromDeviceApiRequest(
        method, std::move(path), std::move(parser), DeviceApiRequest<D>{std::move(context), std::move(data)});
}
