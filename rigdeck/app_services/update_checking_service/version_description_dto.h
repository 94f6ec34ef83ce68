#pragma once

#include "util/json/json.h"

#include <QMap>
#include <QString>
#include <QUrl>
#include <optional>

// One entry of the maker's version document: the version users see, the build it is
// compared by, download addresses per platform and release notes per language.
struct VersionDescriptionDto {
    QString version;
    int build = 0;
    std::optional<QMap<QString, QString>> download;
    std::optional<QMap<QString, QString>> releaseNotes;

    // "version" (text) and "build" (integer) are required; "download" and "release_notes"
    // count only as objects of texts. Throws on a missing or mistyped required value.
    static VersionDescriptionDto fromJson(const Json &json);

    // The download address of this platform; only an https address counts.
    std::optional<QUrl> downloadLink() const;
    // The release notes in `language`, when there are any.
    std::optional<QString> releaseNotesFor(const QString &language) const;

    bool operator==(const VersionDescriptionDto &) const = default;
};

// The key of the running platform in the document's download addresses.
QString downloadPlatformKey();
