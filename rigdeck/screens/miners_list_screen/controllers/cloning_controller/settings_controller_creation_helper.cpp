/*
 * Builds the tree of cloneable settings from a device's settings document. A static table names
 * the sections and items, `item` looks up each item's value and `valueText` turns it into text by
 * the item's rule. A setting without text still becomes a node, which the constructor of its
 * section then drops, so absent settings need no handling here. The cooling mode and the pools do
 * not fit the table and have functions of their own; `createFromSettings` puts everything together
 * from the leaves up.
 */
#include "screens/miners_list_screen/controllers/cloning_controller/settings_controller_creation_helper.h"

#include "app_infrastructure/localization/translator.h"
#include "screens/miners_list_screen/controllers/cloning_controller/settings_controller_export_helper.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace {

// How a setting's stored value becomes its text.
enum class Rule {
    text,       // as stored: numbers in decimal, bools as "true" or "false"
    upper,      // as stored, in upper case
    translated, // the translation of the stored text
    negated,    // the translation of the opposite of the stored bool
    boolean,    // the translation of the stored bool
    minutes,    // stored seconds as whole minutes
    custom,     // "Custom" when there is any value
};

// One row of the table. Title and units are translation keys, not shown text.
struct ItemSpec {
    const char *title;
    // At least one path. The first gives the shown value; the others only go along in the node's
    // `paths()`. The time zone, for example, shows `ui.timezone` and also carries
    // `regional.timezone.current`.
    std::vector<const char *> paths;
    Rule rule = Rule::text;
    const char *units = nullptr;
};

struct SectionSpec {
    const char *title;
    // The first path also identifies the section: `createFromSettings` compares it to find the
    // cooling section.
    std::vector<const char *> paths;
    std::vector<ItemSpec> items;
};

constexpr const char *percent = "clone_settings.units.percent";
constexpr const char *degrees = "clone_settings.units.degrees";

// Macros, because adjacent string literals are joined at compile time, which a constant would not
// allow: `SWITCHER "enabled"` becomes `miner.overclock.preset_switcher.enabled`.
#define SWITCHER "miner.overclock.preset_switcher."
#define MISC "miner.misc."

const std::vector<SectionSpec> &sections()
{
    // Built at the first call and kept for the life of the process, so references to its rows stay
    // valid. The order of the rows is the order of the nodes in the tree.
    static const std::vector<SectionSpec> table = {
        {"clone_settings.titles.general",
         {"ui", "layout", "regional"},
         {
             {"clone_settings.titles.theme", {"ui.theme"}},
             {"clone_settings.titles.timezone", {"ui.timezone", "regional.timezone.current"}},
             {"clone_settings.titles.language", {"ui.locale"}, Rule::upper},
             {"clone_settings.titles.ui_optimize", {"ui.disable_animation"}, Rule::boolean},
             {"clone_settings.titles.layout", {"layout", "ui.dark_side_pane"}, Rule::custom},
         }},
        {"clone_settings.titles.cooling",
         {"miner.cooling"},
         {
             // The mode item is made apart: its text joins the mode and its parameter.
             {"clone_settings.titles.min_fans", {"miner.cooling.fan_min_count"}},
             {"clone_settings.titles.min_fan_duty", {"miner.cooling.fan_min_duty"}, Rule::text, percent},
             {"clone_settings.titles.max_fan_duty", {"miner.cooling.fan_max_duty"}, Rule::text, percent},
         }},
        {"clone_settings.titles.performance",
         {"miner.overclock"},
         {
             {"clone_settings.titles.modified_psu", {"miner.overclock.modded_psu"}, Rule::translated},
             {"clone_settings.titles.preset", {"miner.overclock.preset"}},
             {"clone_settings.titles.autoswitcher", {SWITCHER "enabled"}, Rule::translated},
             {"clone_settings.titles.min_preset", {SWITCHER "min_preset"}},
             {"clone_settings.titles.top_preset", {SWITCHER "top_preset"}},
             {"clone_settings.titles.switcher_low_temp", {SWITCHER "rise_temp"}, Rule::text, degrees},
             {"clone_settings.titles.switcher_high_temp", {SWITCHER "decrease_temp"}, Rule::text, degrees},
             {"clone_settings.titles.condition_check_time",
              {SWITCHER "check_time"},
              Rule::minutes,
              "clone_settings.units.min"},
             {"clone_settings.titles.autochange_top_preset",
              {SWITCHER "autochange_top_preset"},
              Rule::translated},
             {"clone_settings.titles.ignore_fan_speed", {SWITCHER "ignore_fan_speed"}, Rule::translated},
         }},
        {"clone_settings.titles.advanced",
         {"miner.misc"},
         {
             {"clone_settings.titles.boost", {MISC "asic_boost"}, Rule::translated},
             {"clone_settings.titles.restart_on_low_hash", {MISC "restart_hashrate"}, Rule::text, percent},
             {"clone_settings.titles.chip_critical_temp", {MISC "restart_temp"}, Rule::text, degrees},
             {"clone_settings.titles.max_restarts", {MISC "max_restart_attempts"}},
             {"clone_settings.titles.min_operational_chains", {MISC "min_operational_chains"}},
             {"clone_settings.titles.quick_start", {MISC "quick_start"}, Rule::translated},
             {"clone_settings.titles.voltage_check", {MISC "disable_volt_checks"}, Rule::negated},
             {"clone_settings.titles.balance_check", {MISC "disable_restart_unbalanced"}, Rule::negated},
             // The chains' integrity is their break protection; the chain check is whether
             // broken chains are passed over.
             {"clone_settings.titles.integrity_check",
              {MISC "disable_chain_break_protection"},
              Rule::negated},
             {"clone_settings.titles.voltage_adapt", {MISC "bitmain_disable_volt_comp"}, Rule::negated},
             {"clone_settings.titles.restart_on_reboot", {MISC "remain_stopped_on_reboot"}, Rule::negated},
             {"clone_settings.titles.quiet_mode", {MISC "quiet_mode"}, Rule::translated},
             {"clone_settings.titles.preset_downscale",
              {MISC "downscale_preset_on_failure"},
              Rule::translated},
             {"clone_settings.titles.broken_temp_sensors", {MISC "ignore_broken_sensors"}, Rule::translated},
             {"clone_settings.titles.ignore_chip_sensors", {MISC "ignore_chip_sensors"}, Rule::translated},
             {"clone_settings.titles.voltage_offset",
              {MISC "higher_volt_offset"},
              Rule::text,
              "clone_settings.units.volts"},
             {"clone_settings.titles.auto_chip_throttling", {MISC "auto_chip_throttling"}, Rule::translated},
             {"clone_settings.titles.bad_chip_threshold",
              {MISC "tuner_bad_chip_hr_threshold"},
              Rule::text,
              percent},
             {"clone_settings.titles.chain_check", {MISC "disable_ignore_broken_chains"}, Rule::negated},
             {"clone_settings.titles.max_startup_delay_time",
              {MISC "max_startup_delay_time"},
              Rule::text,
              "clone_settings.units.sec"},
         }},
    };
    return table;
}

