/*
 * Finds a session's log, has the user choose a target and announces the outcome. Both session
 * functions flush the logger before they look up the path, then leave the rest to
 * saveDiagnosticReport(). Without a path they end silently.
 */
#include "app_services/diag_report/diag_report.h"

#include "app_infrastructure/localization/translator.h"
#include "app_services/file_picker/safe_file_picker.h"
#include "exceptions/app_exception.h"
#include "models/notification_service/notification_service.h"
#include "services/logging_service/logging_service.h"

#include <QFile>

namespace {

// Nothing in here suspends, so the log is read in full when saveDiagnosticReport() calls it,
// before the dialog opens. A failure waits in the task until saveFile() awaits it, and is dropped
// if the user cancels.
QCoro::Task<QString> readLog(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("Cannot read the log %1: %2").arg(path, file.errorString()));
    co_return QString::fromUtf8(file.readAll());
}

} // namespace

QCoro::Task<void> saveDiagnosticReport(QString path)
{
    try {
        const auto saved = co_await SafeFilePicker::saveFile(
            readLog(path), i18n::tr(QStringLiteral("settings_dialog.logs.save_report_dialog_title")),
            QStringLiteral("diag-report.log"));
        if (saved)
            NotificationService::instance().add(std::make_shared<SuccessNotification>(
                QStringLiteral("settings_dialog.logs.diag_report_saved")));
    } catch (...) {
        SafeFilePicker::tellSaveFailed(QStringLiteral("settings_dialog.logs.diag_report_failed"),
                                       std::current_exception());
    }
}

QCoro::Task<void> saveCurrentSessionDiagReport()
{
    // Pushes out pending entries first, so that the report includes the latest ones.
    LoggingService::flush();
    if (const auto path = LoggingService::currentSessionFilePath())
        co_await saveDiagnosticReport(*path);
}

QCoro::Task<void> saveLastSessionDiagReport()
{
    // The copy is made on the log writer's thread as a session starts.
    LoggingService::flush();
    if (const auto path = LoggingService::lastSessionFilePath())
        co_await saveDiagnosticReport(*path);
}
