#pragma once

#include "dto/miner/common/chain_state_enum.h"
#include "dto/miner/common/cooling_dto.h"
#include "dto/miner/common/firmware_dto.h"
#include "dto/miner/common/miner_hotel_fee.h"
#include "dto/miner/common/miner_pool.h"
#include "dto/miner/common/miner_state_enum.h"
#include "dto/miner/common/temp_range_dto.h"
#include "models/common/firmware_vendor_enum.h"
#include "models/hashrate/hashrate.h"
#include "models/miner/family_document.h"
#include "models/miner/miner_field_description.h"
#include "models/miner/miner_field_enum.h"
#include "models/miner/miner_field_value.h"
#include "models/miner/miner_flags.h"
#include "runtime/device_ip_address.h"
#include "util/json/json.h"

#include <QString>
#include <chrono>
#include <optional>
#include <vector>

// How the JSON export treats the device secrets that a record may carry (the login password
// in a Kelvo settings document, a session's form token in the adapter cache). Pool passwords
// are no device secrets: miners read them as worker options, so they are always written.
enum class ExportSecrets { inClear, redacted };

// Everything known about one device, whatever its vendor: where it is, its family, whether it
// is logged in and reachable, and the values last read from it. Adapters assign the fields
// directly after each read, on the main thread; worker threads get detached copies (copy()).
class MinerFields {
public:
    MinerFields(FirmwareVendorEnum type, DeviceIpAddress ip, int range, bool rescan = false,
                bool isOffline = false);

    FirmwareVendorEnum type() const { return _type; }
    const DeviceIpAddress &ip() const { return _ip; }

    // The stored state, except `offline` while the offline flag is set.
    std::optional<MinerStateEnum> minerStatus() const;
    void setMinerStatus(std::optional<MinerStateEnum> status) { _minerStatus = status; }

    // A detached copy for worker threads and totals: every value read from the device, the
    // state as the status rule reads it, the two flags with a fresh counter; without the
    // settings document and the cache.
    MinerFields copy() const;

    // The export form: every key always present (absent values as null), the flags left out.
    Json toJson(ExportSecrets secrets) const;

    // The display text of every field in field order, joined by "|", with "--" left empty;
    // what the list's search looks into.
    QString toString() const;

    // Field access through the field table.
    MinerFieldValue getFieldValue(MinerFieldEnum field) const;
    // The value as T, absent when the field has none; a value of another type throws
    // std::invalid_argument.
    template <typename T>
    std::optional<T> getTypedFieldValue(MinerFieldEnum field) const
    {
        MinerFieldValue value = getFieldValue(field);
        if (!hasValue(value))
            return std::nullopt;
        if (T *typed = std::get_if<T>(&value))
            return std::move(*typed);
        throw std::invalid_argument(std::string("field of another type: ") + enumName(field));
    }
    QString getFieldDisplayValue(MinerFieldEnum field) const;
    QString getCsvDisplayValue(MinerFieldEnum field) const;
    static const MinerFieldDescription::Comparator &getFieldComparator(MinerFieldEnum field);

    // Index of the network group's range in which the address was found.
    int range = 0;
    MinerFlags flags;
    std::optional<QString> mac;
    // Whether the repository holds a logged-in session for the device.
    bool unlocked = false;
    // The factory-information flag the Kelvo firmware reports.
    std::optional<bool> hasPics;
    // The model name, then "#" and a tag per firmware flavour ("Antminer S19#Stock").
    std::optional<QString> model;
    std::optional<QString> modelCode;
    std::optional<QString> serial;
    std::optional<QString> host;
    std::optional<std::chrono::microseconds> uptime;
    // Average and current hash rates, normalised by the adapters.
    std::optional<Hashrate> hashrate;
    std::optional<Hashrate> instantHashrate;
    // The unit of the bare hash-rate numbers the device reports (giga units when absent).
    std::optional<HrMeasureEnum> hashrateUnits;
    // Control-board platform ("cv" for CVITEK boards).
    std::optional<QString> platform;
    std::optional<FirmwareDto> firmware;
    // Watts.
    std::optional<int> power;
    std::optional<TempRangeDto> chipTemp;
    std::optional<TempRangeDto> boardTemp;
    std::optional<CoolingDto> cooling;
    // The pool slots in slot order.
    std::optional<std::vector<MinerPool>> pools;
    std::optional<MinerHotelFee> hotelFee;
    std::optional<bool> devFeeOnline;
    std::optional<double> devFeePercent;
    // One state per hash chain, in chain order.
    std::optional<std::vector<ChainStateEnum>> chainState;
    std::optional<QString> minerStatusDescription;
    std::optional<QString> minerPreset;
    std::optional<QString> currentPreset;
    std::optional<QString> topPreset;
    std::optional<QString> minPreset;
    // Whether the device's locate signal is on.
    std::optional<bool> findMiner;
    // Hash-board serials and models, joined by ", ".
    std::optional<QString> chainSerials;
    std::optional<QString> chainModels;
    std::optional<QString> psuModel;
    std::optional<QString> psuSerial;
    // The settings document the device's firmware gave last, kept for cloning and export; its
    // family's adapter sets it and reads it back, and record copies share it.
    FamilyDocument settings;
    // Adapter-private data kept between tasks (a device's current configuration, a form
    // token), in insertion order.
    std::optional<Json::object_t> cache;

private:
    FirmwareVendorEnum _type;
    DeviceIpAddress _ip;
    std::optional<MinerStateEnum> _minerStatus;
};
