#include "services/storage_service/data_file_access.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <stdexcept>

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

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fileError(path, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw fileError(path, file.errorString());
    return bytes;
}

Json parse(const QByteArray &bytes)
{
    return Json::parse(bytes.cbegin(), bytes.cend());
}

// The new content replaces the file only once it is completely on disk.
void writeBytes(const QString &path, const QByteArray &bytes, bool ownerOnly)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fileError(path, file.errorString());
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw fileError(path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw fileError(path, file.errorString());
}

// The document indented by four spaces, its folder made first.
void writeDocument(const QString &path, const Json &content, bool ownerOnly)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw fileError(path, QStringLiteral("cannot create its folder"));
    writeBytes(path, QByteArray::fromStdString(content.dump(4)), ownerOnly);
}

QString asidePath(const QString &path)
{
    return QStringLiteral("%1.broken-%2")
        .arg(path, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz")));
}

void moveAside(const QString &path)
{
    const QString aside = asidePath(path);
    if (QFile::rename(path, aside))
        print(QStringLiteral("unreadable data file kept as %1").arg(aside));
}

std::optional<Json> readBackup(const QString &path)
{
    const QString backup = DataFileAccess::backupPath(path);
    if (!QFile::exists(backup)) {
        print(QStringLiteral("no backup rethrowing"));
        return std::nullopt;
    }
    try {
        Json content = parse(readBytes(backup));
        print(QStringLiteral("restored from backup"));
        return content;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<Json> DataFileAccess::read(const DataFileLocation &location)
{
    QString path = location.path;
    if (!QFile::exists(path) && location.olderPath)
        path = *location.olderPath;
    if (!QFile::exists(path))
        return std::nullopt;

    std::optional<Json> content;
    try {
        content = parse(readBytes(path));
    } catch (const std::exception &) {
        content = readBackup(path);
        // Only the data folder is ours to tidy; the executable's folder is never written.
        if (!content && path == location.path)
            moveAside(path);
    }
    if (!content)
        return std::nullopt;
    return content->is_object() ? std::move(*content) : Json::object();
}

std::optional<QString> DataFileAccess::write(const DataFileLocation &location, const Json &content)
{
    const QString &path = location.path;
    try {
        writeDocument(path, content, location.ownerOnly);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }

    // The backup only ever receives a file that parsed, so it can stand in for a damaged one.
    try {
        const QByteArray written = readBytes(path);
        parse(written);
        writeBytes(backupPath(path), written, location.ownerOnly);
    } catch (const std::exception &) {
        print(QStringLiteral("file backup failed"));
    }
    return std::nullopt;
}

std::optional<QString> DataFileAccess::keepAside(const DataFileLocation &location, const Json &content)
{
    const QString aside = asidePath(location.path);
    try {
        writeDocument(aside, content, location.ownerOnly);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    print(QStringLiteral("unreadable data file kept as %1").arg(aside));
    return std::nullopt;
}
