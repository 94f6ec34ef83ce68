/*
 * Keeps the per-user folders in one process-wide pair that the getters hand out by reference.
 * resolve asks Qt for both locations and stores them through set, so the pair changes as a whole
 * and a failed lookup clears it.
 */
#include "util/files/base_directories.h"

#include <QDir>
#include <QStandardPaths>
#include <cstdio>

namespace {
struct Folders {
    std::optional<QString> appSupport;
    std::optional<QString> defaultLogs;
};

// Built on first use, so it is ready whichever static initialiser asks first; both folders start
// unset.
Folders &folders()
{
    static Folders value;
    return value;
}
} // namespace

const std::optional<QString> &BaseDirectories::appSupportDirectory()
{
    return folders().appSupport;
}

const std::optional<QString> &BaseDirectories::defaultLogsDirectory()
{
    return folders().defaultLogs;
}

void BaseDirectories::set(std::optional<QString> appSupportDirectory,
                          std::optional<QString> defaultLogsDirectory)
{
    folders() = {std::move(appSupportDirectory), std::move(defaultLogsDirectory)};
}

void BaseDirectories::resolve()
{
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // One missing location is enough to unset both.
    if (support.isEmpty() || cache.isEmpty()) {
        // No logger exists yet at this point of the start-up: standard error is all there is
        // (standard output may carry what a command writes).
        std::fputs("Could not using logs: the platform names no application support or cache "
                   "folder\n",
                   stderr);
        set({}, {});
        return;
    }
    set(support, QDir(cache).filePath(QStringLiteral("logs")));
}
