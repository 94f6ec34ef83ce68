/*
 * Shows a filterable list of commands for the selected groups and runs the one the user picks. The
 * palette controller holds the filtered commands and the highlight; its change signal makes the
 * list refresh, while arrow steps and the pick key go from the dialog back to the controller. A
 * tapped or picked command is handed to the close callback, and its action starts only after the
 * dialog's result has arrived. The inline autoscan buttons act at once instead and close with no
 * command.
 */
#include "screens/network_groups_screen/dialogs/groups_commands_dialog/groups_commands_dialog.h"

#include "app_infrastructure/localization/translator.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/dialogs/edit_group/edit_group.h"
#include "screens/common/widgets/app_button.h"
#include "screens/common/widgets/app_commands_dialog.h"
#include "screens/network_groups_screen/dialogs/autoscan_options_dialog/autoscan_option_dialog_controller.h"
#include "screens/network_groups_screen/dialogs/autoscan_options_dialog/autoscan_options_dialog.h"
#include "screens/network_groups_screen/dialogs/groups_commands_dialog/groups_commands_dialog_controller.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/text/ui_text.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <map>

namespace {

// The list of the palette, rebuilt when the filter changes which commands show; a moved
// highlight only repaints the two rows it leaves and reaches.
class CommandsList : public QScrollArea {
public:
    CommandsList(GroupsCommandsDialogController &palette, UiThemePtr theme,
                 UiDialogCloseOf<GroupsCommand> close)
        : _palette(palette), _theme(std::move(theme)), _close(std::move(close))
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        viewport()->setAutoFillBackground(false);
        // With `this` as the context, the connection ends when the list is destroyed, even if the
        // palette lives longer.
        connect(&palette, &AppChangeNotifier::changed, this, [this] { refresh(); });
        refresh();
    }

private:
    // Compares the names now shown with those of the last build and rebuilds only when they
    // differ, then sets the highlight on the rows. An arrow key thus keeps the row widgets, while
    // a filter change that leaves the same commands costs no rebuild either.
    void refresh()
    {
        QStringList shown;
        for (const auto &[section, commands] : _palette.filteredCommands())
            for (const GroupsCommand &command : commands)
                shown << command.name;
        // The widget() test forces the first build: with no commands, `shown` would equal the
        // still empty _shown and the area would stay without content.
        if (shown != _shown || !widget()) {
            _shown = shown;
            rebuild();
        }
        // When nothing is highlighted the optional is empty and equals no name, so each row loses
        // its highlight.
        const std::optional<QString> &highlighted = _palette.highlighted();
        for (const auto &[name, row] : _rows)
            row->setHighlighted(name == highlighted);
        if (highlighted && _rows.count(*highlighted)) {
            widget()->layout()->activate(); // the rows just made have their places
            ensureWidgetVisible(_rows.at(*highlighted), 0, 0);
        }
    }

    // Makes new content for the filtered commands. Calling row() fills _rows again, so the map
    // must be emptied first; its old pointers lead into the content that setWidget is about to
    // delete.
    void rebuild()
    {
        _rows.clear();
        // Themed from the start: the scroll area measures its content before it is shown.
        auto *content = new UiThemedWidget;
        content->setTheme(_theme);
        auto *column = new QVBoxLayout(content);
        column->setSpacing(0);
        bool first = true;
        for (const auto &[section, commands] : _palette.filteredCommands()) {
            // A section without a title is set off by a divider, but not at the top. If the filter
            // keeps just the reset command, its untitled section comes first and gets no line
            // above it.
            if (!first && section.isEmpty())
                column->addWidget(UiDivider::horizontal(std::nullopt));
            if (!section.isEmpty()) {
                auto *caption = new UiText(i18n::tr(section));
                caption->setStyleSelector([](const UiTextStyles &styles) { return styles.caption10(); });
                column->addWidget(caption);
            }
            first = false;
            for (const GroupsCommand &command : commands)
                column->addWidget(row(command));
        }
        column->addStretch(1);
        setWidget(content);
        // QScrollArea::setWidget turns on the background fill of its widget, so it is turned off
        // after that call; before it, the setting would be lost.
        content->setAutoFillBackground(false);
    }

