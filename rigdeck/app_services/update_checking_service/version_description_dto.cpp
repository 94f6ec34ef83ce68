/*
 * Reads one version entry strictly where the comparison of builds depends on it and leniently
 * elsewhere. A bad version or build rejects the entry, while unusable downloads or notes only
 * leave that field absent. The lookups then give nothing where the data has no answer.
 */
#include "app_services/update_checking_service/version_description_dto.h"

#include <QSysInfo>
#include <stdexcept>

namespace {

// All or nothing: {"linux": "a", "windows": 5} gives no map, not one with only "linux".
std::optional<QMap<QString, QString>> textMap(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || !it->is_object())
        return std::nullopt;
    QMap<QString, QString> map;
    for (const auto &[name, value] : it->items()) {
        if (!value.is_string())
            return std::nullopt;
        map.insert(QString::fromStdString(name), QString::fromStdString(value.get<std::string>()));
    }
    return map;
}

} // namespace

VersionDescriptionDto VersionDescriptionDto::fromJson(const Json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("a version entry is no object");
    const Json &version = json.at("version");
    const Json &build = json.at("build");
    if (!version.is_string() || !build.is_number_integer())
        throw std::invalid_argument("a version entry needs a text version and an integer build");
    // Read wide and checked before narrowing: 3000000000 is refused instead of wrapping into a
    // wrong `int`.
    const auto number = build.get<long long>();
    if (number < 0 || number > std::numeric_limits<int>::max())
        throw std::invalid_argument("a build number out of range");
    return {QString::fromStdString(version.get<std::string>()), static_cast<int>(number),
            textMap(json, "download"), textMap(json, "release_notes")};
}

std::optional<QUrl> VersionDescriptionDto::downloadLink() const
{
    if (!download)
        return std::nullopt;
    // A platform missing from the map gives an empty text, hence an invalid URL, and so no link.
    const QUrl link(download->value(downloadPlatformKey()), QUrl::StrictMode);
    if (!link.isValid() || link.scheme() != QLatin1String("https") || link.host().isEmpty())
        return std::nullopt;
    return link;
}

std::optional<QString> VersionDescriptionDto::releaseNotesFor(const QString &language) const
{
    if (!releaseNotes || !releaseNotes->contains(language))
        return std::nullopt;
    return releaseNotes->value(language);
}

// Qt names the Windows kernel "winnt", which the document calls "windows"; other kernels keep Qt's
// name, such as "linux" or "darwin".
QString downloadPlatformKey()
{
    return QSysInfo::kernelType() == QLatin1String("winnt") ? QStringLiteral("windows")
                                                            : QSysInfo::kernelType();
}