#undef SWITCHER
#undef MISC

QString plainText(const Json &value)
{
    // `dump()` would put a string in quotes, so strings are taken out directly. The number 75
    // becomes "75" and a bool becomes "true" or "false".
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

QString boolText(bool value)
{
    return i18n::tr(value ? QStringLiteral("true") : QStringLiteral("false"));
}

// No text means that the item will not appear in the tree. This is so for an absent setting, and
// for one whose stored type does not fit a rule that needs a bool or a number.
std::optional<QString> valueText(const Json *value, Rule rule)
{
    if (!value)
        return std::nullopt;
    switch (rule) {
    case Rule::text:
        return plainText(*value);
    case Rule::upper:
        return plainText(*value).toUpper();
    case Rule::translated:
        // The stored text itself is the translation key, so this rule takes strings as well as
        // bools; a stored true gives the same text as `boolText(true)`.
        return i18n::tr(plainText(*value));
    case Rule::negated:
        // For settings stored as "disable" but titled as the check itself: `disable_volt_checks`
        // stored as false shows the translation of "true" under the voltage check title.
        return value->is_boolean() ? std::optional(boolText(!value->get<bool>())) : std::nullopt;
    case Rule::boolean:
        return value->is_boolean() ? std::optional(boolText(value->get<bool>())) : std::nullopt;
    case Rule::minutes:
        // The fraction is cut off, not rounded: 150 seconds are 2.5 minutes and show as "2", and
        // 59 seconds show as "0".
        return value->is_number()
                   ? std::optional(QString::number(qint64(std::trunc(value->get<double>() / 60))))
                   : std::nullopt;
    case Rule::custom:
        // The stored value is not looked at, only its presence counts.
        return QStringLiteral("Custom");
    }
    // Reached only with a value outside the enumeration, as each case above returns.
    return std::nullopt;
}

QStringList pathsOf(const std::vector<const char *> &paths)
{
    QStringList list;
    for (const char *path : paths)
        list.append(QString::fromLatin1(path));
    return list;
}

CloningSettingsItem item(const Json &json, const ItemSpec &spec)
{
    const QStringList paths = pathsOf(spec.paths);
    // `isSelected` keeps its default, so a new item starts selected. The units are set even if
    // there is no text; such an item is dropped anyway.
    return std::make_shared<CloningSettingsItemController>(
        paths, QString::fromLatin1(spec.title),
        CloningSettingsItemController::Options{
            .value = valueText(SettingsControllerExportHelper::valueAt(json, paths.first()), spec.rule),
            .unitsKey = spec.units ? std::optional(QString::fromLatin1(spec.units)) : std::nullopt});
}

// The mode's name and, but for immersion cooling, its parameter: a percentage in the manual
// mode, a temperature in the others.
CloningSettingsItem coolingModeItem(const Json &json)
{
    const auto text = [&](const char *path) {
        return valueText(SettingsControllerExportHelper::valueAt(json, QString::fromLatin1(path)),
                         Rule::text);
    };
    const std::optional<QString> name = text("miner.cooling.mode.name");
    // A missing name gives the text for "--", so the value is never absent and this item stays in
    // the tree even when the document has no cooling mode.
    QString value = CloningSettingsItemController::getFieldValue(name);
    // A missing name differs from "immers" and from "manual", so it gets a parameter in degrees.
    // With "manual" and 60 the text joins the mode's name, " / " and 60 with the percent unit.
    if (name != QLatin1String("immers"))
        value += QStringLiteral(" / ") +
                 CloningSettingsItemController::getFieldValue(
                     text("miner.cooling.mode.param"),
                     QString::fromLatin1(name == QLatin1String("manual") ? percent : degrees));
    // The path is the parent of both the name and the parameter, so one choice covers the two
    // together.
    return std::make_shared<CloningSettingsItemController>(
        QStringList{QStringLiteral("miner.cooling.mode")},
        QStringLiteral("clone_settings.titles.cooling_mode"),
        CloningSettingsItemController::Options{.value = value});
}

// One item per pool, by position; the password is not shown.
CloningSettingsItem poolsSection(const Json &json)
{
    const QString path = QStringLiteral("miner.pools");
    std::vector<CloningSettingsItem> pools;
    const Json *list = SettingsControllerExportHelper::valueAt(json, path);
    // If the list is missing or is no array, the section ends up without children or value, and
    // the root drops it.
    if (list && list->is_array()) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            // A missing part is left out along with its separator: url and user show as "url /
            // user", a url alone as just the url.
            QStringList parts;
            for (const char *key : {"url", "user"})
                if (const Json *part =
                        SettingsControllerExportHelper::valueAt((*list)[i], QString::fromLatin1(key)))
                    parts.append(plainText(*part));
            // The path counts from 0 and the title from 1, so the first pool has the path
            // `miner.pools.[0]` and the title number 1. A pool with neither part still gets an
            // empty text, not an absent one, and so keeps its node.
            pools.push_back(std::make_shared<CloningSettingsItemController>(
                QStringList{QStringLiteral("miner.pools.[%1]").arg(i)},
                QStringLiteral("clone_settings.titles.pool_nr"),
                CloningSettingsItemController::Options{.titleParam = QString::number(i + 1),
                                                       .value = parts.join(QStringLiteral(" / "))}));
        }
    }
    return std::make_shared<CloningSettingsItemController>(
        QStringList{path}, QStringLiteral("clone_settings.titles.pools"),
        CloningSettingsItemController::Options{.subControllers = std::move(pools), .isArray = true});
}

} // namespace

