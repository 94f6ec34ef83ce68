/*
 * Parses a version text with one anchored pattern and orders the results by precedence. Parsing
 * splits the pre-release at its dots and drops the build, so comparing works on stored numbers and
 * parts alone. The comparison stops at the first difference, and the header's operators rest on
 * it.
 */
#include "extensions/semantic_version.h"

#include <QRegularExpression>

namespace {

int compareNumbers(quint64 a, quint64 b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int comparePart(const QString &a, const QString &b)
{
    bool aNumeric = false;
    bool bNumeric = false;
    const quint64 aNumber = a.toULongLong(&aNumeric);
    const quint64 bNumber = b.toULongLong(&bNumeric);
    if (aNumeric && bNumeric)
        return compareNumbers(aNumber, bNumber);
    // A numeric part sorts below a text one, so "1.0.0-1" precedes "1.0.0-alpha".
    if (aNumeric != bNumeric)
        return aNumeric ? -1 : 1;
    return QString::compare(a, b, Qt::CaseSensitive);
}

} // namespace

std::optional<SemanticVersion> SemanticVersion::parse(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*))"
        R"((?:-([0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*))?(?:\+[0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*)?\z)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    SemanticVersion version;
    bool ok = true;
    for (auto [group, number] : {std::pair{1, &version._major}, {2, &version._minor}, {3, &version._patch}}) {
        // The pattern accepts digits of any length; a number too large for 64 bits makes the whole
        // parse return none.
        bool fits = false;
        *number = match.captured(group).toULongLong(&fits);
        ok = ok && fits;
    }
    if (!ok)
        return std::nullopt;
    if (match.hasCaptured(4))
        version._preRelease = match.captured(4).split(QLatin1Char('.'));
    return version;
}

int SemanticVersion::compare(const SemanticVersion &other) const
{
    for (auto [a, b] : {std::pair{_major, other._major}, {_minor, other._minor}, {_patch, other._patch}})
        if (const int order = compareNumbers(a, b))
            return order;
    // The sizes are swapped on purpose: "1.0.0-rc" against "1.0.0" compares 0 with 1 and gives -1,
    // and two releases give 0.
    if (_preRelease.isEmpty() || other._preRelease.isEmpty())
        return compareNumbers(other._preRelease.size(), _preRelease.size()); // a release comes after
    for (qsizetype i = 0; i < std::min(_preRelease.size(), other._preRelease.size()); ++i)
        if (const int order = comparePart(_preRelease[i], other._preRelease[i]))
            return order;
    // With all shared parts equal the shorter list comes first: "alpha" before "alpha.1".
    return compareNumbers(_preRelease.size(), other._preRelease.size());
}
