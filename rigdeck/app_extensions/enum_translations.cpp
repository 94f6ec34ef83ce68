/*
 * Gives enum values their translated names by joining a key prefix to the member's name and asking
 * the translator. enumTranslationKeys() builds the same keys from the same name tables but only
 * lists them. A member added to its name table therefore appears on both sides by itself. The
 * prefixes, however, are written once in the lookup function and once in the list, so a new or
 * changed prefix has to be entered in both places.
 */
#include "app_extensions/enum_translations.h"

#include "app_dto/app_date_format.h"
#include "app_dto/task/task_type_enum.h"
#include "app_dto/ui_dialog_constants/miner_list_view_enums.h"
#include "app_infrastructure/localization/translator.h"

#include <array>

namespace {

// The engine lists its task states without names of their own.
constexpr std::array<std::pair<TaskState, const char *>, 6> kTaskStateNames{{
    {TaskState::notStarted, "notStarted"},
    {TaskState::processing, "processing"},
    {TaskState::success, "success"},
    {TaskState::error, "error"},
    {TaskState::hasErrors, "hasErrors"},
    {TaskState::cancelled, "cancelled"},
}};

// Takes only enums that meet NamedEnum, which is why task states go through their own table in
// trTaskStatus().
template <NamedEnum E>
QString translated(const char *prefix, E value)
{
    return i18n::tr(QLatin1String(prefix) + enumNameText(value));
}

template <NamedEnum E>
void addKeys(QStringList &keys, const char *prefix)
{
    for (const auto &[member, name] : EnumNames<E>::table)
        keys << QLatin1String(prefix) + QLatin1String(name);
}

} // namespace

QString trUnlockType(UnlockTypeEnum value)
{
    return translated("enum.unlock_type_enum.", value);
}
QString trLogLevel(LogLevel value)
{
    return translated("enum.log_level.", value);
}
QString trMinerField(MinerFieldEnum value)
{
    return translated("enum.miner_field_enum.", value);
}
// Fields are looked up under three prefixes: full name, short name and column title. Each new
// field thus needs three translations.
QString trMinerFieldShort(MinerFieldEnum value)
{
    return translated("enum.miner_field_enum_short.", value);
}
QString minerFieldColumnName(MinerFieldEnum value)
{
    return translated("enum.miner_field_enum_column.", value);
}
// The key says "status" where the type says state, so a prefix cannot be worked out from the
// type's name.
QString trMinerState(MinerStateEnum value)
{
    return translated("enum.miner_status_enum.", value);
}
QString trOrderingDirection(OrderingDirectionEnum value)
{
    return translated("enum.ordering_direction_enum.", value);
}
QString trFilterComparison(MinerFilterComparisonTypeEnum value)
{
    return translated("enum.miner_filter_comparison_type.", value);
}
QString trCoolingMode(CoolingModeEnum value)
{
    return translated("enum.cooling_mode_enum.", value);
}
QString trFirmwareVendor(FirmwareVendorEnum value)
{
    return translated("enum.firmware_vendor_enum.", value);
}
QString trTaskStatus(TaskState value)
{
    // A state missing from the table gives an empty text, not a key, so a new task state must be
    // entered there and the array size raised.
    for (const auto &[member, name] : kTaskStateNames)
        if (member == value)
            return i18n::tr(QStringLiteral("enum.task_status.") + QLatin1String(name));
    return {};
}

QStringList enumTranslationKeys()
{
    QStringList keys;
    addKeys<UnlockTypeEnum>(keys, "enum.unlock_type_enum.");
    addKeys<LogLevel>(keys, "enum.log_level.");
    addKeys<MinerFieldEnum>(keys, "enum.miner_field_enum.");
    addKeys<MinerFieldEnum>(keys, "enum.miner_field_enum_short.");
    addKeys<MinerFieldEnum>(keys, "enum.miner_field_enum_column.");
    addKeys<MinerStateEnum>(keys, "enum.miner_status_enum.");
    addKeys<OrderingDirectionEnum>(keys, "enum.ordering_direction_enum.");
    addKeys<MinerFilterComparisonTypeEnum>(keys, "enum.miner_filter_comparison_type.");
    addKeys<CoolingModeEnum>(keys, "enum.cooling_mode_enum.");
    addKeys<FirmwareVendorEnum>(keys, "enum.firmware_vendor_enum.");
    for (const auto &[member, name] : kTaskStateNames)
        keys << QStringLiteral("enum.task_status.") + QLatin1String(name);
    // The keys from here to the field groups are looked up in miner_list_view_enums.cpp, where
    // their prefixes must stay the same.
    addKeys<MinerListViewTypeEnum>(keys, "enum.miner_list_view_type.");
    addKeys<MinerListViewModeEnum>(keys, "enum.miner_list_view_mode.");
    addKeys<MinerListViewModeEnum>(keys, "enum.miner_list_view_mode_short.");
    addKeys<MinerListOverviewModeEnum>(keys, "enum.miner_list_overview_mode.");
    addKeys<MinerListOverviewSizeEnum>(keys, "enum.miner_list_overview_size.");
    addKeys<MinerFieldGroupEnum>(keys, "enum.miner_field_group_enum.");
    addKeys<TaskCategoryEnum>(keys, "miners_list.dialogs.enum.task_category.");
    // Each task type gives two keys, one for its name and one for its action, with the member name
    // taken from task_type::name() instead of an EnumNames table.
    for (const TaskTypeEnum type : task_type::all()) {
        keys << QStringLiteral("miners_list.dialogs.enum.task_type_name.") +
                    QLatin1String(task_type::name(type));
        keys << QStringLiteral("miners_list.dialogs.enum.task_type_action.") +
                    QLatin1String(task_type::name(type));
    }
    // A date format brings its complete key along, so the table serves only to walk the formats
    // and its name is not used.
    for (const auto &[format, name] : EnumNames<AppDateFormat>::table)
        keys << QLatin1String(appDateFormatInfo(format).key);
    // The theme names are plain texts here; no table supplies them, and a further theme has to be
    // added by hand.
    for (const char *theme : {"dark", "light", "blue_night"})
        keys << QStringLiteral("enum.theme.") + QLatin1String(theme);
    return keys;
}
