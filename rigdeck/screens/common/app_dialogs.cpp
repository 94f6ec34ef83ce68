/*
 * Gives the application one place to open its dialogs and panels from, passing each request on to
 * the code of the dialog concerned. Callers reach it through current(), and install() puts another
 * object in its place.
 */
#include "screens/common/app_dialogs.h"

#include "exceptions/app_exception.h"
#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/common/dialogs/device_info_dialog/device_info_dialog.h"
#include "screens/common/dialogs/import_groups_dialog/import_groups_dialog.h"
#include "screens/common/dialogs/presets_center/presets_center.h"
#include "screens/common/dialogs/product_dialogs/product_dialogs.h"
#include "screens/common/dialogs/settings_dialog/settings_dialog.h"
#include "screens/common/dialogs/task_history/task_history_dialog.h"
#include "services/logging_service/logging_service.h"

#include <QPointer>

namespace {

std::shared_ptr<AppDialogs> &installed()
{
    static std::shared_ptr<AppDialogs> dialogs;
    return dialogs;
}

} // namespace

AppDialogs &AppDialogs::current()
{
    // Made on first use, and again after install() was given null.
    if (!installed())
        installed() = std::make_shared<AppDialogs>();
    return *installed();
}

void AppDialogs::install(std::shared_ptr<AppDialogs> dialogs)
{
    // Lets go of the previous object, so a reference taken from current() earlier must not be kept
    // across this call.
    installed() = std::move(dialogs);
}

NetworkGroupListController *&AppDialogs::networkGroupListController()
{
    // Handed out by reference so that callers can set it; it is not owned and is null until then.
    static NetworkGroupListController *controller = nullptr;
    return controller;
}

void AppDialogs::showImportDialog(QWidget *context, const QStringList &files,
                                  NetworkGroupListController *controller)
{
    if (controller)
        import_groups_dialog::show(context, files, controller);
}
void AppDialogs::showSettingsDialog(QWidget *context, int tab)
{
    // Nobody awaits this coroutine, so it catches its own errors and logs them. The context and
    // tab are parameters, not captures: parameters are copied into the coroutine's frame, while
    // the lambda itself is gone after the first suspension. The QPointer turns null if the widget
    // is destroyed.
    [](QPointer<QWidget> context, int tab) -> QCoro::Task<void> {
        try {
            auto dialog = ::showSettingsDialog(context, tab);
            co_await std::move(dialog);
        } catch (...) {
            LoggingService::logger(LoggerNamesEnum::ui)
                .e(QStringLiteral("Settings dialog error"), exceptionText(std::current_exception()));
        }
    }(context, tab);
}
void AppDialogs::showPresetsCenterDialog(QWidget *context)
{
    presets_center::show(context);
}
void AppDialogs::showReleaseNotesDialog(QWidget *context)
{
    product_dialogs::showReleaseNotesDialog(context);
}
void AppDialogs::showUpdateDialog(QWidget *, const VersionDescriptionDto &version)
{
    product_dialogs::showUpdateDialog(version);
}
void AppDialogs::showQuantrelInfoDialog(QWidget *context)
{
    product_dialogs::showQuantrelInfoDialog(context);
}

std::unique_ptr<TaskHistoryLink> AppDialogs::createTaskHistory()
{
    return std::make_unique<TaskHistoryPanelLink>();
}

QWidget *AppDialogs::createDeviceInfoPanel(const std::shared_ptr<MinerController> &device)
{
    return new DeviceInfoDialog(device);
}
