#pragma once

#include "services/storage_service/storage_file.h"
#include "util/json/json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <optional>

// The application's JSON data files: read once into a cache at start-up, saved later.
//
// A save only records the content: the file is written `throttleDuration` after the first
// unsaved change, with the newest content (one write for a burst of saves), or at once
// when the save is urgent. Writes run off the main thread, one at a time per file, each
// followed by a refresh of the file's ".bak" copy; `flush` writes what is waiting and
// waits for every write. Everything but the file work runs on the main thread.
class StorageService {
public:
    static constexpr std::chrono::milliseconds defaultThrottleDuration{15000};
    static constexpr std::chrono::milliseconds defaultReadDeadline{3000};

    // Reads every data file into the cache; never fails (an unreadable file caches nothing).
    // A file not read within the read deadline counts as unreadable: it caches nothing, and
    // it is moved aside before it is next written.
    static QCoro::Task<void> preloadData();
    // Logs what the reads found (failures, files kept aside, backups restored) while no
    // logging service existed yet; later findings are logged at once.
    static void logStartFindings();
    // The cached content of the file, or an empty object.
    static Json readData(StorageFile file);
    // Caches `data` and schedules its write; callers never wait for it.
    static void saveData(StorageFile file, Json data, bool urgent = false);
    // For content that parsed but that its service could not read (`error` says why): logs
    // the failure and, before the next write replaces the file, writes the cached content
    // beside it, so that no save of defaults destroys it. Callers never wait for it.
    static void keepUnreadable(StorageFile file, const QString &error);
    // Writes every waiting content at once; completes when every write has finished.
    static QCoro::Task<void> flush();

    struct Options {
        std::chrono::milliseconds throttleDuration = defaultThrottleDuration;
        std::chrono::milliseconds readDeadline = defaultReadDeadline;
        // Stands in for the executable's folder as the files' older location.
        std::optional<QString> olderFolder;
    };
    // Replaces the options and forgets the cache and the waiting saves (tests start clean).
    static void configure(Options options);

    // The data file's path; empty while the application support directory is unknown.
    static QString dataFilePath(StorageFile file);
};
