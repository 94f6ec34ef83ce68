/*
 * Checks how the JSON of Kelvo devices becomes typed records and how records are written back. A
 * table covers the reading rules: each row names a record, and readers() turns that name into a
 * readAndWrite function for its type, so one loop can run rows of different types. Recorded
 * replies then go through roundTrips, which reads, writes and reads again, and chosen values are
 * checked. The remaining tests cover equality, printing, enumerated texts and the bodies that
 * change settings. Expected texts are compared byte for byte, so reordering the keys of a record
 * or changing how it writes numbers breaks rows here.
 */
#include "dto/kelvo/kelvo_autotune_preset_dto_dto.h"
#include "dto/kelvo/kelvo_factory_info_reply_dto.h"
#include "dto/kelvo/kelvo_info_json_dto.h"
#include "dto/kelvo/kelvo_input_config_dto.h"
#include "dto/kelvo/kelvo_input_network_conf_file_dto.h"
#include "dto/kelvo/kelvo_metrics_reply_dto.h"
#include "dto/kelvo/kelvo_perf_summary_dto.h"
#include "dto/kelvo/kelvo_save_config_result_dto.h"
#include "dto/kelvo/kelvo_status_pane_dto.h"
#include "dto/kelvo/kelvo_summary_dto.h"
#include "dto/kelvo/kelvo_view_config_dto.h"
#include "fixture_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// A recorded reply of tests/vendor_kelvo/replies.
Json reply(const char *name)
{
    return testing_support::fixtureJson<Json>(QStringLiteral("replies/") + QLatin1String(name));
}

// What reading `input` as the record gives, written back compactly: "no record", "fails: "
// and the error, or the record's JSON form.
using Reader = std::function<std::string(const Json &)>;

// Folds the three outcomes of fromJson into one text, so that a row needs a single expected
// column: an empty optional for input that is not an object, a DecodeError for an object that
// breaks a rule, and otherwise a record. Another kind of exception is not caught and fails the
// test that called it.
template <typename T>
std::string readAndWrite(const Json &input)
{
    try {
        const auto record = T::fromJson(input);
        // dump() without an indent writes no blanks, and the keys come in the order the record
        // writes them, not sorted: the status rows have find_miner after restart_required. New
        // expected texts must follow the order of the record.
        return record ? record->toJson().dump() : "no record";
    } catch (const wire_record::DecodeError &error) {
        // The error text starts with the record and key, as in "KelvoTempRangeDto.max: missing".
        // For nested data it names the inner record: a fan without rpm inside a cooling object is
        // reported as KelvoFanDto.rpm.
        return std::string("fails: ") + error.what();
    }
}

// Maps the short names in the first column of the rows to the reader of each type. A row for a
// type not listed here makes at() throw std::out_of_range, so add the type here before its first
// row. The table is built on the first call and then shared.
const std::map<std::string, Reader> &readers()
{
    static const std::map<std::string, Reader> table{
        {"summary", readAndWrite<KelvoSummaryDto>},
        {"stats", readAndWrite<KelvoAntmMinerStatsDto>},
        {"chain", readAndWrite<KelvoAntmChainDto>},
        {"pool", readAndWrite<KelvoPoolStatsDto>},
        {"fan", readAndWrite<KelvoFanDto>},
        {"cooling", readAndWrite<KelvoCoolingDto>},
        {"range", readAndWrite<KelvoTempRangeDto>},
        {"minerStatus", readAndWrite<KelvoMinerStatusDto>},
        {"status", readAndWrite<KelvoStatusPaneDto>},
        {"perf", readAndWrite<KelvoPerfSummaryDto>},
        {"switcher", readAndWrite<KelvoPresetSwitcherRawDto>},
        {"metrics", readAndWrite<KelvoMetricsReplyDto>},
        {"point", readAndWrite<KelvoTimeRecordMetricsDataDataDto>},
        {"preset", readAndWrite<KelvoAutotunePresetDtoDto>},
        {"chainResult", readAndWrite<KelvoAutotuneChainDto>},
        {"settings", readAndWrite<KelvoViewConfigDto>},
        {"ui", readAndWrite<KelvoUiSettingsDto>},
        {"consts", readAndWrite<KelvoConstsDto>},
        {"overclockSettings", readAndWrite<KelvoOverclockSettingsRawDto>},
        {"advanced", readAndWrite<KelvoAdvancedSettingsRawDto>},
        {"network", readAndWrite<KelvoNetworkConfFileDto>},
        {"saveResult", readAndWrite<KelvoSaveConfigResultDto>},
        {"info", readAndWrite<KelvoInfoJsonDto>},
        {"networkStatus", readAndWrite<KelvoNetworkStatusDto>},
        {"factory", readAndWrite<KelvoFactoryInfoReplyDto>},
        {"board", readAndWrite<KelvoFactoryInfoChainDto>},
    };
    return table;
}

