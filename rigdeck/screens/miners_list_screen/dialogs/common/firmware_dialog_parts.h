#pragma once

#include "app_dto/task/task_type_enum.h"
#include "models/tasks/types/install_fw_force_model_enum.h"
#include "popover_button.h"
#include "screens/common/dialogs/app_dialog.h"
#include "support/ui_icons.h"
#include "theme/ui_theme.h"
#include "ui_components/dialog/ui_dialog_options.h"
#include "ui_components/tag/tag_enums.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AppChangeNotifier;
class Task;
class FirmwareArchiveChoice;
class QWidget;
class UiInputController;

// The pieces both firmware dialogs are built of.
namespace firmware_dialog_parts {

// A path shown in a control, where a long one may break at its separators; the text of
// `noneKey` without one.
QString shownPath(const std::optional<QString> &path, const QString &noneKey);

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

// A control naming a chosen path (or that none is), with a button that picks one and a drop
// zone; its description follows `notifier`.
struct PathControl {
    QString name; // the control's object name
    UiIconGlyph icon;
    QString title;
    std::function<QString()> description;
    UiIconGlyph selectIcon;
    std::function<void()> select;
    QString dropHint;
    std::function<void(const QStringList &)> onFiles;
    std::function<void(const QStringList &)> onDirectories; // none: folders are ignored
};
QWidget *pathControl(const AppChangeNotifier &notifier, PathControl control, const UiThemePtr &theme);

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

// What builds the dialog's view as a column that scrolls within what the window of `context`
// leaves beside the dialog's margins, its title and its buttons, so that a short window still
// reaches every field.
std::function<QWidget *()> scrollingColumn(QWidget *context, std::function<QWidget *()> view);

// Opens the dialog of the task type over `controller`, with `titleSuffix` after its title and
// `content` as its scrolling view; the primary button builds the controller's task, closes with it and
// stores the inputs. The task, or none when cancelled or closed.
template <typename Controller>
QCoro::Task<std::shared_ptr<Task>> open(QWidget *context, TaskTypeEnum type, QWidget *titleSuffix,
                                        std::shared_ptr<Controller> controller,
                                        std::function<QWidget *()> content)
{
    using Close = UiDialogCloseOf<std::shared_ptr<Task>>;
    auto dialog = showAppDialog<std::shared_ptr<Task>>(
        [column = scrollingColumn(context, std::move(content))](const Close &) { return column(); },
        dialogOptions(context, task_type::trName(type), task_type::icon(type), titleSuffix),
        [controller, type](const Close &close) {
            Controller *c = controller.get();
            return footer(
                *c, task_type::trAction(type), [c] { return c->hasError(); }, [c] { c->validate(); },
                [close] { close(std::nullopt); },
                [c, close] {
                    if (auto task = c->createTask()) {
                        close(std::shared_ptr<Task>(std::move(task)));
                        c->saveDialogDefaults();
                    }
                });
        },
        context);
    const std::optional<std::shared_ptr<Task>> task = co_await std::move(dialog);
    std::shared_ptr<Task> result = task ? *task : nullptr;
    co_return result;
}

} // namespace firmware_dialog_parts