    // Returns the widget to put in the column: the item itself, or for the autoscan command a line
    // holding the item and two buttons. In both cases _rows gets the item, so highlighting and
    // scrolling work on it and not on the line.
    QWidget *row(const GroupsCommand &command)
    {
        auto *item = AppCommandsDialog::commandRow(
            _theme, i18n::tr(command.name),
            command.description ? std::optional(i18n::tr(*command.description)) : std::nullopt, command.icon,
            command.color ? std::optional(command.color(*_theme)) : std::nullopt,
            _theme->colorScheme().text().secondary());
        item->setObjectName(command.name);
        // The tap handler holds copies of the command and the callback, because the palette
        // replaces its filtered commands on each filter change.
        item->setOnTap([close = _close, command] { close(command); });
        _rows[command.name] = item;
        if (command.name != GroupsCommandsDialogController::autoscanCommandName)
            return item;
        // The autoscan row also switches the selected groups at once.
        auto *line = new QWidget;
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(item, 1);
        row->addWidget(UiDivider::vertical(16));
        const NetworkGroupList groups = _palette.selectedGroups();
        // False comes first, so disable stands before enable. Each button applies its value to the
        // copied groups and closes with nullopt; the caller then finds no command to run and the
        // options dialog does not open.
        for (const bool enable : {false, true}) {
            auto *button = appButton({.label = i18n::tr(enable ? QStringLiteral("common.enable")
                                                               : QStringLiteral("common.disable")),
                                      .type = enable ? ButtonTypeEnum::primary : ButtonTypeEnum::info,
                                      .mode = ButtonModeEnum::plain,
                                      .size = ButtonSizeEnum::small,
                                      .onPressed = [groups, enable, close = _close] {
                                          applyAutoscan(groups, enable);
                                          close(std::nullopt);
                                      }});
            button->setObjectName(enable ? QStringLiteral("autoscan-enable")
                                         : QStringLiteral("autoscan-disable"));
            row->addWidget(button);
        }
        return line;
    }

    GroupsCommandsDialogController &_palette;
    UiThemePtr _theme;
    UiDialogCloseOf<GroupsCommand> _close;
    // The command names of the last build, in order; refresh() compares against them.
    QStringList _shown;
    // Items by command name. They belong to the current content widget and are valid until the
    // next rebuild.
    std::map<QString, UiMenuListItem *> _rows;
};

} // namespace

// Runs from opening the palette to the end of the chosen action. A null `context` falls back to
// the default one for dialogs.
QCoro::Task<void> showGroupsCommandsDialog(NetworkGroupListController &groupList, QWidget *context)
{
    if (!context)
        context = app_dialog::defaultContext();
    auto *palette = new GroupsCommandsDialogController(
        groupList,
        {.autoscanOptions =
             [](GroupsCommandsDialogController &palette) {
                 return showAutoscanOptionsDialog(palette.selectedGroups());
             },
         .merge = [](NetworkGroupListController &list,
                     NetworkGroupList groups) { return showEditGroupDialog(list, std::move(groups)); }});
    // The palette has no parent, so this guard disposes of it on each way out, exceptions
    // included. It fires after the action has finished, which matters because the autoscan action
    // uses the palette.
    const auto dispose = qScopeGuard([palette] { palette->deleteLater(); });
    // The shared pointer is kept beside the reference so that the theme outlives the wait.
    const UiThemePtr themePtr = UiTheme::of(context);
    const UiTheme &theme = *themePtr;
    auto dialog = showAppDialog<GroupsCommand>(
        [palette, themePtr](const UiDialogCloseOf<GroupsCommand> &close) {
            // The pick handler looks the highlighted name up among the shown commands and does
            // nothing when the filter has left none.
            return new AppCommandsDialog(&palette->filterController(), int(palette->selectedGroups().size()),
                                         new CommandsList(*palette, themePtr, close),
                                         {.step = [palette](int step) { palette->moveHighlight(step); },
                                          .pick =
                                              [palette, close] {
                                                  const auto &name = palette->highlighted();
                                                  if (const GroupsCommand *command =
                                                          name ? palette->shownCommand(*name) : nullptr)
                                                      close(*command);
                                              }});
        },
        {.closeButtonOffset = AppCommandsDialog::getCloseButtonOffset(theme),
         .contentPadding = QMarginsF(),
         .footerPadding = AppCommandsDialogFooter::getPadding(theme),
         .height = AppCommandsDialog::getDialogHeight(theme),
         .width = AppCommandsDialog::getDialogWidth(theme)},
        [](const UiDialogCloseOf<GroupsCommand> &) { return new AppCommandsDialogFooter; }, context);
    // The chosen command stays in this local until its action is done. That is needed: the actions
    // are lambdas whose coroutines read their captures from the function object stored in the
    // command.
    const auto command = co_await std::move(dialog);
    if (command)
        co_await command->action();
}
