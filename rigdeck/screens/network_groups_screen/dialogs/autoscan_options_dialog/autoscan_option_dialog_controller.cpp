/*
 * Checks the stored refresh interval for the warning and hands one switch value to each group in
 * turn; an empty list changes nothing.
 */
#include "screens/network_groups_screen/dialogs/autoscan_options_dialog/autoscan_option_dialog_controller.h"

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"

bool AutoscanOptionDialogController::showsDisabledWarning()
{
    return UiDialogConstants::currentOrDefaults().values().groupStatisticRefreshIntervalSeconds == -1;
}

void applyAutoscan(const NetworkGroupList &groups, bool enabled)
{
    for (const auto &group : groups)
        group->setEnabled(enabled);
}
