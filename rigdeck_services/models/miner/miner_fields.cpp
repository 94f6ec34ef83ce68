/*
 * Derives the forms in which a device record leaves the model: a detached copy, the JSON export,
 * the search text and the value of a single field. Field access goes through the field table,
 * whose description of a field makes the value, display text, CSV text or comparator from the
 * record passed to it. The export reads the members directly and masks secrets only in the
 * finished document. Copy and export both take the state from minerStatus(), so an offline device
 * is offline in each, whatever state is stored.
 */
#include "models/miner/miner_fields.h"

#include "models/miner/miner_field_descriptions.h"

#include <QStringList>
#include <array>

namespace {

// Where the export form carries device secrets: the login passwords of a Kelvo password
// change inside the settings document, and the form token of a WhatsMiner pools page that
// its adapter caches under "pools" (it authorises writes to the device).
const std::array<Json::json_pointer, 3> &secretPointers()
{
    // The leading "settings" and "cache" are keys written by toJson(); if one is renamed there and
    // not here, its secrets are no longer masked.
    static const std::array<Json::json_pointer, 3> pointers{
        Json::json_pointer("/settings/password/current"),
        Json::json_pointer("/settings/password/pw"),
        Json::json_pointer("/cache/pools/token"),
    };
    return pointers;
}

constexpr const char *secretMask = "***";

void redactSecrets(Json &json)
{
    // The check comes first because at() throws for a path that does not exist, as when the record
    // has no settings. A null stays null, so the export still tells an absent secret from a masked
    // one.
    for (const auto &pointer : secretPointers())
        if (json.contains(pointer) && !json.at(pointer).is_null())
            json.at(pointer) = secretMask;
}

} // namespace

MinerFields::MinerFields(FirmwareVendorEnum type, DeviceIpAddress ip, int range, bool rescan, bool isOffline)
    : range(range), flags(rescan, isOffline), _type(type), _ip(std::move(ip))
{ }

std::optional<MinerStateEnum> MinerFields::minerStatus() const
{
    return flags.isOffline() ? MinerStateEnum::offline : _minerStatus;
}

MinerFields MinerFields::copy() const
{
    MinerFields copy = *this;
    copy.flags = MinerFlags(flags.rescan, flags.isOffline());
    // Writes the effective state into the copy: for an offline device the copy stores `offline`
    // itself, and clearing its flag would not bring the earlier state back.
    copy._minerStatus = minerStatus();
    copy.settings.reset();
    copy.cache.reset();
    return copy;
}

Json MinerFields::toJson(ExportSecrets secrets) const
{
    std::optional<qint64> uptimeMicroseconds;
    if (uptime)
        uptimeMicroseconds = uptime->count();
    // Each entry must stay a pair that begins with a string, or the library would build an array
    // instead of an object.
    Json json{
        {"type", _type},
        {"ip", _ip},
        {"range", range},
        {"minerStatus", minerStatus()},
        {"mac", mac},
        {"unlocked", unlocked},
        {"hasPics", hasPics},
        {"model", model},
        {"modelCode", modelCode},
        {"serial", serial},
        {"host", host},
        {"uptime", uptimeMicroseconds},
        {"hashrate", hashrate},
        {"instantHashrate", instantHashrate},
        {"hashrateUnits", hashrateUnits},
        {"platform", platform},
        {"firmware", firmware},
        {"power", power},
        {"chipTemp", chipTemp},
        {"boardTemp", boardTemp},
        {"cooling", cooling},
        {"pools", pools},
        {"hotelFee", hotelFee},
        {"devFeeOnline", devFeeOnline},
        {"devFeePercent", devFeePercent},
        {"chainState", chainState},
        {"minerStatusDescription", minerStatusDescription},
        {"minerPreset", minerPreset},
        {"currentPreset", currentPreset},
        {"topPreset", topPreset},
        {"minPreset", minPreset},
        {"findMiner", findMiner},
        {"chainSerials", chainSerials},
        {"chainModels", chainModels},
        {"psuModel", psuModel},
        {"psuSerial", psuSerial},
        {"settings", settings},
        {"cache", cache},
    };
    if (secrets == ExportSecrets::redacted)
        redactSecrets(json);
    return json;
}

QString MinerFields::toString() const
{
    QStringList texts;
    for (const auto &[field, name] : EnumNames<MinerFieldEnum>::table) {
        const QString text = getFieldDisplayValue(field);
        // A field without a value still adds an empty piece, so each field keeps its position:
        // "a", "--", "c" become "a||c".
        texts << (text == MinerFieldDescription::noValueText ? QString() : text);
    }
    return texts.join(QLatin1Char('|'));
}

MinerFieldValue MinerFields::getFieldValue(MinerFieldEnum field) const
{
    return MinerFieldDescriptions::describe(field).value(*this);
}

QString MinerFields::getFieldDisplayValue(MinerFieldEnum field) const
{
    return MinerFieldDescriptions::describe(field).displayValue(*this);
}

QString MinerFields::getCsvDisplayValue(MinerFieldEnum field) const
{
    return MinerFieldDescriptions::describe(field).csvValue(*this);
}

const MinerFieldDescription::Comparator &MinerFields::getFieldComparator(MinerFieldEnum field)
{
    return MinerFieldDescriptions::describe(field).comparator();
}