// Items come before their section and sections before the root, as each constructor takes over its
// children's counts and discards the empty ones at once.
CloningSettingsItem SettingsControllerCreationHelper::createFromSettings(const Json &json)
{
    std::vector<CloningSettingsItem> children;
    for (const SectionSpec &section : sections()) {
        std::vector<CloningSettingsItem> items;
        // The comparison needs a `string_view`: two `const char *` would be compared by address,
        // not by text. The mode item goes in ahead of the table's fan items.
        if (section.paths.front() == std::string_view("miner.cooling"))
            items.push_back(coolingModeItem(json));
        for (const ItemSpec &spec : section.items)
            items.push_back(item(json, spec));
        children.push_back(std::make_shared<CloningSettingsItemController>(
            pathsOf(section.paths), QString::fromLatin1(section.title),
            CloningSettingsItemController::Options{.subControllers = std::move(items)}));
    }
    children.push_back(poolsSection(json));
    // The root stands for the document as a whole. Its total is the number of settings kept below
    // it, so two pools add 2 to it and an absent section adds nothing.
    return std::make_shared<CloningSettingsItemController>(
        QStringList{QStringLiteral("/")}, QStringLiteral("clone_settings.titles.empty"),
        CloningSettingsItemController::Options{.subControllers = std::move(children)});
}