// One row of the reading rules. Required and optional fields treat the same bad value differently,
// so many rules need a row for each: 70.0 for the required max of a range fails the record, while
// 70.0 for the optional max_rpm of a fan reads as none and is written as null. Keys the record
// does not know are dropped without an error.
struct DecodeCase {
    const char *record;
    // Kept as JSON text and parsed only in the loop, so that a row can show differences of kind,
    // such as 70, 70.0 and "70", exactly as a device would send them.
    const char *input;
    // The written form, "no record", or the start of the failure ("fails: Record.key").
    const char *expected;
};

// Kinds, presences, enumerated texts and byte-exact writing, one row a rule.
const DecodeCase
    decodeCases[] =
        {
            // Anything but an object is no record; an empty object reads where nothing is required.
            {"summary", R"("text")", "no record"},
            {"summary", "5", "no record"},
            {"summary", "null", "no record"},
            {"summary", "{}", R"({"miner":null})"},
            {"summary", R"({"miner":[1]})", R"({"miner":null})"},
            {"range", "{}", "fails: KelvoTempRangeDto.max: missing"},
            // Integers are integers: 70.0 and "70" are none; numbers take integers.
            {"range", R"({"max":70.0,"min":1})", "fails: KelvoTempRangeDto.max: of another kind"},
            {"range", R"({"max":"70","min":1})", "fails: KelvoTempRangeDto.max"},
            {"range", R"({"max":null,"min":1})", "fails: KelvoTempRangeDto.max: missing"},
            {"range", R"({"min":1,"max":70,"extra":true})", R"({"max":70,"min":1})"},
            {"fan", R"({"id":1,"rpm":3,"max_rpm":70.0,"status":"OK"})",
             R"({"id":1,"max_rpm":null,"rpm":3,"status":null})"},
            {"fan", R"({"id":1,"rpm":3,"status":"lost"})",
             R"({"id":1,"max_rpm":null,"rpm":3,"status":"lost"})"},
            // Number from text: numbers as they are, texts parsed, anything else fails.
            {"minerStatus", R"({"miner_state":"mining","miner_state_time":" 3600 "})",
             R"({"description":null,"miner_state":"mining","miner_state_time":3600})"},
            {"minerStatus", R"({"miner_state":"mining","miner_state_time":"3600.5"})",
             R"({"description":null,"miner_state":"mining","miner_state_time":3600.5})"},
            {"minerStatus", R"({"miner_state":"mining","miner_state_time":7})",
             R"({"description":null,"miner_state":"mining","miner_state_time":7})"},
            {"minerStatus", R"({"miner_state":"mining","miner_state_time":null})",
             "fails: KelvoMinerStatusDto.miner_state_time"},
            {"minerStatus", R"({"miner_state":"mining"})", "fails: KelvoMinerStatusDto.miner_state_time"},
            {"minerStatus", R"({"miner_state":"mining","miner_state_time":"soon"})",
             "fails: KelvoMinerStatusDto.miner_state_time"},
            // Enumerated texts are case-sensitive; required ones fail, optional ones read as none.
            {"minerStatus", R"({"miner_state":"Mining","miner_state_time":1})",
             "fails: KelvoMinerStatusDto.miner_state"},
            {"status",
             R"({"miner_state":"auto_tuning","miner_state_time":1,"reboot_required":false,"restart_required":false,"find_miner":false,"unlocked":true})",
             "fails: KelvoStatusPaneDto.miner_state"},
            {"status",
             R"({"miner_state":"auto-tuning","miner_state_time":1,"reboot_required":false,"restart_required":false,"find_miner":true,"unlocked":true,"warranty":null})",
             R"({"description":null,"miner_state":"auto-tuning","miner_state_time":1,"reboot_required":false,"restart_required":false,"find_miner":true,"unlock_timeout":null,"unlocked":true,"warranty":null})"},
            {"status",
             R"({"miner_state":"stopped","miner_state_time":1,"reboot_required":false,"restart_required":false,"unlocked":true})",
             "fails: KelvoStatusPaneDto.find_miner"},
            {"pool",
             R"({"accepted":1,"asic_boost":false,"diff":"1K","diffa":1,"id":0,"ls_diff":2,"ls_time":"t","pool_type":"userpool","rejected":0,"stale":0,"status":"active","url":"u","user":"w"})",
             R"({"accepted":1,"asic_boost":false,"diff":"1K","diffa":1.0,"id":0,"ls_diff":2.0,"ls_time":"t","ping":null,"pool_type":null,"rejected":0,"stale":0,"status":"active","url":"u","user":"w"})"},
            {"pool",
             R"({"accepted":1,"asic_boost":false,"diff":"1K","diffa":1,"id":0,"ls_diff":2,"ls_time":"t","rejected":0,"stale":0,"status":"Active","url":"u","user":"w"})",
             "fails: KelvoPoolStatsDto.status"},
            // Lists: absent, null, an object or a text are empty; non-objects are skipped; one failing
            // object fails the record that holds it.
            {"cooling", R"({"fans":null})", R"({"fan_duty":null,"fan_num":null,"fans":[],"settings":null})"},
            {"cooling", R"({"fans":{"id":1}})",
             R"({"fan_duty":null,"fan_num":null,"fans":[],"settings":null})"},
            {"cooling", R"({"fans":[{"id":1,"rpm":2},"x",{"id":3,"rpm":4}]})",
             R"({"fan_duty":null,"fan_num":null,"fans":[{"id":1,"max_rpm":null,"rpm":2,"status":null},{"id":3,"max_rpm":null,"rpm":4,"status":null}],"settings":null})"},
            {"cooling", R"({"fans":[{"id":1}]})", "fails: KelvoFanDto.rpm"},
            // An optional record that is an object must read; one that is not is none.
            {"cooling", R"({"settings":{"mode":{"name":"immers","param":5}}})",
             R"({"fan_duty":null,"fan_num":null,"fans":[],"settings":{"mode":{"name":"immers"}}})"},
            {"cooling", R"({"settings":{"mode":{"name":"Auto"}}})",
             "fails: KelvoFanSettingsOneOfModeDto.name"},
            {"cooling", R"({"settings":"auto"})",
             R"({"fan_duty":null,"fan_num":null,"fans":[],"settings":null})"},
            {"chain",
             R"({"chip_statuses":{"grey":1,"orange":0,"red":0},"chip_temp":{"max":2,"min":1},"frequency":5,"hashrate_ideal":1,"hashrate_rt":1,"hw_errors":0,"id":1,"status":{"state":"disconnected"},"voltage":1})",
             R"({"chip_statuses":{"grey":1,"orange":0,"red":0},"chip_temp":{"max":2,"min":1},"frequency":5.0,"hashrate_ideal":1.0,"hashrate_percentage":null,"hashrate_rt":1.0,"hr_error":null,"hw_errors":0,"id":1,"inlet_water_temp":null,"outlet_water_temp":null,"pcb_temp":null,"power_consumption":null,"status":{"description":null,"state":"disconnected"},"voltage":1})"},
            // Performance summary and switcher.
            {"perf", R"({"preset_switcher":{}})",
             R"({"current_preset":null,"preset_switcher":{"autochange_top_preset":null,"check_time":null,"decrease_temp":null,"enabled":null,"ignore_fan_speed":null,"min_preset":null,"rise_temp":null,"top_preset":null}})"},
            {"perf", R"({"current_preset":"3250"})", "fails: KelvoPerfSummaryDto.preset_switcher"},
            {"perf",
             R"({"current_preset":{"name":"a","pretty":"A","modded_psu_required":false,"status":"done"},"preset_switcher":{}})",
             "fails: KelvoCurrentPresetDto.status"},
            {"switcher", R"({"enabled":"yes","check_time":1.5,"top_preset":"4000"})",
             R"({"autochange_top_preset":null,"check_time":null,"decrease_temp":null,"enabled":null,"ignore_fan_speed":null,"min_preset":null,"rise_temp":null,"top_preset":"4000"})"},
            // Metrics, presets and their tuning results.
            {"metrics", R"({"timezone":"GMT"})", R"({"annotations":[],"metrics":[],"timezone":"GMT"})"},
            {"metrics", R"({"timezone":"GMT+0"})", "fails: KelvoMetricsReplyDto.timezone"},
            {"metrics", R"({"timezone":"GMT+3:30"})", "fails: KelvoMetricsReplyDto.timezone"},
            {"metrics", R"({"timezone":"GMT","annotations":[{"time":1,"data":{"type":"disable_chain"}}]})",
             R"({"annotations":[{"data":{"chain_id":null,"type":"disable_chain"},"time":1}],"metrics":[],"timezone":"GMT"})"},
            {"metrics", R"({"timezone":"GMT","annotations":[{"time":1,"data":{"type":"explode"}}]})",
             "fails: KelvoTimeRecordMetricAnnotationDataDto.type"},
            {"metrics", R"({"timezone":"GMT","metrics":[{"time":1}]})",
             "fails: KelvoTimeRecordMetricsDataDto.data"},
            {"point", R"({"chip_max_temp":60,"hashrate":100,"pcb_max_temp":50})",
             R"({"chip_max_temp":60,"fan_duty":null,"hashrate":100.0,"pcb_max_temp":50,"power_consumption":null})"},
            {"point", R"({"chip_max_temp":60.5,"hashrate":100,"pcb_max_temp":50})",
             "fails: KelvoTimeRecordMetricsDataDataDto.chip_max_temp"},
            {"preset",
             R"({"modded_psu_required":false,"name":"a","pretty":"A","status":"tuned","tune_settings":7})",
             R"({"modded_psu_required":false,"name":"a","pretty":"A","status":"tuned","tune_settings":null})"},
            {"preset",
             R"({"modded_psu_required":false,"name":"a","pretty":"A","status":"tuned","tune_settings":{"freq":1,"hashrate":2,"modified":false}})",
             "fails: KelvoAutotuneResultsItemDto.volt"},
            {"chainResult", R"({"freq":1,"chips":null})", R"({"chips":[],"freq":1,"serial":null})"},
            {"chainResult", R"({"freq":1,"chips":[1,2.5]})", "fails: KelvoAutotuneChainDto.chips"},
            // Settings document sections.
            {"ui", "{}",
             R"({"consts":null,"dark_side_pane":null,"disable_animation":null,"locale":null,"theme":null,"timezone":null})"},
            {"ui", R"({"theme":"Dark","locale":"EN","timezone":"GMT+13"})",
             R"({"consts":null,"dark_side_pane":null,"disable_animation":null,"locale":null,"theme":null,"timezone":null})"},
            {"consts", R"({"cooling":{"max_target_temp":1,"min_fan_pwm":2,"min_target_temp":3},"overclock":{"default_freq":1,"default_voltage":2,"max_freq":3,"max_voltage":4,"max_voltage_stock_psu":5,"min_freq":6,"min_voltage":7,"warn_freq":8},"timezones":[["GMT+1","GMT-1"],"GMT"]})", R"({"cooling":{"fan_min_count":null,"max_target_temp":1,"min_fan_pwm":2,"min_target_temp":3},"overclock":{"default_freq":1,"default_voltage":2,"max_freq":3,"max_voltage":4,"max_voltage_stock_psu":5,"min_freq":6,"min_voltage":7,"warn_freq":8},"timezones":[["GMT+1","GMT-1"],[]]})"},
            {"overclockSettings", R"({"chains":[{"chips":[1,"2"]}]})", "fails: KelvoChainRawDto.chips"},
            {"advanced", R"({"restart_temp":80.5,"quiet_mode":true})",
             R"({"asic_boost":null,"auto_chip_throttling":null,"bitmain_disable_volt_comp":null,"disable_chain_break_protection":null,"disable_ignore_broken_chains":null,"disable_restart_unbalanced":null,"disable_volt_checks":null,"downscale_preset_on_failure":null,"higher_volt_offset":null,"ignore_broken_sensors":null,"ignore_chip_sensors":null,"max_restart_attempts":null,"max_startup_delay_time":null,"min_operational_chains":null,"quick_start":null,"quiet_mode":true,"remain_stopped_on_reboot":null,"restart_hashrate":null,"restart_temp":null,"tuner_bad_chip_hr_threshold":null})"},
            {"network", R"({"dhcp":true,"gateway":"g","hostname":"h","ipaddress":"i","netmask":"n"})",
             R"({"dhcp":true,"dnsservers":[],"gateway":"g","hostname":"h","ipaddress":"i","netmask":"n"})"},
            {"network",
             R"({"dhcp":true,"dnsservers":["a",1],"gateway":"g","hostname":"h","ipaddress":"i","netmask":"n"})",
             "fails: KelvoNetworkConfFileDto.dnsservers"},
            {"saveResult", R"({"reboot_required":true,"restart_required":false})",
             R"({"reboot_required":true,"restart_required":false})"},
            {"saveResult", "{}", "fails: KelvoSaveConfigResultDto.reboot_required"},
            // Information and factory records.
            {"info",
             R"({"build_time":"t","fw_name":"f","fw_version":"1","miner":"m","hr_measure":"TH/s","platform":"XIL"})",
             R"({"build_name":null,"build_time":"t","build_uuid":null,"fw_name":"f","fw_version":"1","install_type":null,"miner":"m","model":null,"platform":null,"miner_model":null,"algorithm":null,"hr_measure":null,"serial":null,"system":null})"},
            {"info",
             R"({"build_time":"t","fw_name":"f","fw_version":"1","miner":"m","system":{"mem_buf":1}})",
             "fails: KelvoSystemInfoDto.mem_buf_percent"},
            {"networkStatus", R"({"gateway":"g","hostname":"h","ip":"i","mac":"m","netmask":"n","dns":[1]})",
             "fails: KelvoNetworkStatusDto.dns"},
            {"factory", "{}",
             R"({"chains":[],"has_pics":null,"hr_stock":null,"psu_model":null,"psu_serial":null})"},
            {"factory", R"({"list":[]})",
             R"({"chains":[],"has_pics":null,"hr_stock":null,"psu_model":null,"psu_serial":null})"},
            {"board",
             R"({"board_model":"B","chip_bin":1.5,"freq":5,"hashrate":1,"id":1,"serial":"S","volt":9})",
             "fails: KelvoFactoryInfoChainDto.chip_bin"},
            {"board",
             R"({"board_model":"B","chip_bin":1,"freq":5,"hashrate":14000,"id":1,"serial":"S","volt":9})",
             R"({"board_model":"B","chip_bin":1,"freq":5,"hashrate":14000.0,"id":1,"serial":"S","volt":9})"},
};

