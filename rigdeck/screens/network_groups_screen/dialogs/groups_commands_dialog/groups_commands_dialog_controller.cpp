/*
 * Holds the fixed table of group commands and narrows it by the filter text. The constructor
 * copies the current selection, builds the table with actions bound to that copy, and starts with
 * everything shown. Each text change then recomputes the filtered sections and the highlight
 * before one change signal is sent, so listeners see both in step.
 */
#include "screens/network_groups_screen/dialogs/groups_commands_dialog/groups_commands_dialog_controller.h"

#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/controllers/palette_highlight.h"

// The name also serves as an identifier: the list view compares against it to add the enable and
// disable buttons to this row.
const QString GroupsCommandsDialogController::autoscanCommandName =
    QStringLiteral("network_groups.commands.commands.autoscan_name");

namespace {

// `filter` must already be in lower case, since only the translated text is lowered here. A text
// translated as "Merge" matches "erg"; an empty filter matches everything.
bool matches(const QString &key, const QString &filter)
{
    return i18n::tr(key).toLower().contains(filter);
}

} // namespace

GroupsCommandsDialogController::GroupsCommandsDialogController(NetworkGroupListController &groupList,
                                                               Dialogs dialogs)
    : _groupList(&groupList), _selectedGroups(groupList.selectedGroups()),
      _filter(new UiInputController({}, this))
{
    // Actions can run long after this constructor, so they hold a guarded pointer to the list and
    // their own copy of the selection.
    const QPointer<NetworkGroupListController> list = _groupList;
    const NetworkGroupList selected = _selectedGroups;
    // The models are collected when the export runs, not when the palette opens, so changes made
    // to a group in between are exported.
    auto farms = [selected] {
        QList<Farm> farms;
        for (const auto &group : selected)
            farms.append(group->model());
        return farms;
    };
    // Wraps an action so that it completes without doing anything if the list controller is gone
    // by the time it runs. The coroutine reads `list` and `run` from the closure, so the function
    // object must outlive the task.
    auto whileListExists = [list](std::function<QCoro::Task<void>(NetworkGroupListController &)> run) {
        return [list, run]() -> QCoro::Task<void> {
            if (list)
                co_await run(*list);
        };
    };
    // The order here is the order on screen. Names must be unique, because commands are looked up
    // and highlighted by name. The autoscan action needs only this palette and its groups, so it
    // skips the list check.
    _allCommands = {
        {QStringLiteral("network_groups.commands.sections.options"),
         {{.name = autoscanCommandName,
           .icon = AppIcons::scan,
           .action = [this, dialogs]() { return dialogs.autoscanOptions(*this); }}}},
        {QStringLiteral("network_groups.commands.sections.operations"),
         {{.name = QStringLiteral("network_groups.commands.commands.import_name"),
           .icon = AppIcons::import,
           .action = whileListExists([](NetworkGroupListController &l) -> QCoro::Task<void> {
               // The action's task completes as soon as this call returns.
               l.import();
               co_return;
           })},
          {.name = QStringLiteral("network_groups.commands.commands.export_name"),
           .description = QStringLiteral("network_groups.commands.commands.export_desc"),
           .icon = AppIcons::exportIcon,
           .action =
               whileListExists([farms](NetworkGroupListController &l) { return l.exportGroups(farms()); })},
          {.name = QStringLiteral("network_groups.commands.commands.merge_name"),
           .description = QStringLiteral("network_groups.commands.commands.merge_desc"),
           .icon = AppIcons::merge,
           .action = whileListExists(
               [dialogs, selected](NetworkGroupListController &l) { return dialogs.merge(l, selected); })}}},
        {QString(),
         {{.name = QStringLiteral("network_groups.commands.commands.reset_name"),
           .description = QStringLiteral("network_groups.commands.commands.reset_desc"),
           .icon = AppIcons::reset,
           .action = whileListExists(
               [selected](NetworkGroupListController &l) { return l.dropStatistics(selected); }),
           .color = [](const UiTheme &theme) { return theme.colorScheme().warning().main; }},
          {.name = QStringLiteral("network_groups.commands.commands.remove_name"),
           .description = QStringLiteral("network_groups.commands.commands.remove_desc"),
           .icon = AppIcons::remove,
           .action = whileListExists(
               [selected](NetworkGroupListController &l) { return l.removeGroups(selected); }),
           .color = [](const UiTheme &theme) { return theme.colorScheme().error().main; }}}},
    };
    _filteredCommands = _allCommands;
    // front() needs at least one name, which the table above guarantees; the highlight starts on
    // the autoscan command.
    _highlighted = shownNames().front();
    connect(_filter->controller(), &UiTextEditingController::textChanged, this,
            &GroupsCommandsDialogController::filterListener);
}

void GroupsCommandsDialogController::filterListener()
{
    const QString filter = _filter->text().toLower();
    GroupsCommandSections filtered;
    for (const auto &[section, commands] : _allCommands) {
        // A match in the section title keeps the whole section, even commands whose own texts do
        // not match. If the title reads "Operations", typing "oper" keeps import, export and
        // merge. An untitled section is judged by its commands alone.
        if (!section.isEmpty() && matches(section, filter)) {
            filtered.emplace_back(section, commands);
            continue;
        }
        std::vector<GroupsCommand> kept;
        for (const GroupsCommand &command : commands)
            if (matches(command.name, filter) ||
                (command.description && matches(*command.description, filter)))
                kept.push_back(command);
        // A section with nothing left is dropped, so the list shows no caption without rows.
        if (!kept.empty())
            filtered.emplace_back(section, std::move(kept));
    }
    _filteredCommands = std::move(filtered);
    const std::vector<QString> shown = shownNames();
    // The highlight returns to the first command even if the one highlighted before is still
    // shown.
    _highlighted = shown.empty() ? std::nullopt : std::optional(shown.front());
    emit changed();
}

// Flattens the sections into one sequence, which lets the highlight step from the last command of
// one section to the first of the next.
std::vector<QString> GroupsCommandsDialogController::shownNames() const
{
    std::vector<QString> names;
    for (const auto &[section, commands] : _filteredCommands)
        for (const GroupsCommand &command : commands)
            names.push_back(command.name);
    return names;
}

// The pointer leads into _filteredCommands and is invalid after the next filter change; copy the
// command to keep it.
const GroupsCommand *GroupsCommandsDialogController::shownCommand(const QString &name) const
{
    for (const auto &[section, commands] : _filteredCommands)
        for (const GroupsCommand &command : commands)
            if (command.name == name)
                return &command;
    return nullptr;
}

void GroupsCommandsDialogController::moveHighlight(int step)
{
    // When the step leads nowhere, as at either end, the highlight is unchanged and no signal goes
    // out.
    const auto to = palette_highlight::stepped(shownNames(), _highlighted, step);
    if (to == _highlighted)
        return;
    _highlighted = to;
    emit changed();
}
