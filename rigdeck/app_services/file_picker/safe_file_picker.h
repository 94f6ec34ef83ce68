#pragma once

#include "app_services/file_picker/file_dialogs.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <exception>
#include <optional>

// Every file the GUI saves or opens through a dialog goes through here: the proposed name is
// made safe for the file system, a save writes its content once the user has chosen the path
// (whole or not at all, off the window's thread, as FileWriter writes a path the user named: a
// link is followed to its file, a pipe or a character device is written into, anything else but
// a file is refused), the dialog is modal to the application window, and every failure is
// logged on the `ui` logger before it reaches the caller, which tells the user with
// `tellSaveFailed`.
class SafeFilePicker {
public:
    // Replaces the dialogs (tests); null restores the native ones.
    static void setDialogs(std::shared_ptr<FileDialogs> dialogs);

    // Asks where to save and writes `content` (still being computed while the dialog is
    // open) there; the chosen path, or nothing when the user cancels (the content is then
    // neither awaited nor written).
    static QCoro::Task<std::optional<QString>> saveFile(QCoro::Task<QString> content, QString dialogTitle,
                                                        QString fileName, FileDialogs::Filter filter = {});
    // Tells the user that a save failed, and why: the error notification `messageKey`, whose
    // text takes the failure's reason as {reason}. A file that was not written is named with the
    // file system's reason ("/home/op/groups.json was not written: it is a socket").
    static void tellSaveFailed(const QString &messageKey, const std::exception_ptr &error);
    // The chosen files, not read; nothing when cancelled.
    static std::optional<QStringList> pickFiles(const QString &dialogTitle, bool allowMultiple = false,
                                                const QString &initialDirectory = {},
                                                const FileDialogs::Filter &filter = {});
    // The chosen folder; nothing when cancelled.
    static std::optional<QString> getDirectoryPath(const QString &dialogTitle,
                                                   const QString &initialDirectory = {});

    // Each of & ; | * ? ' " ` [ ] ( ) $ < > { } ^ # / ! \ : % space + - becomes "-".
    static QString safeFileName(const QString &fileName);
};
