#include "screens/common/controllers/group_files.h"

#include "exceptions/app_exception.h"
#include "models/farm/address_text.h"
#include "util/files/bounded_input.h"
#include "util/json/bounded_json.h"
#include "util/json/json_helpers.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace group_files {

namespace {

void addUnreadable(FileContent &content, Unreadable unreadable)
{
    ++content.unreadableCount;
    if (content.unreadable.size() < address_text::keptUnreadable)
        content.unreadable.append(std::move(unreadable));
}

// A group of our export, in the current or the older form.
bool isGroup(const Json &value)
{
    return value.is_object() && (value.contains("ranges") || value.contains("range"));
}

// The 1-based position of the first stored range that does not read; 0 when none is to blame.
int failingRange(const Json &group)
{
    const Json *ranges = json_helpers::find(group, "ranges");
    if (!ranges || !ranges->is_array())
        return 0;
    for (size_t i = 0; i < ranges->size(); ++i) {
        try {
            IpAddressRange::fromJson((*ranges)[i]);
        } catch (...) {
            return int(i) + 1;
        }
    }
    return 0;
}

// The group at `position` (1-based) of an export, or none when it does not read.
std::optional<Farm> readGroup(const Json &json, int position, FileContent &content)
{
    try {
        return Farm::fromJson(json);
    } catch (const ValidationException &error) {
        addUnreadable(content, {.group = position,
                                .range = failingRange(json),
                                .text = json_helpers::valueOr(json, "name", QString()),
                                .reason = error.message().value_or(QString())});
    } catch (const std::exception &) {
        // A key missing, or a value of the wrong kind: its text would mean little to a user.
        const Json *name = json_helpers::find(json, "name");
        addUnreadable(content, {.group = position,
                                .range = failingRange(json),
                                .text = name && name->is_string() ? name->get<QString>() : QString(),
                                .reason = QStringLiteral("import_dialog.not_read.damaged")});
    }
    return std::nullopt;
}

// The groups of our export; none when the JSON holds no group of it.
std::optional<FileContent> parseExport(const QByteArray &content)
{
    Json json;
    try {
        json = bounded_json::parse(content);
    } catch (const bounded_json::LimitExceeded &) {
        throw; // JSON, and more of it than any export holds
    } catch (...) {
        return std::nullopt; // no JSON
    }
    FileContent read;
    if (json.is_array()) {
        if (std::ranges::none_of(json, isGroup))
            return std::nullopt;
        int position = 0;
        for (const Json &group : json) {
            ++position;
            if (!group.is_object()) {
                addUnreadable(
                    read, {.group = position, .reason = QStringLiteral("import_dialog.not_read.damaged")});
                continue;
            }
            if (auto farm = readGroup(group, position, read))
                read.groups.append(std::move(*farm));
        }
        return read;
    }
    if (!isGroup(json))
        return std::nullopt;
    if (auto farm = readGroup(json, 1, read); farm && !farm->ranges().isEmpty())
        read.groups.append(std::move(*farm));
    return read;
}

// The file name without its last extension: "farm.a.txt" names the group "farm.a".
QString groupName(const QString &fileName)
{
    const QStringList parts = fileName.split(QLatin1Char('.'));
    return parts.size() == 1 ? fileName : parts.mid(0, parts.size() - 1).join(QLatin1Char('.'));
}

} // namespace

FileContent parseFileContent(const QByteArray &content, const QString &fileName)
{
    if (auto exported = parseExport(content))
        return std::move(*exported);
    // Not our export: the address ranges written in it. Text that is not UTF-8 is no address
    // list of ours: decoding it would guess.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(content);
    if (decoder.hasError())
        return {};
    address_text::Reading reading = address_text::read(text);
    FileContent read;
    for (const auto &piece : reading.unreadable)
        read.unreadable.append({.line = piece.line, .text = piece.text, .reason = piece.reason});
    read.unreadableCount = reading.unreadableCount;
    if (!reading.ranges.isEmpty())
        read.groups.append(Farm(groupName(fileName), std::move(reading.ranges)));
    return read;
}

FileContent readFile(const QString &path)
{
    return parseFileContent(bounded_input::readFile(path), QFileInfo(path).fileName());
}

} // namespace group_files
