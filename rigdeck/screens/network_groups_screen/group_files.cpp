#include "screens/network_groups_screen/group_files.h"

#include "services/logging_service/logging_service.h"
#include "util/files/bounded_input.h"
#include "util/json/bounded_json.h"

#include <QFileInfo>

namespace group_files {

namespace {

QList<Farm> parseExport(const QByteArray &content)
{
    const Json json = bounded_json::parse(content);
    QList<Farm> farms;
    if (json.is_array()) {
        for (const Json &group : json) {
            if (!group.is_object())
                throw std::invalid_argument("a group must be an object");
            farms.append(Farm::fromJson(group));
        }
        return farms;
    }
    if (!json.is_object())
        throw std::invalid_argument("groups must be an object or a list");
    Farm farm = Farm::fromJson(json);
    if (!farm.ranges().isEmpty())
        farms.append(std::move(farm));
    return farms;
}

// The file name without its last extension: "farm.a.txt" names the group "farm.a".
QString groupName(const QString &fileName)
{
    const QStringList parts = fileName.split(QLatin1Char('.'));
    return parts.size() == 1 ? fileName : parts.mid(0, parts.size() - 1).join(QLatin1Char('.'));
}

} // namespace

QList<Farm> parseFileContent(const QByteArray &content, const QString &fileName)
{
    try {
        return parseExport(content);
    } catch (const bounded_json::LimitExceeded &) {
        throw; // JSON, and more of it than any export holds
    } catch (...) {
        // Not our export: the address ranges written in it.
    }
    const Farm found = Farm::parse(QString::fromUtf8(content));
    if (found.ranges().isEmpty())
        return {};
    return {Farm(groupName(fileName), found.ranges())};
}

QList<Farm> readFiles(const QStringList &paths)
{
    QList<Farm> farms;
    for (const QString &path : paths) {
        try {
            farms.append(parseFileContent(bounded_input::readFile(path), QFileInfo(path).fileName()));
        } catch (...) {
            // An unreadable file gives no group; the logs say why.
            LoggingService::logger(LoggerNamesEnum::ui)
                .w(QStringLiteral("Importing groups from %1 failed.").arg(path),
                   {.error = LogText::ofError(std::current_exception())});
        }
    }
    return farms;
}

} // namespace group_files
