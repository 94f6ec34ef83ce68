// The tree of settings that can be cloned, built from a Kelvo settings document: what it offers
// and selects at first, how selections add up, the value texts, and the settings it exports.

#include "app_infrastructure/localization/translator.h"
#include "dto/kelvo/kelvo_view_config_dto.h"
#include "models/miner/miner_fields.h"
#include "models/miner/settings_document.h"
#include "screens/miners_list_screen/controllers/cloning_controller/cloning_settings_item_controller.h"
#include "screens/miners_list_screen/controllers/cloning_controller/settings_controller_creation_helper.h"

#include <gmock/gmock.h>

namespace {

// A device's settings as the firmware gives them, three pools among them.
Json documentJson()
{
    // The network, password, `consts` and `chains` parts are there to be left out of the export.
    // Differing pool users and addresses let a test tell which pool it got.
    return Json::parse(R"({
        "layout": {"dashboard": ["hashrate"]},
        "miner": {
            "cooling": {"fan_min_count": 4, "fan_min_duty": 10, "fan_max_duty": 100, "mode": {"name": "auto", "param": 65}},
            "misc": {"asic_boost": true, "restart_temp": 95, "disable_volt_checks": false,
                     "disable_chain_break_protection": true, "disable_ignore_broken_chains": false},
            "overclock": {"preset": "3250", "modded_psu": false,
                          "preset_switcher": {"enabled": true, "top_preset": "4000", "check_time": 150},
                          "chains": [{"freq": 525}]},
            "pools": [{"url": "stratum+tcp://a.example:3333", "user": "acc.1", "pass": "secret-a"},
                      {"url": "stratum+tcp://b.example:3333", "user": "acc.2", "pass": "secret-b"},
                      {"url": "stratum+tcp://c.example:3333", "user": "acc.3", "pass": "secret-c"}]},
        "network": {"dhcp": true, "dnsservers": ["1.1.1.1"], "gateway": "10.0.0.1", "hostname": "kelvo-1",
                    "ipaddress": "10.0.0.2", "netmask": "255.255.255.0"},
        "password": {"current": "old", "pw": "new"},
        "regional": {"timezone": {"current": "GMT+3"}},
        "ui": {"theme": "dark", "locale": "en", "timezone": "GMT+3", "dark_side_pane": false,
               "disable_animation": true,
               "consts": {"cooling": {"min_fan_pwm": 10, "min_target_temp": 50, "max_target_temp": 90,
                                      "fan_min_count": {"default": 4, "min": 0, "max": 4}},
                          "overclock": {"default_freq": 525, "default_voltage": 1320, "max_freq": 800,
                                        "max_voltage": 1500, "max_voltage_stock_psu": 1420, "min_freq": 100,
                                        "min_voltage": 1100, "warn_freq": 700},
                          "timezones": [["GMT+3", "GMT"]]}}
    })");
}

// The document as a device record gives it, read into the firmware's settings record first.
Json document(const Json &json = documentJson())
{
    // Going through the firmware's record gives the tree the same shape of document as a real
    // device does. If parsing fails, the expectation reports it and an empty record is used, so
    // the helper does not read an empty optional.
    const auto parsed = KelvoViewConfigDto::fromJson(json);
    EXPECT_TRUE(parsed.has_value());
    MinerFields miner(FirmwareVendorEnum::kelvo, DeviceIpAddress::fromAddress(QStringLiteral("10.2.0.1")), 0);
    miner.settings = FamilyDocument::holding(parsed.value_or(KelvoViewConfigDto()));
    return settingsDocument(miner).value_or(Json());
}

// Gives the first direct child with this title, or null when there is none. Asking the pools
// section for `pool_nr` therefore yields the pool at a.example.
CloningSettingsItem child(const CloningSettingsItem &node, const QString &title)
{
    for (const auto &item : node->subControllers())
        if (item->title() == title)
            return item;
    return nullptr;
}

// Item titles are translation keys, not translated text, so the lookup does not depend on the
// language.
CloningSettingsItem section(const CloningSettingsItem &root, const char *name)
{
    return child(root, QStringLiteral("clone_settings.titles.") + QLatin1String(name));
}