// Runs the rows above. Since a written record holds its absent optional fields as null and its
// absent lists as [], each success row also pins the full set of keys of its type. Adding a field
// to a record therefore means updating the rows that write it.
TEST(KelvoRecords, ReadEveryKindAndPresenceAndWriteEveryKeyInOrder)
{
    for (const auto &[record, input, expected] : decodeCases) {
        const std::string written = readers().at(record)(Json::parse(input));
        const std::string want = expected;
        SCOPED_TRACE(std::string(record) + " " + input);
        // A failure is compared by its start only, so a row may stop at the key, as in "fails:
        // KelvoTempRangeDto.max", or go on to the reason, as in ": missing". Written forms and "no
        // record" must match in full.
        if (want.starts_with("fails: "))
            EXPECT_TRUE(written.starts_with(want)) << written;
        else
            EXPECT_EQ(written, want);
    }
}

// Whole replies: the values the adapter reads, and reading what was written gives an equal
// record with an equal hash.
template <typename T>
T roundTrips(const Json &json)
{
    // The records are compared, not the JSON texts: the written form drops unknown keys and adds
    // nulls for absent ones, so it can differ from the device's reply although nothing the record
    // holds was lost.
    const auto record = T::fromJson(json);
    EXPECT_TRUE(record);
    const auto again = T::fromJson(record->toJson());
    // Both sides are optionals, so this fails as well when the written form no longer reads as a
    // record, for example because a required key was not written.
    EXPECT_EQ(again, record);
    EXPECT_EQ(again->hash(), record->hash());
    // Reads the same reply a second time into a separate object, so the hash has to come from the
    // contents and not from the identity of the object.
    EXPECT_EQ(T::fromJson(json)->hash(), record->hash());
    return *record;
}

