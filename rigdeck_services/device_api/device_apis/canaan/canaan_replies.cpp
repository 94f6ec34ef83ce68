/*
 * Cuts JSON out of the pages of Avalon firmware and reads it into records. jsonFromCallback does
 * the cutting for all pages and answers anything unreadable with an empty object, leaving it to
 * the records to reject missing keys. The log page needs a second pass, because its text holds two
 * further JSON replies that must be repaired before they parse. Two tables of member pointers
 * drive the configuration, one for its JSON keys and one for its pool slots; a new key or slot
 * must be entered there.
 */
#include "device_api/device_apis/canaan/canaan_replies.h"

#include "device_api/device_apis/cgminer/cgminer_reply_fields.h"
#include "util/compiled_expression.h"
#include "util/json/bounded_json.h"

#include <QRegularExpression>
#include <array>

using namespace cgminer_fields;

namespace {

// The members of the configuration, in the order of the page and of the post.
constexpr std::array<std::pair<const char *, QString AvalonCgConfigDto::*>, 10> configKeys{{
    {"pool1", &AvalonCgConfigDto::pool1},
    {"worker1", &AvalonCgConfigDto::worker1},
    {"passwd1", &AvalonCgConfigDto::passwd1},
    {"pool2", &AvalonCgConfigDto::pool2},
    {"worker2", &AvalonCgConfigDto::worker2},
    {"passwd2", &AvalonCgConfigDto::passwd2},
    {"pool3", &AvalonCgConfigDto::pool3},
    {"worker3", &AvalonCgConfigDto::worker3},
    {"passwd3", &AvalonCgConfigDto::passwd3},
    {"mode", &AvalonCgConfigDto::mode},
}};

// The slots of the configuration: URL, worker and password members of pools 1 to 3.
constexpr std::array<std::array<QString AvalonCgConfigDto::*, 3>, 3> poolMembers{{
    {&AvalonCgConfigDto::pool1, &AvalonCgConfigDto::worker1, &AvalonCgConfigDto::passwd1},
    {&AvalonCgConfigDto::pool2, &AvalonCgConfigDto::worker2, &AvalonCgConfigDto::passwd2},
    {&AvalonCgConfigDto::pool3, &AvalonCgConfigDto::worker3, &AvalonCgConfigDto::passwd3},
}};

// A part of the log, closed, decoded and read; absent when any of it fails.
template <typename Record>
std::optional<Record> logPart(const QString &part)
{
    // The log leaves each reply open, so {"SUMMARY":[{…} becomes {"SUMMARY":[{…}]} here.
    const QByteArray text = (part + QStringLiteral("]}")).toUtf8();
    const std::optional<Json> json = bounded_json::parseIfValid(text);
    if (!json || !json->is_object())
        return std::nullopt;
    // A record that rejects its JSON makes only this part absent; the other part of the log is
    // still read.
    try {
        return Record::fromJson(*json);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

AvalonCgConfigDto AvalonCgConfigDto::fromJson(const Json &json)
{
    AvalonCgConfigDto config;
    for (const auto &[key, member] : configKeys)
        config.*member = requiredText(json, key);
    return config;
}

Json AvalonCgConfigDto::toJson() const
{
    Json json = Json::object();
    for (const auto &[key, member] : configKeys)
        json[key] = this->*member;
    return json;
}

// Gives three pools in every case; an unused slot appears as a pool with empty texts.
std::vector<MinerPool> AvalonCgConfigDto::pools() const
{
    std::vector<MinerPool> pools;
    for (const auto &[url, worker, password] : poolMembers)
        pools.push_back({.url = this->*url, .worker = this->*worker, .password = this->*password});
    return pools;
}

AvalonCgConfigDto AvalonCgConfigDto::fromMinerPoolsList(const QString &mode,
                                                        const std::vector<MinerPool> &pools)
{
    AvalonCgConfigDto config{.mode = mode};
    // Stops at the shorter of the two lists. With two pools the third slot keeps its empty texts,
    // which clears it on the device's form; a fourth pool is ignored.
    for (std::size_t slot = 0; slot < poolMembers.size() && slot < pools.size(); ++slot) {
        const auto &[url, worker, password] = poolMembers[slot];
        config.*url = pools[slot].url;
        config.*worker = pools[slot].worker;
        config.*password = pools[slot].password;
    }
    return config;
}

AvalonMinerInfoDto AvalonMinerInfoDto::fromJson(const Json &json)
{
    return {.version = requiredText(json, "version"),
            .hwtype = requiredText(json, "hwtype"),
            .mac = optionalText(json, "mac")};
}

namespace canaan_pages {

Json jsonFromCallback(const QString &page, const QString &callback)
{
    // The name is escaped so that it matches literally. The match is greedy and runs to the last
    // "})" of the line, so nested objects stay whole.
    const QRegularExpression call =
        compiledExpression(QRegularExpression::escape(callback) + QStringLiteral(R"re(\(({.*})\))re"));
    static const QRegularExpression trailingComma(QStringLiteral(", *}"));
    const QRegularExpressionMatch match = call.match(page);
    if (!match.hasMatch())
        return Json::object();
    // From minerinfoCallback({"version":"1", }); the capture is {"version":"1", }, which strict
    // JSON refuses, and this makes it {"version":"1"}.
    const QByteArray object = match.captured(1).replace(trailingComma, QStringLiteral("}")).toUtf8();
    std::optional<Json> json = bounded_json::parseIfValid(object);
    return json && json->is_object() ? std::move(*json) : Json::object();
}

CgLog cgLogFromPage(const QString &page)
{
    const Json object = jsonFromCallback(page, QStringLiteral("CgLogCallback"));
    const auto log = object.find("cglog");
    // A missing "cglog" becomes the text null, which with the closing "]}" added is no JSON, so
    // both parts end up absent. A value that is no text is read in its written form.
    const QString text = log == object.end() ? QStringLiteral("null")
                         : log->is_string()  ? QString::fromStdString(log->get<std::string>())
                                             : QString::fromStdString(log->dump());
    // Works on a copy, as `replace` changes the string in place. {'SUMMARY':[{…}<br>{'STATS':[{…}
    // gives two parts with double quotes.
    const QStringList parts =
        QString(text).replace(QLatin1Char('\''), QLatin1Char('"')).split(QStringLiteral("<br>"));
    // Splitting gives at least one part, even for empty text, so only the second needs a check.
    // Further parts are ignored.
    return {.summary = logPart<CgminerSummaryDto>(parts.at(0)),
            .stats = parts.size() > 1 ? logPart<CgminerStatsDto>(parts.at(1)) : std::nullopt};
}

bool isLoginPage(const QString &page)
{
    // Both marks must be present, so a page that merely mentions login.cgi isn't taken for the
    // login form.
    return page.contains(QLatin1String("login.cgi")) && page.contains(QLatin1String("name=\"passwd\""));
}

} // namespace canaan_pages
