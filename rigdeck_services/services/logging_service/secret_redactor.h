#pragma once

#include <QString>

// Masks secrets in a log text before it is printed anywhere: the values of JSON keys, form
// fields and "name: value" pairs whose name says password, passwd, pwd, pass, token, API
// key, secret, session id, sysauth or stok, or ends in pw; the JSON key "key"; whole
// Authorization and Cookie headers; the password of a URL's user information. Device
// replies and request bodies are logged as they are, and they carry such values.
class SecretRedactor {
public:
    static QString redact(const QString &text);

    static constexpr auto mask = "***";
};