// Reads whole replies, where the records are nested as a device nests them, and picks out values
// whose reading follows a rule: skipped list entries, texts that are no member, and absent
// optional fields. The sizes are asserted before an element is taken where a short list would
// otherwise be read past its end.
TEST(KelvoRecords, RecordedRepliesReadAndRoundTrip)
{
    const auto summary = roundTrips<KelvoSummaryDto>(reply("summary.json"));
    ASSERT_TRUE(summary.miner);
    const KelvoAntmMinerStatsDto &stats = *summary.miner;
    EXPECT_EQ(stats.hrAverage, 110000.0);
    EXPECT_EQ(stats.hwErrorsPercent, 0.0);
    // The number is expected in its integer form. As the minerStatus rows show, the texts " 3600 "
    // and "3600.5" are parsed too, the first to an integer and the second to a fraction.
    EXPECT_EQ(stats.minerStatus.minerStateTime, wire_record::Number(qint64(3600)));
    EXPECT_EQ(stats.cooling.fans.size(), 3u); // the text among them skipped
    EXPECT_EQ(stats.cooling.fans[2].status, std::nullopt);
    ASSERT_EQ(stats.chains.size(), 2u);
    EXPECT_EQ(stats.chains[1].pcbTemp, std::nullopt);
    EXPECT_EQ(stats.chains[1].status.state, KelvoChainStateDto::member("failure"));
    ASSERT_EQ(stats.pools.size(), 4u);
    // Pool types are matched by exact text, capitals included. The type is optional, so the next
    // pool, whose type does not read as a member, has none and still stays in the list.
    EXPECT_EQ(stats.pools[2].poolType, KelvoPoolTypeDto::member("HotelFee"));
    EXPECT_EQ(stats.pools[3].poolType, std::nullopt);

    const auto status = roundTrips<KelvoStatusPaneDto>(reply("status.json"));
    EXPECT_EQ(status.minerState, KelvoMinerStateDto::member("auto-tuning"));
    EXPECT_EQ(status.warranty, KelvoWarrantyDto::member("not_provided"));

    const auto perf = roundTrips<KelvoPerfSummaryDto>(reply("perf_summary.json"));
    EXPECT_EQ(perf.currentPreset->name, "3250");
    EXPECT_EQ(perf.presetSwitcher.ignoreFanSpeed, std::nullopt);

    const auto metrics = roundTrips<KelvoMetricsReplyDto>(reply("metrics.json"));
    EXPECT_EQ(metrics.metrics.size(), 3u);
    EXPECT_EQ(metrics.metrics[2].data.hashrate, 110.0);
    // The chain id of an annotation is optional, as the disable_chain row of the table shows.
    // Comparing the optional with 2 therefore also checks that it is present.
    EXPECT_EQ(metrics.annotations[1].data.chainId, 2);

    // This reply is a list and not an object. fromJson would give no record for it, so it is read
    // through listFromJson and does not pass through roundTrips.
    const auto presets = KelvoAutotunePresetDtoDto::listFromJson(reply("presets.json"));
    ASSERT_EQ(presets.size(), 3u);
    EXPECT_EQ(presets[1].tuneSettings->chains[0].chips, (std::vector<qint64>{525, 530, 520}));
    // An empty chips list is a valid result: absent, null and [] read alike. An entry that is no
    // integer is not skipped but fails the record, as the chainResult row with 2.5 shows.
    EXPECT_TRUE(presets[1].tuneSettings->chains[1].chips.empty());

    const auto settings = roundTrips<KelvoViewConfigDto>(reply("settings.json"));
    // The layout is free-form JSON and not a typed record, so keys the program knows nothing about
    // survive reading and writing here, unlike in the other sections.
    EXPECT_EQ(settings.layout, Json({{"from", "settings reply"}}));
    EXPECT_EQ(settings.miner.misc->maxRestartAttempts, std::nullopt);
    EXPECT_EQ(settings.miner.pools[1].pass, "secret-pool-pass");
    // Each timezone entry is a list of its own. In the consts row an entry that is no list is kept
    // as an empty one, so [["GMT+1","GMT-1"],"GMT"] still has two entries.
    EXPECT_EQ(settings.ui.consts->timezones.size(), 2u);
    // Members the records do not hold are not part of the written form.
    EXPECT_EQ(settings.toJson()["miner"].dump().find("devfee"), std::string::npos);
    EXPECT_EQ(settings.toJson()["password"], nullptr);

    const auto info = roundTrips<KelvoInfoJsonDto>(reply("info.json"));
    EXPECT_EQ(info.system->networkStatus.mac, "AA:BB:CC:00:00:05");
    // "GH/s" is a member and reads as one. The info row of the table gives "TH/s", which is not,
    // and the optional field then becomes null without failing the record.
    EXPECT_EQ(info.hrMeasure, KelvoHrMeasureDto::member("GH/s"));

    const auto factory = roundTrips<KelvoFactoryInfoReplyDto>(reply("factory_info.json"));
    ASSERT_EQ(factory.chains.size(), 2u);
    EXPECT_EQ(factory.chains[1].serial, "B2");
}