// The tree as the controller publishes it: everything selected but the pools.
CloningSettingsItem publishedTree(const Json &settings)
{
    auto root = SettingsControllerCreationHelper::createFromSettings(settings);
    // A document without pools has no such section, and the null result must not be dereferenced.
    if (const auto pools = section(root, "pools"))
        pools->setSelected(false);
    return root;
}

} // namespace

TEST(CloningTreeTest, EverySettingButThePoolsStartsSelectedAndSectionsFollowTheirItems)
{
    const auto root = publishedTree(document());
    QStringList sections;
    // Keeps the part after the last dot, so "clone_settings.titles.cooling" becomes "cooling".
    for (const auto &item : root->subControllers())
        sections.append(item->title().section(QLatin1Char('.'), -1));
    EXPECT_EQ(sections, QStringList({"general", "cooling", "performance", "advanced", "pools"}));
    EXPECT_EQ(section(root, "pools")->total(), 3);
    // No value means a mixed state: some items below are selected and some are not. Here the three
    // pools are the unselected ones, which is also the 3 in the next check.
    EXPECT_EQ(root->state(), std::nullopt);
    EXPECT_EQ(root->selectedCount(), root->total() - 3);

    const auto general = section(root, "general");
    const auto theme = child(general, QStringLiteral("clone_settings.titles.theme"));
    // Clearing a single item turns its section from selected to mixed, and setting it again brings
    // the section back to fully selected. A section's state thus follows from its items.
    theme->setSelected(false);
    EXPECT_EQ(general->state(), std::nullopt);
    theme->setSelected(true);
    EXPECT_EQ(general->state(), true);

    // A document without pools has nothing unselected at first.
    Json withoutPools = documentJson();
    // The key is removed before the document is parsed, so the missing section comes from the data
    // and not from a change to the finished tree.
    withoutPools["miner"].erase("pools");
    const auto full = publishedTree(document(withoutPools));
    EXPECT_FALSE(section(full, "pools"));
    EXPECT_EQ(full->state(), true);
    EXPECT_EQ(full->selectedCount(), full->total());

    // A copy keeps the selection and is independent of the original.
    const auto copy = root->clone();
    // Clearing the whole copy would reach the original's items if the two shared any, and its
    // count would drop from all but three to zero.
    copy->setSelected(false);
    EXPECT_EQ(copy->selectedCount(), 0);
    EXPECT_EQ(root->selectedCount(), root->total() - 3);
}

TEST(CloningTreeTest, ValueTextsFollowTheirRules)
{
    const auto root = publishedTree(document());
    // Both lookups are dereferenced without a check, so the section and the title must exist in
    // the tree.
    const auto value = [&](const char *sectionName, const char *title) {
        return child(section(root, sectionName),
                     QStringLiteral("clone_settings.titles.") + QLatin1String(title))
            ->displayValue();
    };
    EXPECT_EQ(value("general", "language"), "EN");
    EXPECT_EQ(value("general", "layout"), "Custom");
    EXPECT_EQ(value("general", "ui_optimize"), i18n::tr(QStringLiteral("true")));
    // The document holds 150 seconds, which is 2.5 minutes; the text gives whole minutes and drops
    // the half.
    EXPECT_EQ(value("performance", "condition_check_time"), "2 min");
    // These three settings are stored as `disable_` flags but shown as the check being on, so the
    // text is the opposite of the stored value: false reads as true here.
    EXPECT_EQ(value("advanced", "voltage_check"), i18n::tr(QStringLiteral("true")));    // not disabled
    EXPECT_EQ(value("advanced", "integrity_check"), i18n::tr(QStringLiteral("false"))); // protection off
    EXPECT_EQ(value("advanced", "chain_check"), i18n::tr(QStringLiteral("true")));
    EXPECT_EQ(child(section(root, "pools"), QStringLiteral("clone_settings.titles.pool_nr"))->displayValue(),
              "stratum+tcp://a.example:3333 / acc.1");

    const QString degrees = i18n::tr(QStringLiteral("clone_settings.units.degrees"));
    // The mode's name decides the unit: manual shows percent, auto shows degrees, and immers shows
    // no parameter although 40 is given. Without a mode, dashes stand for name and parameter, with
    // the unit of the automatic mode.
    const std::vector<std::pair<Json, QString>> modes = {
        {Json{{"name", "immers"}, {"param", 40}}, "immers"},
        {Json{{"name", "manual"}, {"param", 70}}, "manual / 70 %"},
        {Json{{"name", "auto"}, {"param", 65}}, "auto / 65 " + degrees},
        {Json(), "-- / -- " + degrees},
    };
    for (const auto &[mode, text] : modes) {
        Json json = documentJson();
        // The mode is replaced in the raw document, so each text has passed through parsing and
        // tree building as well.
        json["miner"]["cooling"]["mode"] = mode;
        const auto tree = publishedTree(document(json));
        EXPECT_EQ(child(section(tree, "cooling"), QStringLiteral("clone_settings.titles.cooling_mode"))
                      ->displayValue(),
                  text);
    }
}

