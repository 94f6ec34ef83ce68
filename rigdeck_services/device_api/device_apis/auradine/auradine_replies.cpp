/*
 * Converts decoded Auradine records into the common fan, pool and temperature types, and writes
 * the restart and pool commands as JSON. Temperatures take two stages: rangeOf reduces one board's
 * sensors to a range, then overBoards reduces the boards' ranges to one for the device.
 */
#include "device_api/device_apis/auradine/auradine_replies.h"

#include <cmath>

namespace {

std::optional<TempRangeDto> rangeOf(const std::optional<std::vector<AuradineTemperatureEntryDto>> &sensors)
{
    if (!sensors)
        return std::nullopt;
    std::vector<int> values;
    // Unusable readings are skipped instead of failing the board. The checks also keep the cast
    // defined, since converting NaN or an oversized double to int is not. Readings of 64.9 and
    // 71.2 give 64 and 71.
    for (const AuradineTemperatureEntryDto &sensor : *sensors)
        if (sensor.temperature && std::isfinite(*sensor.temperature) && std::abs(*sensor.temperature) < 1e6)
            values.push_back(int(*sensor.temperature));
    return TempRangeDto::fromIntList(values);
}

template <typename Range>
std::optional<TempRangeDto> overBoards(const std::vector<AuradineTemperatureDto> &boards, Range range)
{
    // A board without a range stays in as an empty entry, so plates and boards keep the same
    // positions.
    std::vector<std::optional<TempRangeDto>> plates;
    for (const AuradineTemperatureDto &board : boards)
        plates.push_back(range(board));
    return TempRangeDto::fromList(plates);
}

} // namespace

std::optional<TempRangeDto> AuradineTemperatureDto::toChipTempRange() const
{
    return rangeOf(chipTemp);
}

std::optional<TempRangeDto> AuradineTemperatureDto::toBoardTempRange() const
{
    return rangeOf(boardTemp);
}

std::optional<TempRangeDto> AuradineTemperatureResponseDto::toChipTempRange() const
{
    return overBoards(entries, [](const AuradineTemperatureDto &board) { return board.toChipTempRange(); });
}

std::optional<TempRangeDto> AuradineTemperatureResponseDto::toBoardTempRange() const
{
    return overBoards(entries, [](const AuradineTemperatureDto &board) {
        // Presence of the list decides, not its content: an empty ChipTemp list still lets the
        // board range through.
        return board.chipTemp ? board.toBoardTempRange() : std::nullopt;
    });
}

std::vector<FanDto> AuradineFanResponseDto::toFanList() const
{
    std::vector<FanDto> fans;
    // Clamping in 64 bits comes before the narrowing to int: -5 becomes 0 and 3000000 becomes
    // 1000000.
    for (const AuradineFanDto &fan : entries)
        fans.push_back({.rpm = int(std::clamp<qint64>(fan.speed, 0, 1'000'000)), .isOk = true});
    return fans;
}

MinerPool AuradinePoolEntryDto::toMinerPool() const
{
    return {.url = url.value_or(QString()),
            .worker = user.value_or(QString()),
            .password = pass.value_or(QString())};
}

Json AuradineRestartCommandDto::toJson() const
{
    return Json{{"command", command}, {"parameter", parameter}};
}

AuradinePoolConfigurationChangeDto
AuradinePoolConfigurationChangeDto::fromMinerPoolList(const std::vector<MinerPool> &pools)
{
    AuradinePoolConfigurationChangeDto change;
    for (const MinerPool &pool : pools)
        change.pools.push_back(AuradinePoolChange::fromMinerPool(pool));
    return change;
}

Json AuradinePoolConfigurationChangeDto::toJson() const
{
    // Starts as an array so that an empty pool list is written as [] and not as null.
    Json list = Json::array();
    for (const AuradinePoolChange &pool : pools)
        list.push_back(Json{{"pass", pool.pass}, {"url", pool.url}, {"user", pool.user}});
    return Json{{"command", command}, {"pools", list}};
}
