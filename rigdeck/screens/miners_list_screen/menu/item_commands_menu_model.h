#pragma once

#include "app_dto/task/task_type_enum.h"

#include <optional>
#include <typeindex>
#include <unordered_set>
#include <utility>
#include <vector>

class MinerFields;
struct DeviceFamily;

// The colour of a row menu entry, a role the view maps to the theme.
enum class CommandsMenuTint { standard, accent, success, warning, danger };

// One line of a device row's commands menu.
struct CommandsMenuEntry {
    enum class Kind {
        task,           // picks `type`
        findMiner,      // the locate switch
        category,       // opens the second level of `category`
        back,           // the second level's way back, titled by `category`
        removeFromList, // drops an offline device from the list
        divider,
        lastUpdate, // the age of the device's data
    };

    Kind kind;
    std::optional<TaskTypeEnum> type;
    std::optional<TaskCategoryEnum> category;
    CommandsMenuTint tint = CommandsMenuTint::standard;

    bool operator==(const CommandsMenuEntry &) const = default;
};

// The device's supported tasks that its family offers, by menu category (operations, firmware,
// security, powerActions, uncategorized; those without a type left out), each in catalogue order.
using GroupedTaskTypes = std::vector<std::pair<TaskCategoryEnum, std::vector<TaskTypeEnum>>>;

// What a device row's commands menu shows, as data: the two levels decided from the device's
// record and the task classes its repository supports.
namespace item_commands_menu {

// Every level of the menu serves from this one grouping: a task the family's repository handles
// only to follow another (a restart after a pool change) is left out here, so that neither a
// category's page, nor a category's single type, nor a power action offers it.
GroupedTaskTypes groupSupportedTasks(const std::unordered_set<std::type_index> &supportedTasks,
                                     const DeviceFamily &family);

// The first level: only the removal from the list for an offline device; only the removal of
// the firmware (in the success colour) for a firmware the application only removes; otherwise
// cloning, locating, unlocking (while locked, or with Shift held), the categories with more
// than one type (a single type stands for its category), the power actions and the age line.
std::vector<CommandsMenuEntry> categoriesLevel(const MinerFields &miner, const GroupedTaskTypes &grouped,
                                               bool shiftHeld);

// The second level of `category`: the way back, then the types the device's family and state
// take, the dangerous ones last, set apart by dividers.
std::vector<CommandsMenuEntry> tasksLevel(TaskCategoryEnum category, const std::vector<TaskTypeEnum> &types,
                                          const MinerFields &miner);

// The colour of a type's own entry: danger, else warning, else `own`.
CommandsMenuTint taskTint(TaskTypeEnum type, CommandsMenuTint own = CommandsMenuTint::standard);

} // namespace item_commands_menu
