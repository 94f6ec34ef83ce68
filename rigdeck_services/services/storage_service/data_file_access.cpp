#include "services/storage_service/data_file_access.h"

#include "util/files/bounded_input.h"
#include "util/files/owner_only.h"
#include "util/json/bounded_json.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <stdexcept>
#include <sys/stat.h>

namespace {

void print(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

std::runtime_error fileError(const QString &path, const QString &reason)
{
    return std::runtime_error(QStringLiteral("%1: %2").arg(path, reason).toStdString());
}

// The JSON object of a data file's bytes. Throws when they are no JSON, are over the reader's
// limits or hold another kind of value.
Json objectOf(const QByteArray &bytes)
{
    Json content = bounded_json::parseStored(bytes);
    if (!content.is_object())
        throw std::invalid_argument(std::string("it holds a JSON ") + content.type_name() +
                                    ", not an object");
    return content;
}

// The data folder and the file in it are made for their owner alone; a data folder made by an
// earlier version is narrowed too.
void prepareFolder(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!owner_only::makePath(folder) || !QFile::setPermissions(folder, owner_only::folderPermissions))
        throw fileError(path, QStringLiteral("cannot create its folder"));
}

// The new content replaces the file only once it is completely on disk.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    prepareFolder(path);
    QSaveFile file(path);
    if (!owner_only::open(file))
        throw fileError(path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw fileError(path, file.errorString());
}

QByteArray documentBytes(const Json &content)
{
    return QByteArray::fromStdString(content.dump(4));
}

QString asidePath(const QString &path)
{
    return QStringLiteral("%1.broken-%2")
        .arg(path, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz")));
}

// Moves what stands at `path` aside; gives its new name. A regular file is narrowed to its
// owner; anything else (a link, a pipe) is moved as it is, never opened.
QString moveAside(const QString &path)
{
    const QString aside = asidePath(path);
    // Never over a file kept before, which rename(2) would replace. Qt's rename takes a link
    // that points nowhere for no file at all: the system call moves the link itself.
    if (bounded_input::anythingAt(aside) ||
        ::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        throw fileError(path, QStringLiteral("cannot be moved aside to %1").arg(aside));
    struct stat info { };
    if (::lstat(QFile::encodeName(aside).constData(), &info) == 0 && S_ISREG(info.st_mode))
        QFile::setPermissions(aside, owner_only::filePermissions);
    print(QStringLiteral("unreadable data file kept as %1").arg(aside));
    return aside;
}

// Moves the unreadable file at `path` aside, noting its new name; false when it stays.
bool moveAsideInto(const QString &path, DataFileReading &reading)
{
    try {
        reading.keptAside << moveAside(path);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

DataFileOutcome failure(const std::exception &error)
{
    return {.error = QString::fromUtf8(error.what())};
}

} // namespace

DataFileReading DataFileAccess::read(const DataFileLocation &location)
{
    const bool inDataFolder = bounded_input::anythingAt(location.path);
    if (!inDataFolder && !(location.olderPath && bounded_input::anythingAt(*location.olderPath)))
        return {};
    const QString path = inDataFolder ? location.path : *location.olderPath;

    DataFileReading reading;
    try {
        reading.content = objectOf(bounded_input::readOwnFile(path));
        return reading;
    } catch (...) {
        reading.failure = std::current_exception();
    }
    // Only the data folder is ours to tidy; the executable's folder is never written.
    reading.leftInPlace = inDataFolder && !moveAsideInto(path, reading);

    const QString backup = backupPath(path);
    if (!bounded_input::anythingAt(backup)) {
        print(QStringLiteral("no backup rethrowing"));
        return reading;
    }
    QByteArray bytes;
    try {
        bytes = bounded_input::readOwnFile(backup);
        reading.content = objectOf(bytes);
    } catch (const std::exception &) {
        if (inDataFolder)
            moveAsideInto(backup, reading); // else the next write would replace it
        return reading;
    }
    reading.restored = true;
    print(QStringLiteral("restored from backup"));
    if (inDataFolder && !reading.leftInPlace) {
        try {
            writeBytes(path, bytes);
        } catch (const std::exception &) {
            // The content is cached all the same: the next save writes it.
        }
    }
    return reading;
}

DataFileOutcome DataFileAccess::write(const DataFileLocation &location, const Json &content)
{
    const QString &path = location.path;
    try {
        writeBytes(path, documentBytes(content));
    } catch (const std::exception &error) {
        return failure(error);
    }

    // The backup only ever receives a file that parsed, so it can stand in for a damaged one.
    try {
        const QByteArray written = bounded_input::readOwnFile(path);
        bounded_json::parseStored(written);
        writeBytes(backupPath(path), written);
    } catch (const std::exception &) {
        print(QStringLiteral("file backup failed"));
    }
    return {};
}

DataFileOutcome DataFileAccess::keepAside(const DataFileLocation &location, const Json &content)
{
    const QString aside = asidePath(location.path);
    try {
        if (bounded_input::anythingAt(aside))
            throw fileError(aside, QStringLiteral("exists already"));
        writeBytes(aside, documentBytes(content));
    } catch (const std::exception &error) {
        return failure(error);
    }
    print(QStringLiteral("unreadable data file kept as %1").arg(aside));
    return {.keptAs = aside};
}

DataFileOutcome DataFileAccess::moveAside(const DataFileLocation &location)
{
    if (!bounded_input::anythingAt(location.path))
        return {};
    try {
        return {.keptAs = ::moveAside(location.path)};
    } catch (const std::exception &error) {
        return failure(error);
    }
}
