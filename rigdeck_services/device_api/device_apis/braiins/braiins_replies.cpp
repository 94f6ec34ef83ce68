/*
 * Converts the Braiins replies between JSON and records. A reply's fromJson lets readListReply
 * fill the one list that the member pointer names, element by element through the entry's own
 * fromJson; toJson goes the other way through `written`. The payload key stands in both directions
 * of a reply and must stay the same in each, or a written record can't be read back.
 */
#include "device_api/device_apis/braiins/braiins_replies.h"

#include "device_api/device_apis/cgminer/cgminer_reply_fields.h"

using namespace cgminer_fields;

namespace {

// Gives the JSON value itself instead of a converted number, so a whole 1200 isn't turned into
// 1200.0 when written back. Missing and null both give nothing.
std::optional<Json> numberAsSent(const Json &json, std::string_view key)
{
    // Called only for its check; the result is dropped.
    optionalReal(json, key); // a member of another kind fails the record
    const auto found = json.find(key);
    return found == json.end() || found->is_null() ? std::nullopt : std::optional(*found);
}

// Builds the JSON form shared by the three replies: the status entries of the base record, then
// the list under `key`. Empty lists are written as empty arrays, not left out.
template <typename Entry>
Json written(const CgminerResponseDto &record, const char *key, const std::vector<Entry> &list)
{
    Json status = Json::array();
    for (const auto &entry : record.status)
        status.push_back(entry.toJson());
    Json entries = Json::array();
    for (const auto &entry : list)
        entries.push_back(entry.toJson());
    return Json{{"STATUS", std::move(status)}, {key, std::move(entries)}};
}

} // namespace

BraiinsTunerStatusDto BraiinsTunerStatusDto::fromJson(const Json &json)
{
    return {.approximateChainPowerConsumption = numberAsSent(json, "ApproximateChainPowerConsumption"),
            .approximateMinerPowerConsumption = numberAsSent(json, "ApproximateMinerPowerConsumption")};
}

Json BraiinsTunerStatusDto::toJson() const
{
    return Json{{"ApproximateChainPowerConsumption", approximateChainPowerConsumption},
                {"ApproximateMinerPowerConsumption", approximateMinerPowerConsumption}};
}

BraiinsFansDto BraiinsFansDto::fromJson(const Json &json)
{
    // All four members are required, so a single fan without one of them fails the whole reply.
    return {.fan = requiredWhole(json, "FAN"),
            .id = requiredWhole(json, "ID"),
            .rpm = requiredWhole(json, "RPM"),
            .speed = requiredWhole(json, "Speed")};
}

Json BraiinsFansDto::toJson() const
{
    return Json{{"FAN", fan}, {"ID", id}, {"RPM", rpm}, {"Speed", speed}};
}

BraiinsConfigDto BraiinsConfigDto::fromJson(const Json &json)
{
    return {.os = requiredText(json, "OS")};
}

Json BraiinsConfigDto::toJson() const
{
    return Json{{"OS", os}};
}

BraiinsTunerStatusResponseDto BraiinsTunerStatusResponseDto::fromJson(const Json &reply)
{
    return readListReply(reply, "TUNERSTATUS", &BraiinsTunerStatusResponseDto::tunerStatus);
}

Json BraiinsTunerStatusResponseDto::toJson() const
{
    return written(*this, "TUNERSTATUS", tunerStatus);
}

BraiinsFansResponseDto BraiinsFansResponseDto::fromJson(const Json &reply)
{
    return readListReply(reply, "FANS", &BraiinsFansResponseDto::fans);
}

Json BraiinsFansResponseDto::toJson() const
{
    return written(*this, "FANS", fans);
}

// Takes the RPM member, not the one named Speed: an entry with RPM 3600 and Speed 80 gives 3600. A
// reply without fans gives an empty list.
std::vector<int> BraiinsFansResponseDto::toFanSpeedList() const
{
    std::vector<int> speeds;
    for (const BraiinsFansDto &entry : fans)
        speeds.push_back(static_cast<int>(entry.rpm));
    return speeds;
}

BraiinsConfigResponseDto BraiinsConfigResponseDto::fromJson(const Json &reply)
{
    return readListReply(reply, "CONFIG", &BraiinsConfigResponseDto::config);
}

Json BraiinsConfigResponseDto::toJson() const
{
    return written(*this, "CONFIG", config);
}
