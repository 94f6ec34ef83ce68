#include "screens/network_groups_screen/group_files.h"

#include "util/files/bounded_input.h"
#include "util/json/bounded_json.h"

#include <QFileInfo>
#include <QStringDecoder>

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
    // Text that is not UTF-8 is no address list of ours: decoding it would guess.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(content);
    if (decoder.hasError())
        return {};
    const Farm found = Farm::parse(text);
    if (found.ranges().isEmpty())
        return {};
    return {Farm(groupName(fileName), found.ranges())};
}

QList<Farm> readFile(const QString &path)
{
    return parseFileContent(bounded_input::readFile(path), QFileInfo(path).fileName());
}

} // namespace group_files
