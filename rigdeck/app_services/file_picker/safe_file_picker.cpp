/*
 * Runs file dialogs for the GUI, logs their failures and writes saved content. The dialogs come
 * from one replaceable shared object and are parented to the active window. Picking is synchronous
 * and goes through logged(), while saveFile() is a coroutine that asks for the path, awaits the
 * content and then writes it on another thread.
 */
#include "app_services/file_picker/safe_file_picker.h"

#include "exceptions/app_exception.h"
#include "models/notification_service/notification_service.h"
#include "services/logging_service/logging_service.h"
#include "util/files/file_writer.h"
#include "util/own_thread.h"

#include <QApplication>
#include <QWidget>

namespace {

std::shared_ptr<FileDialogs> &dialogs()
{
    static std::shared_ptr<FileDialogs> current = FileDialogs::native();
    return current;
}

// Null when no window of the application is active; the dialog then opens without a parent.
QWidget *parentWindow()
{
    return QApplication::activeWindow();
}

void logRejection(const QString &action, const std::exception_ptr &error)
{
    LoggingService::logger(LoggerNamesEnum::ui)
        .w(QStringLiteral("File system rejects ") + action + QStringLiteral(": ") + exceptionText(error));
}

// Runs a dialog step, logging its failure before passing it on.
template <typename Step>
auto logged(const QString &action, Step step)
{
    try {
        return step();
    } catch (...) {
        logRejection(action, std::current_exception());
        throw;
    }
}

// Written on a thread of its own: a pipe may wait for its reader, and a reader may take its
// time, while the window goes on. A refusal names the file, which the user sees.
QCoro::Task<bool> writeWhole(QString path, QByteArray content)
{
    // Path and content are moved into the job, so it does not depend on the caller's variables.
    return onOwnThread<bool>([path = std::move(path), content = std::move(content)] {
        try {
            FileWriter::writeWhole(path, FileWriter::userNamed, content);
        } catch (const FileWriter::Unwritable &refusal) {
            // Only refusals are reworded to name the path; other exceptions pass through
            // unchanged.
            throw AppException(
                QStringLiteral("%1 was not written: %2").arg(path, QString::fromUtf8(refusal.what())));
        }
        // The value carries no news, as failure is told by exception alone.
        return true;
    });
}

} // namespace

void SafeFilePicker::setDialogs(std::shared_ptr<FileDialogs> replacement)
{
    dialogs() = replacement ? std::move(replacement) : FileDialogs::native();
}

QString SafeFilePicker::safeFileName(const QString &fileName)
{
    static const QString unsafe = QStringLiteral("&;|*?'\"`[]()$<>{}^#/!\\:% +-");
    QString safe = fileName;
    // Characters are replaced one for one and the point is kept, so the extension survives: "web
    // hosts (1).csv" becomes "web-hosts--1-.csv".
    for (QChar &character : safe)
        if (unsafe.contains(character))
            character = QLatin1Char('-');
    return safe;
}

QCoro::Task<std::optional<QString>> SafeFilePicker::saveFile(QCoro::Task<QString> content,
                                                             QString dialogTitle, QString fileName,
                                                             FileDialogs::Filter filter)
{
    const QString action = QStringLiteral("saving file");
    // logged() would not do here: it catches only while its step is running, whereas this body can
    // fail after a suspension.
    try {
        // Only the proposed name is made safe; the path the user settles on is used as it is.
        const auto path =
            dialogs()->saveFilePath(parentWindow(), dialogTitle, safeFileName(fileName), filter);
        if (!path)
            co_return std::nullopt;
        // If computing the content failed, the exception surfaces here, before the target is
        // touched.
        const QString text = co_await std::move(content);
        auto writing = writeWhole(*path, text.toUtf8());
        co_await std::move(writing);
        co_return path;
    } catch (...) {
        logRejection(action, std::current_exception());
        throw;
    }
}

void SafeFilePicker::tellSaveFailed(const QString &messageKey, const std::exception_ptr &error)
{
    // The key and the reason travel separately, so the translated text decides where {reason}
    // appears.
    NotificationService::instance().add(std::make_shared<ErrorNotification>(
        messageKey, nullptr, std::nullopt,
        AppNotification::MessageArgs{{QStringLiteral("reason"), exceptionText(error)}}));
}

std::optional<QStringList> SafeFilePicker::pickFiles(const QString &dialogTitle, bool allowMultiple,
                                                     const QString &initialDirectory,
                                                     const FileDialogs::Filter &filter)
{
    // Cancelling is an empty result and not an exception, so it leaves no log entry.
    return logged(QStringLiteral("picking file"), [&] {
        return dialogs()->openFilePaths(parentWindow(), dialogTitle, allowMultiple, initialDirectory, filter);
    });
}

std::optional<QString> SafeFilePicker::getDirectoryPath(const QString &dialogTitle,
                                                        const QString &initialDirectory)
{
    return logged(QStringLiteral("picking directory"),
                  [&] { return dialogs()->directoryPath(parentWindow(), dialogTitle, initialDirectory); });
}
