#pragma once

#include "device_api/http_client/http_headers.h"
#include "models/miner/api_session.h"

#include <QByteArray>
#include <QString>

// The login of one Auradine device: the token of its login reply and the session cookie the
// reply set, both sent with every later request. Only a successful login makes one.
class AuradineApiSession : public ApiSession {
public:
    AuradineApiSession(QString token, QByteArray cookie)
        : _token(std::move(token)), _cookie(std::move(cookie))
    { }

    const QString &token() const { return _token; }
    // The cookie's name=value pair, without the attributes the reply gave it.
    const QByteArray &cookie() const { return _cookie; }
    bool unlocked() const override { return true; }

    // "Token", then "Cookie".
    HttpHeaders toRequestHeaders() const { return {{"Token", _token.toUtf8()}, {"Cookie", _cookie}}; }

private:
    QString _token;
    QByteArray _cookie;
};
