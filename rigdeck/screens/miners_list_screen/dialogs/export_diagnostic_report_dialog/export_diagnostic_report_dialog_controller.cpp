/*
 * Holds the folder and the reason for an export, starting from the stored folder, and builds the
 * task from them. Picking replaces the folder and signals the change; storing it is a separate
 * step, so a cancelled dialog leaves the earlier default in place.
 */
#include "screens/miners_list_screen/dialogs/export_diagnostic_report_dialog/export_diagnostic_report_dialog_controller.h"

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_infrastructure/localization/translator.h"
#include "app_services/file_picker/safe_file_picker.h"
#include "models/tasks/implementations/export_diagnostic_report_task.h"
#include "screens/common/controllers/bulk_task_parts.h"

const QString ExportDiagnosticReportDialogController::defaultIssue = QStringLiteral("Exported with Rigdeck");

// The stored folder is optional, so before any was saved the controller starts in error.
ExportDiagnosticReportDialogController::ExportDiagnosticReportDialogController(MinersTask::Miners miners,
                                                                               QObject *parent)
    : AppChangeNotifier(parent), _miners(std::move(miners)), _reason(new UiInputController({}, this)),
      _directory(UiDialogConstants::currentOrDefaults().values().diagnosticReportsPath)
{ }

void ExportDiagnosticReportDialogController::pickDirectory(std::optional<QString> path)
{
    // An empty string counts as a given path: no picker opens and the controller is in error.
    // Otherwise the picker starts at the current folder, or at "" when there is none.
    _directory =
        path ? path
             : SafeFilePicker::getDirectoryPath(
                   i18n::tr(QStringLiteral("miners_list.dialogs.install_firmware.pick_directory_title")),
                   _directory.value_or(QString()));
    emit changed();
}

std::shared_ptr<MinersTask> ExportDiagnosticReportDialogController::createTask() const
{
    // Guards the dereference of the folder below.
    if (hasError())
        return nullptr;
    // Only a truly empty reason takes the default; one made of spaces is sent as typed.
    const QString reason = _reason->text();
    return std::make_shared<ExportDiagnosticReportTask>(
        minersByAddress(_miners),
        ExportDiagnosticsReportParam{.directory = *_directory,
                                     .issue = reason.isEmpty() ? defaultIssue : reason});
}

// Names one field of the update, the reports folder, and passes the current choice, so it belongs
// after a successful createTask.
void ExportDiagnosticReportDialogController::saveDialogDefaults() const
{
    UiDialogConstants::currentOrDefaults().updateWith({.diagnosticReportsPath = _directory});
}
