/*
 * Builds one row of bulk-action buttons over a group list and afterwards changes it in place. The
 * constructor makes the widgets and wraps their actions in a guard, so a press does nothing once
 * the list controller is gone. setState then touches just the three buttons kept as members: their
 * labels and whether select all is visible. The selection button starts with its icon alone and
 * gets its figure from the first setState.
 */
#include "screens/network_groups_screen/widgets/network_groups_action_bar.h"

#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/common/widgets/app_button.h"
#include "screens/common/widgets/app_header_info.h"
#include "screens/common/widgets/app_hot_key.h"
#include "screens/network_groups_screen/dialogs/groups_commands_dialog/groups_commands_dialog.h"
#include "ui_components/divider/ui_divider.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Each key serves both as a translation key and as an object name, so changing one affects both
// lookups.
const QString selectedKey = QStringLiteral("miners_list.action_control.selected");
const QString selectAllKey = QStringLiteral("miners_list.action_control.select_all");
const QString commandsKey = QStringLiteral("miners_list.action_control.commands");

// Returns the button it was given, so the call can sit inside addWidget or a return statement.
UiButton *withKey(UiButton *button, AppHotKeySpec spec)
{
    new AppHotKeyTooltip(button, std::move(spec));
    return button;
}

} // namespace

NetworkGroupsActionBar::NetworkGroupsActionBar(NetworkGroupListController &list, const UiThemePtr &theme,
                                               QWidget *parent)
    : QWidget(parent)
{
    const double u2 = theme->size().u2();
    const QPointer<NetworkGroupListController> owner(&list);
    // Turns an operation on the list into a press callback. It copies the guarded pointer, which
    // becomes null when the controller is destroyed, so the callback needs nothing from this
    // constructor's locals.
    const auto run = [owner](std::function<void(NetworkGroupListController &)> operation) {
        return [owner, operation] {
            if (owner)
                operation(*owner);
        };
    };
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(2 * u2));
    // The same list method serves both ways: false here clears the selection, true in select all
    // sets it.
    _selection = appButton({.icon = AppIcons::selectAll,
                            .type = ButtonTypeEnum::primary,
                            .mode = ButtonModeEnum::plain,
                            .size = ButtonSizeEnum::small,
                            .onPressed = run([](auto &l) { l.changeAllRangesSelectionStates(false); })});
    _selection->setObjectName(selectedKey);
    row->addWidget(withKey(_selection,
                           {.label = QStringLiteral("ESC"),
                            .description = i18n::tr(QStringLiteral("miners_list.action_control.unselect"))}));
    row->addWidget(UiDivider::vertical(4 * u2));
    // The translated text becomes both the label and the tooltip's description, so an action still
    // explains itself after setState empties its label. Capturing by reference works because the
    // lambda is called only inside this constructor.
    const auto action = [&](const QString &key, UiIconGlyph icon, const QString &letter,
                            std::function<void()> onPressed, ButtonTypeEnum type = ButtonTypeEnum::standard) {
        const QString text = i18n::tr(key);
        auto *button = appButton({.label = text,
                                  .icon = icon,
                                  .type = type,
                                  .mode = ButtonModeEnum::backgroundedText,
                                  .size = ButtonSizeEnum::small,
                                  .onPressed = std::move(onPressed)});
        button->setObjectName(key);
        return withKey(button, {.label = letter, .description = text, .withCtrl = true});
    };
    _selectAll = action(selectAllKey, AppIcons::selectAll, QStringLiteral("A"),
                        run([](auto &l) { l.changeAllRangesSelectionStates(true); }));
    row->addWidget(_selectAll);
    row->addWidget(action(QStringLiteral("miners_list.action_control.rescan_selected"), AppIcons::scan,
                          QStringLiteral("R"), run([](auto &l) { l.refreshSelected(); })));
    row->addWidget(action(QStringLiteral("miners_list.action_control.stop_scanning"), AppIcons::stop,
                          QStringLiteral("S"), run([](auto &l) { l.stopRefreshingSelected(); })));
    row->addWidget(UiDivider::vertical(4 * u2));
    _commands = action(commandsKey, AppIcons::operations, QStringLiteral("P"),
                       run([this](auto &l) { showGroupsCommandsDialog(l, this); }), ButtonTypeEnum::primary);
    row->addWidget(_commands);
    auto *holder = new QVBoxLayout(this);
    holder->setContentsMargins(0, 0, 0, int(5 * u2));
    holder->addWidget(new AppControlPanel(content));
}

void NetworkGroupsActionBar::setState(const State &state)
{
    // _state is empty before the first call, so that call is applied even when it equals a default
    // State; later equal states cost no relabelling.
    if (_state == state)
        return;
    _state = state;
    // With three groups selected, a wide window gets the plural text for 3 and a narrower one just
    // "3".
    _selection->setLabel(state.wide ? i18n::plural(selectedKey, state.selected)
                                    : QString::number(state.selected));
    // Select all is offered while something is left to select: 3 of 5 shows it, 5 of 5 hides it,
    // and so does an empty list, 0 of 0.
    _selectAll->setVisible(state.selected != state.count);
    // This label follows the larger width step, so it gives way first, while the selection and
    // commands labels still show.
    _selectAll->setLabel(state.wider ? i18n::tr(selectAllKey) : QString());
    _commands->setLabel(state.wide ? i18n::tr(commandsKey) : QString());
}
