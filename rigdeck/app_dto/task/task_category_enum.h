#pragma once

#include "util/enum_names.h"

#include <QString>
#include <vector>

// The sections of the task menus, in menu order.
enum class TaskCategoryEnum { operations, firmware, security, powerActions, uncategorized, system, cli };

template <>
struct EnumNames<TaskCategoryEnum> {
    using E = TaskCategoryEnum;
    static constexpr std::array<std::pair<E, const char *>, 7> table{{{E::operations, "operations"},
                                                                      {E::firmware, "firmware"},
                                                                      {E::security, "security"},
                                                                      {E::powerActions, "powerActions"},
                                                                      {E::uncategorized, "uncategorized"},
                                                                      {E::system, "system"},
                                                                      {E::cli, "cli"}}};
};

namespace task_category {
// The categories of the commands dialog: the first four.
std::vector<TaskCategoryEnum> minersListTaskCategories();
// The categories of a row's commands menu: the first five.
std::vector<TaskCategoryEnum> minersListMenuTaskCategories();
QString tr(TaskCategoryEnum category);
// "TaskCategoryEnum.powerActions".
QString text(TaskCategoryEnum category);
} // namespace task_category
