#pragma once

#include "exceptions/http_response.h"

#include <QString>
#include <exception>
#include <optional>
#include <string>

// A failure of the HTTP client: a transport error (connection, time-out, cancellation), or
// a reply the client rejected, which it then carries as `response`. `error` is the text of
// the underlying error, when there was one.
class HttpClientError : public std::exception {
public:
    HttpClientError(std::optional<HttpResponse> response, std::optional<QString> message,
                    std::optional<QString> error = std::nullopt)
        : _response(std::move(response)), _message(std::move(message)), _error(std::move(error)),
          _what(toString().toStdString())
    { }

    const std::optional<HttpResponse> &response() const { return _response; }
    const std::optional<QString> &message() const { return _message; }
    const std::optional<QString> &error() const { return _error; }

    // Whether the whole request had gone out when the exchange failed without a reply: the
    // device then took it (a device that restarts on a command drops the connection so).
    bool requestSent() const { return _requestSent; }
    HttpClientError afterSending() const
    {
        HttpClientError copy = *this;
        copy._requestSent = true;
        return copy;
    }

    // "HTTP client error: <message>", then "\nError: <underlying error>" when there is one.
    QString toString() const
    {
        QString text = QStringLiteral("HTTP client error: ") + _message.value_or(QStringLiteral("null"));
        if (_error)
            text += QStringLiteral("\nError: ") + *_error;
        return text;
    }
    const char *what() const noexcept override { return _what.c_str(); }

private:
    std::optional<HttpResponse> _response;
    std::optional<QString> _message;
    std::optional<QString> _error;
    bool _requestSent = false;
    std::string _what;
};
