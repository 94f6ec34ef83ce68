#pragma once

#include "device_api/http_client/http_headers.h"
#include "models/miner/api_session.h"

#include <QString>
#include <optional>

// The login of one Kelvo device: the bearer token a password login returned, or an API key
// configured for the device. Every session the adapter makes holds exactly one of the two.
class KelvoApiSession : public ApiSession {
public:
    static KelvoApiSession fromToken(QString token)
    {
        return KelvoApiSession(std::move(token), std::nullopt);
    }
    static KelvoApiSession fromApiKey(QString apiKey)
    {
        return KelvoApiSession(std::nullopt, std::move(apiKey));
    }

    const std::optional<QString> &token() const { return _token; }
    const std::optional<QString> &apiKey() const { return _apiKey; }

    bool unlocked() const override { return _token || _apiKey; }

    // The header that proves the login: "Authorization: Bearer <token>", else
    // "x-api-key: <key>", else none.
    std::optional<QPair<QByteArray, QByteArray>> toRequestHeader() const
    {
        if (_token)
            return QPair<QByteArray, QByteArray>("Authorization", "Bearer " + _token->toUtf8());
        if (_apiKey)
            return QPair<QByteArray, QByteArray>("x-api-key", _apiKey->toUtf8());
        return std::nullopt;
    }

private:
    KelvoApiSession(std::optional<QString> token, std::optional<QString> apiKey)
        : _token(std::move(token)), _apiKey(std::move(apiKey))
    { }

    std::optional<QString> _token;
    std::optional<QString> _apiKey;
};
