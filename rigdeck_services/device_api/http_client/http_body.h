#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <variant>

// One file part of a multipart form, streamed from disk while it is sent.
struct MultipartFile {
    QString field;
    QString path;
    QString fileName;       // the name the device is told
    QByteArray contentType; // of the part
};

// A multipart/form-data body: text fields, then files.
struct MultipartForm {
    QList<QPair<QString, QString>> fields;
    QList<MultipartFile> files;

    // Field names and file names, for log lines; the values may be secrets.
    QString toString() const;
};

// What a request sends: nothing, bytes as they are, or a multipart form (whose content type
// the client sets, boundary included).
using HttpBody = std::variant<std::monostate, QByteArray, MultipartForm>;
