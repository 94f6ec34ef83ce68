#pragma once

#include "protocols/http_message.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

// What the web interfaces of the families share: form posts, session cookies and pages that
// show device values.
namespace web_forms {

// The fields of an application/x-www-form-urlencoded body, percent-decoded; a later field of a
// name replaces an earlier one.
QHash<QString, QString> urlEncodedFields(const QByteArray &body);

// The value of the cookie `name` that the request sends back, as it was set.
std::optional<QByteArray> requestCookie(const HttpRequest &request, const QByteArray &name);

// A new random session or token value: 32 hexadecimal digits.
QByteArray randomHex();

// Text as it may stand in an HTML attribute or element: & < > " ' as numeric references.
QByteArray htmlEscaped(const QString &text);

} // namespace web_forms
