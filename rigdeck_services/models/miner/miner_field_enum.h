/*
 * Names the fields of a device record and gives each one a text name and a number. The numbers
 * serve as array positions in the description and filter lookups, and the name table is walked to
 * visit every field. The enum and the table must therefore be changed together and stay in the
 * same order.
 */
#pragma once

#include "util/enum_names.h"

// The named fields of a device record that the list columns, sorting, filters, grouping,
// search and exports use. The order is that of the search text and of the CSV export;
// stored list settings write a field by its member name.
enum class MinerFieldEnum {
    // No member sets its own number, so they run from ip = 0 to coolingMode = 51. A member
    // inserted in the middle shifts all numbers after it.
    ip, mac, range, hasPics, model, serial, hashrate, instantHashrate, hashrateDelta, power,
    chipTemp, chipTempBoard1, chipTempBoard2, chipTempBoard3, chipTempBoard4,
    boardTemp, boardTempBoard1, boardTempBoard2, boardTempBoard3, boardTempBoard4,
    fanSpeed, minerPreset, currentPreset, minPreset, topPreset,
    firmware, firmwareBuildName, firmwareBuildDate, platform, installType, uptime,
    lockState, chainStatus, chainSerials, chainModels, psuModel, psuSerial, minerStatus,
    pool1url, pool1worker, pool2url, pool2worker, pool3url, pool3worker,
    hotelFeeEnabled, hotelFeeUrl, hotelFeeWorker, hotelFeePercent, defFeeOnline,
    poolAccount, poolWorker, coolingMode,
};

template <>
struct EnumNames<MinerFieldEnum> {
    using F = MinerFieldEnum;
    // The size is written by hand: a new member needs a line here and a higher count. Too many
    // lines fail to compile, but too few leave default pairs at the end, each reading as ip with a
    // null name.
    static constexpr std::array<std::pair<F, const char *>, 52> table{{
        {F::ip, "ip"}, {F::mac, "mac"}, {F::range, "range"}, {F::hasPics, "hasPics"}, {F::model, "model"},
        {F::serial, "serial"}, {F::hashrate, "hashrate"}, {F::instantHashrate, "instantHashrate"},
        {F::hashrateDelta, "hashrateDelta"}, {F::power, "power"}, {F::chipTemp, "chipTemp"},
        {F::chipTempBoard1, "chipTempBoard1"}, {F::chipTempBoard2, "chipTempBoard2"},
        {F::chipTempBoard3, "chipTempBoard3"}, {F::chipTempBoard4, "chipTempBoard4"}, {F::boardTemp, "boardTemp"},
        {F::boardTempBoard1, "boardTempBoard1"}, {F::boardTempBoard2, "boardTempBoard2"},
        {F::boardTempBoard3, "boardTempBoard3"}, {F::boardTempBoard4, "boardTempBoard4"}, {F::fanSpeed, "fanSpeed"},
        {F::minerPreset, "minerPreset"}, {F::currentPreset, "currentPreset"}, {F::minPreset, "minPreset"},
        {F::topPreset, "topPreset"}, {F::firmware, "firmware"}, {F::firmwareBuildName, "firmwareBuildName"},
        {F::firmwareBuildDate, "firmwareBuildDate"}, {F::platform, "platform"}, {F::installType, "installType"},
        {F::uptime, "uptime"}, {F::lockState, "lockState"}, {F::chainStatus, "chainStatus"},
        {F::chainSerials, "chainSerials"}, {F::chainModels, "chainModels"}, {F::psuModel, "psuModel"},
        {F::psuSerial, "psuSerial"}, {F::minerStatus, "minerStatus"}, {F::pool1url, "pool1url"},
        {F::pool1worker, "pool1worker"}, {F::pool2url, "pool2url"}, {F::pool2worker, "pool2worker"},
        {F::pool3url, "pool3url"}, {F::pool3worker, "pool3worker"}, {F::hotelFeeEnabled, "hotelFeeEnabled"},
        {F::hotelFeeUrl, "hotelFeeUrl"}, {F::hotelFeeWorker, "hotelFeeWorker"},
        {F::hotelFeePercent, "hotelFeePercent"}, {F::defFeeOnline, "defFeeOnline"},
        {F::poolAccount, "poolAccount"}, {F::poolWorker, "poolWorker"}, {F::coolingMode, "coolingMode"},
    }};
};

// Counted from the name table, not from the enum, so a member missing there would lie outside
// arrays of this size.
inline constexpr int minerFieldCount = static_cast<int>(EnumNames<MinerFieldEnum>::table.size());
