#include "services/storage_service/data_file_access.h"

#include "util/files/bounded_input.h"
#include "util/files/file_writer.h"
#include "util/files/owner_only.h"
#include "util/json/bounded_json.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace {

using Kind = DataFileFailure::Kind;

// A failure of the file work on its way to the outcome.
class FileFailure : public std::runtime_error {
public:
    explicit FileFailure(DataFileFailure failure)
        : std::runtime_error(failure.text.toStdString()), failure(std::move(failure))
    { }
    DataFileFailure failure;
};

// A note for whoever runs the program: on standard error, as standard output may carry what a
// command writes.
void print(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stderr);
}

Kind kindOf(int error)
{
    switch (error) {
    case EROFS:
        return Kind::readOnly;
    case ENOSPC:
    case EDQUOT:
        return Kind::full;
    case EACCES:
    case EPERM:
        return Kind::denied;
    default:
        return Kind::other;
    }
}

// `what` went wrong with `path`; the system's `error` says why.
[[noreturn]] void fail(const QString &path, const QString &what, int error, std::optional<Kind> kind = {})
{
    throw FileFailure(
        {kind.value_or(kindOf(error)),
         QStringLiteral("%1 %2: %3").arg(path, what, QString::fromLocal8Bit(std::strerror(error)))});
}

[[noreturn]] void fail(const QString &path, const QString &what)
{
    throw FileFailure({Kind::other, QStringLiteral("%1 %2").arg(path, what)});
}

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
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

// The data folder is made for its owner alone; one that others may use (made by an earlier
// version) is narrowed, while one its owner made read-only stays so.
void prepareFolder(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    QStringList missing;
    for (QFileInfo at(folder); !at.exists() && !at.isSymLink() && !at.isRoot();
         at = QFileInfo(at.absolutePath()))
        missing.prepend(at.absoluteFilePath());
    for (const QString &made : missing) {
        if (::mkdir(nativePath(made).constData(), 0700) != 0 && errno != EEXIST) {
            const int error = errno;
            const Kind kind = kindOf(error);
            fail(path, QStringLiteral("cannot have its folder made"), error,
                 kind == Kind::other ? Kind::noFolder : kind);
        }
    }
    struct stat info { };
    if (::stat(nativePath(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw FileFailure({Kind::noFolder, QStringLiteral("%1 cannot have its folder made: something else "
                                                          "stands in its place")
                                               .arg(path)});
    if ((info.st_mode & 077) != 0)
        ::chmod(nativePath(folder).constData(), info.st_mode & 0700);
}

// The new content replaces the file only once it is completely on disk, in a file made for
// its owner alone; whatever stood at the path (a link included) is replaced, never written
// through.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    prepareFolder(path);
    try {
        FileWriter::writeWhole(path, FileWriter::ownFile, bytes);
    } catch (const FileWriter::Unwritable &refusal) {
        if (refusal.error() != 0)
            fail(path, QStringLiteral("cannot be written"), refusal.error());
        fail(path, QStringLiteral("cannot be written: ") + QString::fromUtf8(refusal.what()));
    }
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
    if (bounded_input::anythingAt(aside))
        fail(path, QStringLiteral("cannot be moved aside to %1, which exists").arg(aside));
    if (::rename(nativePath(path).constData(), nativePath(aside).constData()) != 0)
        fail(path, QStringLiteral("cannot be moved aside to %1").arg(aside), errno);
    struct stat info { };
    if (::lstat(nativePath(aside).constData(), &info) == 0 && S_ISREG(info.st_mode))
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

// The outcome of file work that threw.
DataFileOutcome failed(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FileFailure &failure) {
        return {.failure = failure.failure};
    } catch (const std::exception &other) {
        return {.failure = DataFileFailure{Kind::other, QString::fromUtf8(other.what())}};
    }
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
    if (const auto excess = dataFileExcessOf(content))
        return {.failure = DataFileFailure{
                    Kind::overLimit, QStringLiteral("%1 is not written, as it %2").arg(path, excess->text()),
                    excess}};
    try {
        writeBytes(path, documentBytes(content));
    } catch (...) {
        return failed(std::current_exception());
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
            fail(aside, QStringLiteral("exists already"));
        writeBytes(aside, documentBytes(content));
    } catch (...) {
        return failed(std::current_exception());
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
    } catch (...) {
        return failed(std::current_exception());
    }
}

QString DataFileAccess::keptFrom(const QString &copy)
{
    return copy.left(copy.lastIndexOf(QStringLiteral(".broken-")));
}