// Covers what equality looks at: the order of list entries counts, the order of keys in the input
// does not, and an absent optional field differs from one that is zero.
TEST(KelvoRecords, EqualityIsFieldByFieldWithListsInOrder)
{
    const auto cooling = [](const char *json) { return *KelvoCoolingDto::fromJson(Json::parse(json)); };
    const auto ab = cooling(R"({"fans":[{"id":1,"rpm":2},{"id":3,"rpm":4}]})");
    const auto ba = cooling(R"({"fans":[{"id":3,"rpm":4},{"id":1,"rpm":2}]})");
    EXPECT_NE(ab, ba);
    EXPECT_EQ(ab, cooling(R"({"fans":[{"rpm":2,"id":1},{"id":3,"rpm":4}]})"));
    // Without fan_duty the field is empty, and an empty optional does not equal 0, so a device
    // that reports a duty of 0 differs from one that reports none.
    EXPECT_NE(ab, cooling(R"({"fans":[{"id":1,"rpm":2},{"id":3,"rpm":4}],"fan_duty":0})"));
    const auto point = [](double hashrate) {
        return KelvoTimeRecordMetricsDataDataDto{.hashrate = hashrate};
    };
    EXPECT_EQ(point(1.5), point(1.5));
    // NaN is unequal to itself, and the comparison of records keeps that: two records whose
    // hashrate is NaN differ even if their other fields agree.
    EXPECT_NE(point(std::nan("")), point(std::nan("")));
    // Layout maps compare deeply.
    const auto withLayout = [&](const char *layout) {
        auto document = *KelvoViewConfigDto::fromJson(reply("settings.json"));
        document.layout = Json::parse(layout);
        return document;
    };
    EXPECT_EQ(withLayout(R"({"a":{"b":[1,2]}})"), withLayout(R"({"a":{"b":[1,2]}})"));
    EXPECT_NE(withLayout(R"({"a":{"b":[1,2]}})"), withLayout(R"({"a":{"b":[2,1]}})"));
}

