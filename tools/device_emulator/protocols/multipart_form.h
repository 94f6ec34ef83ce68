#pragma once

#include "protocols/http_message.h"

#include <QByteArray>
#include <QList>
#include <optional>

// One part of a multipart/form-data body.
struct FormPart {
    QByteArray name;
    std::optional<QByteArray> fileName;
    std::optional<QByteArray> contentType;
    QByteArray data;
};

// The parts of a request whose body is multipart/form-data, in order; none when the request
// is no such form or its body does not follow the boundary it names.
std::optional<QList<FormPart>> multipartFormParts(const HttpRequest &request);
