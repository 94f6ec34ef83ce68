#include "app_infrastructure/preference_store.h"

#include "services/storage_service/storage_service.h"
#include "util/files/owner_only.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The store may hold the analytics secret: its folder and file are for their owner alone. A file
// made here before the store writes keeps its mode through the store's rewrites; a folder or
// file that others could use (made by an earlier version) is narrowed. Links are not followed.
void keepForOwner(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray nativeFolder = QFile::encodeName(folder);
    const QByteArray nativePath = QFile::encodeName(path);
    struct stat info { };
    if (::lstat(nativeFolder.constData(), &info) != 0)
        owner_only::makePath(folder);
    else if (S_ISDIR(info.st_mode) && (info.st_mode & 077) != 0)
        ::chmod(nativeFolder.constData(), info.st_mode & 0700);
    if (::lstat(nativePath.constData(), &info) != 0) {
        const int made = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (made >= 0)
            ::close(made);
    } else if (S_ISREG(info.st_mode) && (info.st_mode & 077) != 0) {
        ::chmod(nativePath.constData(), info.st_mode & 0600);
    }
}

} // namespace

std::unique_ptr<QSettings> PreferenceStore::open()
{
    auto store = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("rigdeck"), QStringLiteral("preferences"));
    keepForOwner(store->fileName());
    return store;
}

bool PreferenceStore::isReadable(const QSettings &store)
{
    return store.status() == QSettings::NoError;
}

void PreferenceStore::initOrReset()
{
    QString path;
    {
        const auto store = open();
        if (isReadable(*store))
            return;
        path = store->fileName();
    }
    StorageService::moveUnreadableAside(path);
}

QString PreferenceStore::text(const char *key)
{
    const auto store = open();
    if (!isReadable(*store))
        return {};
    return store->value(QLatin1String(key)).toString();
}
