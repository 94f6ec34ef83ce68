/*
 * Builds the dialog in which a folder for the reports and an optional reason are chosen. The
 * folder can come from the picker button or from a drop; both end in the controller, whose change
 * signal rewrites the panel's subtitle. Exporting creates the task, closes the dialog with it and
 * then stores the folder, while cancelling stores nothing. The coroutine waits for that close and
 * gives the caller the task or a null pointer.
 */
#include "screens/miners_list_screen/dialogs/export_diagnostic_report_dialog/export_diagnostic_report_dialog.h"

#include "app_dto/task/task_type_enum.h"
#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/dialogs/task_dialog_parts.h"
#include "screens/common/widgets/app_button.h"
#include "screens/common/widgets/app_drop_target.h"
#include "screens/miners_list_screen/dialogs/export_diagnostic_report_dialog/export_diagnostic_report_dialog_controller.h"
#include "ui_components/control_container/ui_control_container.h"
#include "ui_components/control_container/ui_control_container_content.h"
#include "ui_components/input/ui_input.h"

#include <QFileInfo>
#include <QVBoxLayout>

namespace export_diagnostic_report_dialog {

namespace {

using Close = UiDialogCloseOf<std::shared_ptr<Task>>;

// The chosen folder as shown: a long path may break at its separators.
QString shownDirectory(const ExportDiagnosticReportDialogController &controller)
{
    // Covers both an unset and an empty folder, so the optional may be dereferenced below.
    if (controller.hasError())
        return i18n::tr(
            QStringLiteral("miners_list.dialogs.export_diagnostic_report.directory_not_selected"));
    QString path = *controller.directory();
    // A soft hyphen on each side of a backslash marks a place where the line may break and shows
    // only if it does. The result is for display alone: the added characters would make it a wrong
    // path. Paths with forward slashes pass unchanged.
    path.replace(QLatin1Char('\\'), QStringLiteral("\u00AD\\\u00AD"));
    return path;
}

// The callbacks made here hold the controller by reference, so it has to outlive the panel. The
// dialog's callbacks see to that through their shared pointers.
QWidget *directoryPanel(ExportDiagnosticReportDialogController &controller, const UiThemePtr &theme)
{
    // Called without a path, which makes the controller open the folder picker.
    auto *select = appButton({.label = i18n::tr(QStringLiteral("common.select")),
                              .icon = AppIcons::folder,
                              .size = ButtonSizeEnum::small,
                              .onPressed = [&controller] { controller.pickDirectory(); }});
    select->setObjectName(QStringLiteral("select-directory"));
    auto *panel = new UiControlContainer(
        {.icon = task_type::icon(TaskTypeEnum::diagnosticReport),
         .title = i18n::tr(QStringLiteral("miners_list.dialogs.export_diagnostic_report.reports_directory")),
         .subtitle = shownDirectory(controller),
         .trailing = select,
         .theme = theme});
    // The first subtitle was computed above, because the controller sends no signal for the folder
    // it starts with. Later changes go through the connection, which ends with the panel.
    panel->setObjectName(QStringLiteral("reports-directory"));
    QObject::connect(&controller, &AppChangeNotifier::changed, panel,
                     [panel, &controller] { panel->header()->setSubtitle(shownDirectory(controller)); });
    // A dropped folder is taken itself, a dropped file for the folder that holds it.
    return new AppDropTarget(
        panel, i18n::tr(QStringLiteral("common.drop_directory")),
        [&controller](const QStringList &files) {
            // A file dropped from "/data/reports/a.tar.gz" selects "/data/reports". Only the first
            // entry counts when several are dropped, and first() needs a list that is not empty.
            controller.pickDirectory(QFileInfo(files.first()).absolutePath());
        },
        [&controller](const QStringList &folders) { controller.pickDirectory(folders.first()); });
}

} // namespace

QCoro::Task<std::shared_ptr<Task>> show(QWidget *context, MinersTask::Miners miners)
{
    if (!context)
        context = app_dialog::defaultContext();
    // Shared by the content, the footer and this coroutine, which stays suspended while the dialog
    // is open.
    const auto controller = std::make_shared<ExportDiagnosticReportDialogController>(std::move(miners));
    // Read once here, since both the panel and the dialog's width need it.
    const UiThemePtr theme = UiTheme::of(context);
    auto dialog = showAppDialog<std::shared_ptr<Task>>(
        [controller, theme](const Close &) {
            auto *content = new QWidget;
            auto *column = new QVBoxLayout(content);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(directoryPanel(*controller, theme));
            // The reason has no part in the error state: left empty, it is replaced by a default
            // when the task is made.
            auto *reason = new UiInput({.controller = &controller->reasonController(),
                                        .placeholder = i18n::tr(QStringLiteral(
                                            "miners_list.dialogs.export_diagnostic_report.reason"))});
            reason->setObjectName(QStringLiteral("reason"));
            column->addWidget(reason);
            return content;
        },
        {.title = task_type::trName(TaskTypeEnum::diagnosticReport),
         .titleIcon = task_type::icon(TaskTypeEnum::diagnosticReport),
         .width = 104 * theme->size().u2()},
        [controller](const Close &close) {
            // The empty optional marks a cancel, and the folder picked in the meantime is not
            // stored.
            return task_dialog_parts::footer([close] { close(std::nullopt); },
                                             {.label = task_type::trAction(TaskTypeEnum::diagnosticReport),
                                              .onPressed =
                                                  [controller, close] {
                                                      // Without this check createTask could return null,
                                                      // and the dialog would close with a filled optional
                                                      // holding no task, which the caller cannot tell from
                                                      // a cancel.
                                                      if (controller->hasError())
                                                          return;
                                                      // The task gets its own copy of the folder and
                                                      // reason before the folder is stored as the next
                                                      // default.
                                                      close(std::shared_ptr<Task>(controller->createTask()));
                                                      controller->saveDialogDefaults();
                                                  }},
                                             controller.get(),
                                             [c = controller.get()] { return !c->hasError(); });
        },
        context);
    // An empty optional becomes a null task, so the caller has a single case to check.
    const std::optional<std::shared_ptr<Task>> task = co_await std::move(dialog);
    co_return task ? *task : nullptr;
}

} // namespace export_diagnostic_report_dialog
