#pragma once

#include "models/tasks/types/install_fw_force_model_enum.h"
#include "popover_button.h"
#include "support/ui_icons.h"
#include "theme/ui_theme.h"
#include "ui_components/dialog/ui_dialog_options.h"
#include "ui_components/tag/tag_enums.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class AppChangeNotifier;
class FirmwareArchiveChoice;
class QWidget;
class UiInputController;

// The pieces both firmware dialogs are built of.
namespace firmware_dialog_parts {

// A path shown in a control: a long one may break at its separators.
QString shownPath(const QString &path);

// The frame of a firmware dialog: 104 u2 wide, its height fitted into short windows.
UiDialogOptions dialogOptions(QWidget *context, QString title, UiIconGlyph icon, QWidget *titleSuffix);

// The tags after a dialog's title: small, plain, in a row.
QWidget *titleTags(const std::vector<std::pair<QString, TagTypeEnum>> &tags);

// A refusal before a dialog opens: the information dialog with the message; not awaited.
void showRejectInfo(const QString &titleKey, const QString &message, QWidget *context);
// The refusal of stock firmware dated on or after the limit, with the limit's date.
QString tooNewStockFirmwareMessage();

// The forced-model menu: automatic detection, then every model; a choice goes to
// `onModelChanged`, then the popover closes. As wide as its anchor, at most half the window
// (and 120 u2) high, scrolling.
QWidget *modelMenu(std::function<void(std::optional<InstallFwForceModelEnum>)> onModelChanged,
                   const PopoverMenuContentBuilderParams &params, const UiThemePtr &theme, QWidget *window);

// The folder control: the chosen folder (or that none is), a button that opens the folder
// picker, and a drop zone taking a dropped folder, or the folder of a dropped file.
QWidget *directoryControl(FirmwareArchiveChoice &choice, UiIconGlyph icon, const UiThemePtr &theme);
// A control holding a number input, 17 u2 wide.
QWidget *numberControl(UiIconGlyph icon, const QString &titleKey, const QString &descriptionKey,
                       UiInputController &input, const UiThemePtr &theme);
// The name (two thirds, green) and version (one third, accent) inputs fed by the explorer's
// suggestions; a new explorer gives new inputs.
QWidget *nameVersionRow(FirmwareArchiveChoice &choice, const UiThemePtr &theme);
// The read-only field of the forced model, opening the model menu.
QWidget *modelField(FirmwareArchiveChoice &choice);

// The footer: cancel, and the primary button enabled while `hasError` says no; pressing it
// validates and, still without error, calls `save`.
QWidget *footer(const AppChangeNotifier &controller, const QString &label, std::function<bool()> hasError,
                std::function<void()> validate, std::function<void()> cancel, std::function<void()> save);

} // namespace firmware_dialog_parts