TEST(CloningTreeTest, TheExportHoldsTheChosenSettingsWithoutWhatIsNeverCloned)
{
    const Json settings = document();
    const auto root = publishedTree(settings);
    // Clears the whole tree before selecting, so calls do not add up; `select({})` leaves nothing
    // selected.
    const auto select = [&](std::initializer_list<const char *> sections) {
        root->setSelected(false);
        for (const char *name : sections)
            section(root, name)->setSelected(true);
    };

    select({"general"});
    Json exported = root->toSettings(settings);
    // One section of the tree can span several top-level keys of the document, so sections and
    // keys must not be taken as one to one.
    EXPECT_EQ(exported.size(), 3u); // "ui", "layout", "regional"
    EXPECT_FALSE(exported["ui"].contains("consts"));
    EXPECT_EQ(exported["regional"]["timezone"]["current"], "GMT+3");

    root->setSelected(false);
    child(section(root, "general"), QStringLiteral("clone_settings.titles.theme"))->setSelected(true);
    // Comparing the whole document shows that a single chosen item brings no neighbours along,
    // neither other "ui" keys nor empty objects.
    EXPECT_EQ(root->toSettings(settings), Json::parse(R"({"ui": {"theme": "dark"}})"));
    // The theme is still selected at this point. The time zone item sits in the general section
    // but also fills the separate "regional" key.
    child(section(root, "general"), QStringLiteral("clone_settings.titles.timezone"))->setSelected(true);
    EXPECT_EQ(root->toSettings(settings)["regional"]["timezone"]["current"], "GMT+3");

    select({"performance"});
    exported = root->toSettings(settings);
    EXPECT_EQ(exported["miner"]["overclock"]["preset"], "3250");
    // The source document does have per-chain values next to the preset; they stay out even when
    // the whole section is chosen.
    EXPECT_FALSE(exported["miner"]["overclock"].contains("chains"));

    select({});
    const auto pools = section(root, "pools")->subControllers();
    // Choosing just the middle pool keeps the list at three entries, with null in place of the
    // others, so the pool stays at index 1 as on the source.
    pools[1]->setSelected(true);
    exported = root->toSettings(settings);
    ASSERT_EQ(exported["miner"]["pools"].size(), 3u);
    EXPECT_TRUE(exported["miner"]["pools"][0].is_null());
    EXPECT_EQ(exported["miner"]["pools"][1]["user"], "acc.2");
    EXPECT_TRUE(exported["miner"]["pools"][2].is_null());
    pools[1]->setSelected(false);
    // With the last pool cleared the result is an empty object, not a "miner" key around a list of
    // nulls.
    EXPECT_EQ(root->toSettings(settings), Json::object());

    // Even a fully selected tree must not carry over a device's network identity or its password.
    // "boot" does not occur in the sample document, so for that key the check shows that the
    // export adds nothing of its own.
    root->setSelected(true);
    exported = root->toSettings(settings);
    for (const char *key : {"network", "password", "boot"})
        EXPECT_FALSE(exported.contains(key)) << key;
}
