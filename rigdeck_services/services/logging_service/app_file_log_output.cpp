#include "services/logging_service/app_file_log_output.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace {

// Logs hold device addresses, replies and errors: only their owner reads them.
constexpr auto ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto ownerOnlyFolder = ownerOnlyFile | QFileDevice::ExeOwner;

// Creates the folders of `path` that are missing, each for its owner only; folders that
// exist keep the permissions they have.
void makeOwnerOnlyPath(const QString &path)
{
    QStringList missing;
    for (QFileInfo folder(path); !folder.exists() && !folder.isSymLink() && !folder.isRoot();
         folder = QFileInfo(folder.absolutePath()))
        missing.prepend(folder.absoluteFilePath());
    for (const QString &folder : missing)
        QDir().mkdir(folder, ownerOnlyFolder);
}

} // namespace

void AppFileLogOutput::open()
{
    makeOwnerOnlyPath(QFileInfo(_file.fileName()).absolutePath());
    const auto mode =
        QIODevice::WriteOnly | (_mode == Mode::append ? QIODevice::Append : QIODevice::Truncate);
    // A file made by an earlier version may be readable by others: it is narrowed too.
    if (!_file.open(mode, ownerOnlyFile) || !_file.setPermissions(ownerOnlyFile))
        throw std::runtime_error(
            QStringLiteral("cannot open %1: %2").arg(_file.fileName(), _file.errorString()).toStdString());
}

void AppFileLogOutput::output(const LogEvent &event)
{
    if (!_file.isOpen())
        return;
    if (_file.write(event.text) != event.text.size())
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(_file.fileName(), _file.errorString()).toStdString());
}

void AppFileLogOutput::flush()
{
    if (_file.isOpen() && !_file.flush())
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(_file.fileName(), _file.errorString()).toStdString());
}
