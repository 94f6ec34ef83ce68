#pragma once

#include "screens/common/controllers/network_group_list_controller.h"
#include "support/ui_icons.h"
#include "theme/ui_theme.h"
#include "ui_components/input/ui_input_controller.h"

#include <QWidget> // the filter's focus node points at a widget
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// One command of the groups' palette: translation keys of its name and description, its icon,
// what it does, and the tint of its row.
struct GroupsCommand {
    QString name;
    std::optional<QString> description;
    UiIconGlyph icon;
    std::function<QCoro::Task<void>()> action;
    std::function<QColor(const UiTheme &)> color;
};

// Sections of commands in order; an empty key is a section without a title.
using GroupsCommandSections = std::vector<std::pair<QString, std::vector<GroupsCommand>>>;

// The model of the palette of commands for the groups selected when it opened (a later
// selection does not reach it): the commands by section and the ones the filter text keeps.
class GroupsCommandsDialogController : public AppChangeNotifier {
public:
    // The dialogs two of the commands open.
    struct Dialogs {
        std::function<QCoro::Task<void>(GroupsCommandsDialogController &)> autoscanOptions;
        std::function<QCoro::Task<void>(NetworkGroupListController &, NetworkGroupList)> merge;
    };

    static const QString autoscanCommandName;

    GroupsCommandsDialogController(NetworkGroupListController &groupList, Dialogs dialogs);

    NetworkGroupListController &groupList() const { return *_groupList; }
    const NetworkGroupList &selectedGroups() const { return _selectedGroups; }
    UiInputController &filterController() const { return *_filter; }
    const GroupsCommandSections &allCommands() const { return _allCommands; }
    const GroupsCommandSections &filteredCommands() const { return _filteredCommands; }
    // The name of the command that Enter picks: the first one shown after each change of the
    // filter, then where the arrow keys move it; none while the filter shows no command.
    const std::optional<QString> &highlighted() const { return _highlighted; }
    // The shown command of that name, or null.
    const GroupsCommand *shownCommand(const QString &name) const;
    // Moves the highlight `step` commands down the shown ones (up when negative), stopping at
    // the first and the last.
    void moveHighlight(int step);

private:
    void filterListener();
    // The names of the shown commands, in their order.
    std::vector<QString> shownNames() const;

    QPointer<NetworkGroupListController> _groupList;
    NetworkGroupList _selectedGroups;
    UiInputController *_filter;
    GroupsCommandSections _allCommands;
    GroupsCommandSections _filteredCommands;
    std::optional<QString> _highlighted;
};