// Printing uses the C++ field names and not the JSON keys, so max_rpm appears as maxRpm. Absent
// optional fields print as null, and enumerated values print as their plain text.
TEST(KelvoRecords, PrintsClassNameAndFieldsInOrder)
{
    const auto fan = *KelvoFanDto::fromJson(Json::parse(R"({"id":1,"rpm":4200,"status":"ok"})"));
    EXPECT_EQ(fan.toString(), "KelvoFanDto[id=1, maxRpm=null, rpm=4200, status=ok]");
    // The trailing underscore is needed because default is a C++ keyword, and it shows in the
    // printed name. Designated initializers must follow the order of the declaration, so
    // reordering the fields breaks this line as well as the expected text.
    const auto counts = KelvoMinerFanMinCountDto{.default_ = 4, .max = 4, .min = 0};
    EXPECT_EQ(counts.toString(), "KelvoMinerFanMinCountDto[default_=4, max=4, min=0]");
    // Fields left out of the initializer get their defaults: 0 for the required integers and none
    // for the optional ones. A hashrate of 70 prints as 70.0, which keeps it apart from an integer
    // field.
    EXPECT_EQ(KelvoTimeRecordMetricsDataDataDto{.hashrate = 70}.toString(),
              "KelvoTimeRecordMetricsDataDataDto[chipMaxTemp=0, fanDuty=null, hashrate=70.0, pcbMaxTemp=0, "
              "powerConsumption=null]");
}

