#pragma once

#include "exceptions/app_exception.h"
#include "exceptions/http_response.h"

#include <exception>

// An HTTP client failure turned into an application error. Conversions are logged at trace
// level only: the device request that failed reports it at its own level.
class ApiException : public AppException {
public:
    // An ApiException is passed on unchanged; a client error becomes its response's error or
    // its message; a reply over the JSON limits keeps its message; anything else is "Unknown
    // error" with the original text as inner error. Never throws.
    static ApiException fromError(const std::exception_ptr &error);

    // A reply the caller treats as a failure: the JSON "err" entry when the reply says it is
    // JSON, else the status code with the body (or the status message for a body without text):
    // of a web page only its text, without markup; of any text at most 200 characters.
    // "Unauthorized - " in front for 401 and 403. The body as received is the inner error.
    static ApiException fromResponse(const HttpResponse &response);

    // A device that answered with an error of its own: its message, and the part of the reply
    // that carried it as inner error.
    static ApiException fromDeviceMessage(QString message, QString innerError)
    {
        return ApiException(std::move(message), std::move(innerError));
    }

private:
    ApiException(std::optional<QString> message, std::optional<QString> innerError,
                 std::optional<QStringList> messageParams = std::nullopt)
        : AppException(std::move(message), {.innerError = std::move(innerError),
                                            .messageParams = std::move(messageParams),
                                            .suppressLogging = true})
    { }
};

// Whether the request ended at one of its time-outs (the transport's "… timeout reached."):
// a device that did not answer in time is not one that refused a login.
bool isTimeoutError(const AppException &error);
