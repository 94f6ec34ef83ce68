/*
 * Decides the lines of a device row's menu as plain data, in two steps. The supported task classes
 * are first turned into sorted types grouped by category; the first level is then built from those
 * groups and the device's record, and the second level from the types of one category. Both levels
 * leave out the types that have a line of their own on the first level, and both take their task
 * colours from the same rule. Nothing is kept between calls, so a changed record or Shift state
 * needs a new call.
 */
#include "screens/miners_list_screen/menu/item_commands_menu_model.h"

#include "models/miner/miner_fields.h"
#include "repository/device_families.h"

#include <algorithm>

namespace item_commands_menu {

namespace {

using Entry = CommandsMenuEntry;
using Kind = CommandsMenuEntry::Kind;
using T = TaskTypeEnum;
using C = TaskCategoryEnum;

// The first level's own entries, which the categories leave out.
bool isDirectEntry(TaskTypeEnum type)
{
    // A type added here disappears from the category lines and from the second level, so it also
    // needs its own branch in categoriesLevel to stay reachable.
    return type == T::cloneSettings || type == T::findMiner || type == T::unlock;
}

const std::vector<TaskTypeEnum> *typesOf(const GroupedTaskTypes &grouped, TaskCategoryEnum category)
{
    const auto found = std::find_if(grouped.begin(), grouped.end(),
                                    [&](const auto &entry) { return entry.first == category; });
    return found == grouped.end() ? nullptr : &found->second;
}

bool holds(const GroupedTaskTypes &grouped, TaskCategoryEnum category, TaskTypeEnum type)
{
    const auto *types = typesOf(grouped, category);
    return types && std::find(types->begin(), types->end(), type) != types->end();
}

std::vector<TaskTypeEnum> withoutDirectEntries(const std::vector<TaskTypeEnum> &types)
{
    std::vector<TaskTypeEnum> kept;
    std::copy_if(types.begin(), types.end(), std::back_inserter(kept),
                 [](TaskTypeEnum type) { return !isDirectEntry(type); });
    return kept;
}

Entry taskEntry(TaskTypeEnum type, CommandsMenuTint own = CommandsMenuTint::standard)
{
    return {.kind = Kind::task, .type = type, .tint = taskTint(type, own)};
}

const Entry divider{.kind = Kind::divider};

} // namespace

CommandsMenuTint taskTint(TaskTypeEnum type, CommandsMenuTint own)
{
    // Danger is tested first, so a type flagged both ways is shown as dangerous, and a caller's
    // own colour never hides either flag.
    if (task_type::useDangerColor(type))
        return CommandsMenuTint::danger;
    if (task_type::useWarningColor(type))
        return CommandsMenuTint::warning;
    return own;
}

GroupedTaskTypes groupSupportedTasks(const std::unordered_set<std::type_index> &supportedTasks,
                                     const DeviceFamily &family)
{
    std::vector<TaskTypeEnum> types;
    for (const std::type_index &taskClass : supportedTasks)
        if (const auto type = task_type::fromTaskType(taskClass); type && family.offersTask(taskClass))
            types.push_back(*type);
    // The set has no useful order and two task classes may map to one type. Sorting gives the
    // enum's order and puts equal types side by side, which std::unique needs to drop them.
    std::sort(types.begin(), types.end());
    types.erase(std::unique(types.begin(), types.end()), types.end());
    GroupedTaskTypes grouped;
    for (const TaskCategoryEnum category : task_category::minersListMenuTaskCategories()) {
        std::vector<TaskTypeEnum> members;
        std::copy_if(types.begin(), types.end(), std::back_inserter(members),
                     [&](TaskTypeEnum type) { return task_type::category(type) == category; });
        // Empty categories are left out, so a group found later holds at least one type; the power
        // actions rely on this to avoid a divider with nothing above it.
        if (!members.empty())
            grouped.emplace_back(category, std::move(members));
    }
    return grouped;
}

std::vector<CommandsMenuEntry> categoriesLevel(const MinerFields &miner, const GroupedTaskTypes &grouped,
                                               bool shiftHeld)
{
    // Being offline is checked before the family, so an offline device of a removal-only family
    // gets the removal from the list, not the firmware removal.
    if (miner.flags.isOffline())
        return {{.kind = Kind::removeFromList, .type = T::removeFirmware, .tint = CommandsMenuTint::danger}};
    if (deviceFamily(miner.type()).removalOnly)
        return {{.kind = Kind::task, .type = T::removeFirmware, .tint = CommandsMenuTint::success}};
    std::vector<Entry> entries;
    if (holds(grouped, C::uncategorized, T::cloneSettings))
        entries.insert(entries.end(), {taskEntry(T::cloneSettings, CommandsMenuTint::accent), divider});
    if (holds(grouped, C::operations, T::findMiner))
        entries.insert(entries.end(), {{.kind = Kind::findMiner, .type = T::findMiner}, divider});
    if (holds(grouped, C::uncategorized, T::unlock) && (!miner.unlocked || shiftHeld))
        entries.insert(entries.end(), {taskEntry(T::unlock, CommandsMenuTint::success), divider});
    bool anyCategory = false;
    for (const auto &[category, types] : grouped) {
        // Power actions are listed one by one further down. Uncategorized types get no line from
        // this loop, so one that is not a direct entry does not show on this level.
        if (category == C::powerActions || category == C::uncategorized)
            continue;
        const std::vector<TaskTypeEnum> kept = withoutDirectEntries(types);
        if (kept.empty())
            continue;
        anyCategory = true;
        // The count is taken after the direct entries are gone: operations holding findMiner and
        // one other type shows that other type itself, while two others give a category line.
        entries.push_back(kept.size() == 1 ? taskEntry(kept.front())
                                           : Entry{.kind = Kind::category, .category = category});
    }
    // Each block adds the divider that follows it, and only when it added a line, so dividers
    // neither double up nor open the menu; the age line always closes it.
    if (anyCategory)
        entries.push_back(divider);
    if (const auto *power = typesOf(grouped, C::powerActions)) {
        for (const TaskTypeEnum type : *power)
            entries.push_back(taskEntry(type));
        entries.push_back(divider);
    }
    entries.push_back({.kind = Kind::lastUpdate});
    return entries;
}

std::vector<CommandsMenuEntry> tasksLevel(TaskCategoryEnum category, const std::vector<TaskTypeEnum> &types,
                                          const MinerFields &miner)
{
    std::vector<TaskTypeEnum> sorted = withoutDirectEntries(types);
    // The partition is stable, so both the ordinary and the dangerous types keep the order they
    // came in.
    std::stable_partition(sorted.begin(), sorted.end(),
                          [](TaskTypeEnum type) { return !task_type::useDangerColor(type); });
    // These two lines are there even when the device supports none of the types, so the way back
    // is never lost.
    std::vector<Entry> entries{{.kind = Kind::back, .category = category}, divider};
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const TaskTypeEnum type = sorted[i];
        if (!task_type::isMinerSupported(type, miner))
            continue;
        const bool setApart = task_type::useDangerColor(type) || type == T::restoreCvFirmware;
        // A divider goes before restoreCvFirmware and before the first dangerous type, but not
        // between dangerous ones. With one plain type, a restoreCvFirmware not flagged as
        // dangerous and two dangerous types, all supported, the result is plain, divider, restore,
        // divider, danger, danger.
        if (i > 0 && !task_type::useDangerColor(sorted[i - 1]) && setApart)
            entries.push_back(divider);
        entries.push_back(taskEntry(type));
    }
    return entries;
}

} // namespace item_commands_menu