// Decoding gives an empty optional for a text that is no member, for another kind and for null
// alike. Whether that is an error is up to the field: a required one such as miner_state fails its
// record, an optional one such as locale reads as none.
TEST(KelvoRecords, EnumeratedValuesDecodeExactlyAndListsSkipNonMembers)
{
    EXPECT_EQ(KelvoTimezoneDto::texts.size(), 24u);
    EXPECT_EQ(KelvoFanModeDtoTypeTransformer::decode("immers"), KelvoFanModeDto::member("immers"));
    // "immers" and "immersion" are two separate members and neither is an alias of the other, so
    // code that looks for one does not match the other.
    EXPECT_NE(KelvoFanModeDto::member("immers"), KelvoFanModeDto::member("immersion"));
    EXPECT_EQ(KelvoLocaleDtoTypeTransformer::decode("EN"), std::nullopt);
    EXPECT_EQ(KelvoLocaleDtoTypeTransformer::decode(5), std::nullopt);
    EXPECT_EQ(KelvoLocaleDtoTypeTransformer::decode(nullptr), std::nullopt);
    // Of the four entries only "GMT" and "GMT+12" are kept: "GMT-12" is no member although
    // "GMT+12" is, and 3 is no text. Lists of enumerated values skip such entries, whereas lists
    // of plain numbers or texts, such as chips or dnsservers, fail the record.
    EXPECT_EQ(KelvoTimezoneDto::listFromJson(Json::parse(R"(["GMT", "GMT-12", 3, "GMT+12"])")),
              (std::vector{KelvoTimezoneDto::member("GMT"), KelvoTimezoneDto::member("GMT+12")}));
    EXPECT_EQ(KelvoPoolTypeDto::member("DevFee").toJson(), Json("DevFee"));
}

