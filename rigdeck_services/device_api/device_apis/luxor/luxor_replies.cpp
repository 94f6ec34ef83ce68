/*
 * Decodes LuxOS replies in two layers. The response records hand their payload key and the list
 * member to fill to `readListReply`, and the entry records pick their own fields out of one list
 * element. Fields read with the `required` helpers fail the decoding when missing; temperatures
 * are optional instead.
 */
#include "device_api/device_apis/luxor/luxor_replies.h"

#include "device_api/device_apis/cgminer/cgminer_reply_fields.h"

using namespace cgminer_fields;

namespace {

// A temperature of exactly 0 °C is the firmware's word for "no sensor": no running hash
// board or chip is that cold.
std::optional<double> sensorValue(const Json &json, std::string_view key)
{
    const auto value = optionalReal(json, key);
    // A reading of 61.5 is kept, while 0 and a missing value both come out as absent.
    return value && *value != 0 ? value : std::nullopt;
}

} // namespace

LuxorPowerDto LuxorPowerDto::fromJson(const Json &json)
{
    return {.watts = requiredReal(json, "Watts")};
}

LuxorConfigDto LuxorConfigDto::fromJson(const Json &json)
{
    return {.hostname = requiredText(json, "Hostname"),
            .macAddr = requiredText(json, "MACAddr"),
            .model = requiredText(json, "Model")};
}

LuxorVersionDto LuxorVersionDto::fromJson(const Json &json)
{
    return {.api = requiredText(json, "API"),
            .compileTime = requiredText(json, "CompileTime"),
            .luxMiner = requiredText(json, "LUXminer"),
            .miner = requiredText(json, "Miner"),
            .type = requiredText(json, "Type")};
}

LuxorSessionDto LuxorSessionDto::fromJson(const Json &json)
{
    return {.sessionId = requiredText(json, "SessionID")};
}

BraiinsLuxorTempDto BraiinsLuxorTempDto::fromJson(const Json &json)
{
    // The two are judged separately: a board of 0 with a chip of 58 gives no board temperature and
    // a chip of 58.
    return {.board = sensorValue(json, "Board"), .chip = sensorValue(json, "Chip")};
}

LuxorPowerResponseDto LuxorPowerResponseDto::fromJson(const Json &reply)
{
    // The member pointer tells the helper both which record to build and which list the "POWER"
    // entries go into; key and member must therefore match.
    return readListReply(reply, "POWER", &LuxorPowerResponseDto::power);
}

LuxorConfigResponseDto LuxorConfigResponseDto::fromJson(const Json &reply)
{
    return readListReply(reply, "CONFIG", &LuxorConfigResponseDto::config);
}

LuxorVersionResponseDto LuxorVersionResponseDto::fromJson(const Json &reply)
{
    return readListReply(reply, "VERSION", &LuxorVersionResponseDto::version);
}

LuxorSessionResponseDto LuxorSessionResponseDto::fromJson(const Json &reply)
{
    return readListReply(reply, "SESSION", &LuxorSessionResponseDto::session);
}

BraiinsLuxorTempsResponseDto BraiinsLuxorTempsResponseDto::fromJson(const Json &reply)
{
    return readListReply(reply, "TEMPS", &BraiinsLuxorTempsResponseDto::temps);
}
