/*
 * Builds the miner records and small values that the tests share. bare() sets only what the
 * constructor takes, and full() starts from the same constructor and fills in the fields, so a
 * test can pick an empty or a filled record. Both return a fresh record by value, which the test
 * may change freely. The values of full() must agree with full_record.json, against which its
 * export is compared.
 */
#pragma once

#include "dto/kelvo/kelvo_view_config_dto.h"
#include "fixture_files.h"
#include "models/miner/miner_fields.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace test_records {

using testing_support::fixtureJson;

// inline lets several test sources include this header without a duplicate definition at link
// time.
inline DeviceIpAddress address(const char *text)
{
    return DeviceIpAddress::fromAddress(QString::fromLatin1(text));
}

inline MinerFields bare(const char *ip = "10.0.0.5", FirmwareVendorEnum type = FirmwareVendorEnum::bitmain)
{
    return MinerFields(type, address(ip), 0);
}

inline TempRangeDto range(int min, int max)
{
    // The arguments come as min, max, but designated initializers must follow the order in which
    // the struct declares its members, so max stands first.
    return {.max = max, .min = min};
}

// A Kelvo device with every field read, as the export fixture and the field table expect it.
inline MinerFields full()
{
    using namespace std::chrono;
    MinerFields m(FirmwareVendorEnum::kelvo, address("10.0.0.5"), 2);
    m.setMinerStatus(MinerStateEnum::autoTuning);
    m.mac = "AA:BB:CC:DD:EE:FF";
    m.unlocked = true;
    m.hasPics = true;
    m.model = "Antminer S19#Kelvo";
    m.modelCode = "s19";
    m.serial = "SN1";
    m.host = "rig5";
    // 3 x 86400 + 4 x 3600 + 5 x 60 + 6 = 273906 seconds.
    m.uptime = days(3) + hours(4) + minutes(5) + seconds(6);
    m.hashrate = Hashrate{95, HrMeasureEnum::tHs};
    m.instantHashrate = Hashrate{94.5, HrMeasureEnum::tHs};
    m.hashrateUnits = HrMeasureEnum::gHs;
    m.platform = "cv";
    m.firmware = FirmwareDto{.version = "1.2.3",
                             .name = "build-7",
                             .installType = "nand",
                             .created = QDateTime(QDate(2024, 2, 28), QTime(1, 2, 3, 450), Qt::UTC)};
    m.power = 3250;
    m.chipTemp = TempRangeDto::fromList({range(55, 70), range(60, 72), range(58, 71)});
    m.boardTemp = TempRangeDto::fromList({range(40, 50), range(42, 52)});
    m.cooling = CoolingDto{.fans = {{{4200, true}, {4380, true}, {0, false}}},
                           .coolingMode = CoolingModeEnum::immers,
                           .duty = 80};
    // The two pools differ in form: the first user has dots and a password, the second neither.
    m.pools = {{{"stratum+tcp://pool.example:3333", "acc.rig01.a", "x"},
                {"stratum+tcp://backup.example:443", "acc2", ""}}};
    m.hotelFee = MinerHotelFee{"stratum+tcp://fee.example:3333", "Host.fee", 1.5, true};
    m.devFeeOnline = false;
    m.devFeePercent = 2.8;
    m.chainState = {{ChainStateEnum::mining, ChainStateEnum::failure, ChainStateEnum::initializing}};
    m.minerStatusDescription = "tuning chain 2";
    m.minerPreset = "3250";
    m.currentPreset = "1500";
    m.topPreset = "4000";
    m.minPreset = "eco";
    m.findMiner = false;
    m.chainSerials = "A1, B2";
    m.chainModels = "BHB42601, BHB42601";
    m.psuModel = "APW12";
    m.psuSerial = "PSU|9";
    // The result of fromJson is dereferenced directly, so an edit must keep this text readable by
    // it. The password values and the cache token below are the ones a redacted export masks.
    m.settings = FamilyDocument::holding(*KelvoViewConfigDto::fromJson(Json::parse(R"({
        "miner": {"pools": [{"pass": "x", "url": "stratum+tcp://pool.example:3333", "user": "acc.rig01.a"}]},
        "network": {"dhcp": false, "gateway": "10.0.0.1", "hostname": "rig5", "ipaddress": "10.0.0.5",
                    "netmask": "255.255.255.0"},
        "password": {"current": "old-secret", "pw": "new-secret"},
        "regional": {"timezone": {"current": "GMT+3"}},
        "ui": {"theme": "dark"}})")));
    m.cache = Json::object_t{{"pools", Json{{"coinType", "BTC"}, {"token", "form-token"}}}};
    return m;
}

} // namespace test_records
