#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A semantic version "MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD]", ordered by precedence: the
// numbers, then a version with a pre-release below the same without one, pre-release parts
// compared one by one (numeric parts as numbers and below alphanumeric ones, alphanumeric
// parts by their characters, so "alpha10" comes before "alpha4"); the build is ignored.
class SemanticVersion {
public:
    // None for a text that is no semantic version.
    static std::optional<SemanticVersion> parse(const QString &text);

    // Negative, 0 or positive as this version comes before, with or after `other`.
    int compare(const SemanticVersion &other) const;
    bool operator<(const SemanticVersion &other) const { return compare(other) < 0; }
    bool operator>=(const SemanticVersion &other) const { return compare(other) >= 0; }

private:
    quint64 _major = 0;
    quint64 _minor = 0;
    quint64 _patch = 0;
    QStringList _preRelease;
};