// A change body sets only the sections it is about, yet the written form names each of them. The
// unset sections are written as null, except layout, which is a map and is written as {} when
// empty.
TEST(KelvoRecords, SettingsChangeBodiesWriteEverySection)
{
    const KelvoInputConfigDto password{.password = KelvoPasswordChangeDto{.current = "old", .pw = "new"}};
    EXPECT_EQ(
        password.toJson().dump(),
        R"({"layout":{},"miner":null,"network":null,"password":{"current":"old","pw":"new"},"regional":null,"ui":null})");
    // The rule holds one level down too: setting only the pools of the miner section still writes
    // cooling, misc and overclock as null beside them.
    const KelvoInputConfigDto pools{
        .miner = KelvoMinerConfigRawDto{.pools = {{.pass = "x", .url = "u", .user = "w"}}}};
    EXPECT_EQ(
        pools.toJson().dump(),
        R"({"layout":{},"miner":{"cooling":null,"misc":null,"overclock":null,"pools":[{"pass":"x","url":"u","user":"w"}]},"network":null,"password":null,"regional":null,"ui":null})");

    // Reads a network configuration that has no enable_network_check into the input type. The
    // field is optional, so the missing key reads as none and the other values are taken over.
    const auto current = *KelvoInputNetworkConfFileDto::fromJson(Json::parse(
        R"({"dhcp":false,"dnsservers":["1.1.1.1"],"gateway":"g","hostname":"h","ipaddress":"i","netmask":"n"})"));
    EXPECT_EQ(current.enableNetworkCheck, std::nullopt);
    // The first argument becomes dhcp, which turns from false to true, and the second names the
    // fields to replace, so the hostname "h" becomes "rig2". Fields not named keep their values,
    // such as the gateway and the DNS servers. The network check was absent before and is now
    // written as false, after the keys of the configuration itself.
    EXPECT_EQ(
        current.copyWith(true, {.hostname = "rig2"}).toJson().dump(),
        R"({"dhcp":true,"dnsservers":["1.1.1.1"],"gateway":"g","hostname":"rig2","ipaddress":"i","netmask":"n","enable_network_check":false})");
}

} // namespace
