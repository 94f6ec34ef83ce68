#include "app_infrastructure/preference_store.h"

#include "services/logging_service/logging_service.h"
#include "services/storage_service/storage_service.h"
#include "util/files/bounded_input.h"
#include "util/files/file_writer.h"
#include "util/files/owner_only.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

QString &folderSet()
{
    static QString folder;
    return folder;
}

QString storePath()
{
    const QString folder = folderSet().isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                               : folderSet();
    return folder + QStringLiteral("/rigdeck/preferences.ini");
}

// QSettings reads and writes the store's text, but only in a folder of its own beside the store
// (or in the temporary folder), never at the store's path: QSettings opens what stands there,
// follows a link and waits on a pipe.
class IniText {
public:
    explicit IniText(const QString &storeFolder)
        : _folder(std::in_place, storeFolder + QStringLiteral("/.preferences-XXXXXX"))
    {
        if (!_folder->isValid())
            _folder.emplace();
    }

    // The values of `text`; none when it is no INI text QSettings reads.
    std::optional<QVariantMap> decode(const QByteArray &text)
    {
        QVariantMap values;
        if (text.isEmpty())
            return values;
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return std::nullopt;
        file.close();
        const QSettings settings(path(), QSettings::IniFormat);
        if (settings.status() != QSettings::NoError)
            return std::nullopt;
        for (const QString &key : settings.allKeys())
            values.insert(key, settings.value(key));
        return values;
    }

    // The INI text of `values`. Throws std::runtime_error.
    QByteArray encode(const QVariantMap &values)
    {
        {
            QSettings settings(path(), QSettings::IniFormat);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                settings.setValue(it.key(), it.value());
            settings.sync();
            if (settings.status() != QSettings::NoError)
                throw std::runtime_error("the preferences could not be put in INI form");
        }
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QString path() const { return _folder->filePath(QStringLiteral("preferences.ini")); }

    std::optional<QTemporaryDir> _folder;
};

// The store's values as its file holds them now: none when the file does not read (a link, a
// pipe, anything but a regular file, over the bound, no INI text); empty when it is missing.
std::optional<QVariantMap> readStore(const QString &path)
{
    if (!bounded_input::anythingAt(path))
        return QVariantMap();
    QByteArray text;
    try {
        text = bounded_input::readOwnFile(path);
    } catch (const bounded_input::UnreadableInput &) {
        return std::nullopt;
    }
    return IniText(QFileInfo(path).absolutePath()).decode(text);
}

// The store may hold the analytics secret: its folder is for its owner alone. A folder that
// others could use (made by an earlier version) is narrowed; a link in its place is not followed.
void prepareFolder(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray nativeFolder = QFile::encodeName(folder);
    struct stat info { };
    if (::lstat(nativeFolder.constData(), &info) != 0)
        owner_only::makePath(folder);
    else if (S_ISDIR(info.st_mode) && (info.st_mode & 077) != 0)
        ::chmod(nativeFolder.constData(), info.st_mode & 0700);
}

} // namespace

PreferenceStore::PreferenceStore(QString path) : _path(std::move(path))
{
    const auto values = readStore(_path);
    _readable = values.has_value();
    _values = values.value_or(QVariantMap());
}

PreferenceStore::~PreferenceStore()
{
    sync();
}

std::unique_ptr<PreferenceStore> PreferenceStore::open()
{
    return std::make_unique<PreferenceStore>(storePath());
}

void PreferenceStore::setFolder(QString folder)
{
    folderSet() = std::move(folder);
}

QVariant PreferenceStore::value(const QString &key, const QVariant &fallback) const
{
    return _values.value(key, fallback);
}

void PreferenceStore::setValue(const QString &key, const QVariant &value)
{
    _values.insert(key, value);
    _changes.emplace_back(key, value);
}

void PreferenceStore::remove(const QString &key)
{
    _values.remove(key);
    _changes.emplace_back(key, std::nullopt);
}

bool PreferenceStore::sync()
{
    if (_changes.empty())
        return true;
    const auto changes = std::exchange(_changes, {});
    // Over what the file holds now: another store may have written since this one read it.
    auto current = readStore(_path);
    if (!current) {
        // Never over a file that does not read: it is moved aside at the next start.
        LoggingService::logger(LoggerNamesEnum::ui)
            .w(QStringLiteral("The preferences were not saved to %1: it does not read").arg(_path));
        return false;
    }
    for (const auto &[key, value] : changes) {
        if (value)
            current->insert(key, *value);
        else
            current->remove(key);
    }
    try {
        prepareFolder(_path);
        FileWriter::writeWhole(_path, FileWriter::ownFile,
                               IniText(QFileInfo(_path).absolutePath()).encode(*current));
    } catch (const std::exception &error) {
        LoggingService::logger(LoggerNamesEnum::ui)
            .w(QStringLiteral("The preferences were not saved to %1: %2")
                   .arg(_path, QString::fromUtf8(error.what())));
        return false;
    }
    _values = *current;
    return true;
}

void PreferenceStore::initOrReset()
{
    const auto store = open();
    if (!store->isReadable())
        StorageService::moveUnreadableAside(store->fileName());
}

QString PreferenceStore::text(const char *key)
{
    const auto store = open();
    return store->value(QLatin1String(key)).toString();
}
