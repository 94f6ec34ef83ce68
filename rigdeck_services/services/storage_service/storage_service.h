#pragma once

#include "services/storage_service/storage_file.h"
#include "util/json/json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// The application's JSON data files: read once into a cache at start-up, saved later.
//
// A save only records the content: the file is written `throttleDuration` after the first
// unsaved change, with the newest content (one write for a burst of saves), or at once
// when the save is urgent. Writes run off the main thread, one at a time per file, each
// followed by a refresh of the file's ".bak" copy; `flush` writes what is waiting and
// waits for every write. Everything but the file work runs on the main thread.
//
// Content that its reader would refuse (over the data files' limits) is never written. A write
// that fails is logged and told to the user in the window (a notification naming the file and
// why: a read-only or full disk, a folder that cannot be made, a limit), once until a write of
// the file succeeds again; so is a data file kept aside because it could not be read. What the
// start finds waits for the window to show it.
//
// A data file whose start-up read does not finish within the read deadline is no damage: it is
// left as it is (never moved aside, never written) while the program runs without its content,
// the user is told, and every save of it is refused and told like a failed write. A read that
// ends later is not taken (the services run without it); the next start reads the file. A change
// the user makes to such a file is refused before it is made (`takesChange`), so that the window
// never shows as kept what would be lost.
class StorageService {
public:
    static constexpr std::chrono::milliseconds defaultThrottleDuration{15000};
    static constexpr std::chrono::milliseconds defaultReadDeadline{3000};

    // Reads every data file into the cache; never fails (an unreadable file caches nothing, as
    // does a file not read within the read deadline).
    static QCoro::Task<void> preloadData();
    // Logs what the reads found (failures, files kept aside, backups restored) while no
    // logging service existed yet; later findings are logged at once.
    static void logStartFindings();
    // The cached content of the file, or an empty object.
    static Json readData(StorageFile file);
    // Whether a change the user makes to the file now can be saved: not while the file is left
    // as it is for the run (the start did not read it in time). Then the user is told, as for a
    // save the user asked for, and the change must not be made at all. Every editor of a data
    // file asks before it changes anything; saves made in the background are refused quietly.
    static bool takesChange(StorageFile file);
    // Caches `data` and schedules its write; callers never wait for it.
    static void saveData(StorageFile file, Json data, bool urgent = false);
    // The same for a document that takes long to make (thousands of records): `make` runs off
    // the main thread (it must capture copies only) and its document is saved as by saveData
    // once made, unless a later save of the file came first; then it is dropped. `flush` and
    // `writeNow` wait for it. Until then `readData` gives the file's earlier content.
    static void saveMade(StorageFile file, std::function<Json()> make, bool urgent = false);
    // The same for a document whose records must be taken on the main thread first (their live
    // parts), thousands of them: `take` runs there, a slice at a time with turns of the event
    // loop between, and gives what makes the document off the main thread; nothing when a later
    // save made it moot (then nothing is saved). `flush` and `writeNow` wait for it as well.
    static void saveTaken(StorageFile file, QCoro::Task<std::function<Json()>> take, bool urgent = false);
    // For content that parsed but that its service could not read (`error` says why): logs
    // the failure and writes the cached content beside the file at once (before any later
    // write replaces the file), so that no save of defaults destroys it. Callers never wait
    // for it.
    static void keepUnreadable(StorageFile file, const QString &error);
    // For a save the user asked for and is told of: writes the file's waiting content at once
    // and completes once the newest content saved is on disk, true, or has failed, false (the
    // user is told why, as for any failed write).
    static QCoro::Task<bool> writeNow(StorageFile file);
    // Moves another file of the program's that cannot be read (the preference store) aside as
    // an unreadable data file is, logs it and tells the user; the copy's path, or nothing when
    // none was made.
    static std::optional<QString> moveUnreadableAside(const QString &path);
    // Writes every waiting content at once; completes when every write has finished.
    static QCoro::Task<void> flush();
    // Completes once no content of the file is being made (saveMade).
    static QCoro::Task<void> made(StorageFile file);

    struct Options {
        std::chrono::milliseconds throttleDuration = defaultThrottleDuration;
        std::chrono::milliseconds readDeadline = defaultReadDeadline;
        // Stands in for the executable's folder as the files' older location.
        std::optional<QString> olderFolder;
    };
    // Replaces the options and forgets the cache and the waiting saves (tests start clean).
    static void configure(Options options);

    // The saves asked of the file (saveData, saveMade) since the last configure: every save
    // makes and copies the whole document, so callers save once per change.
    static quint64 savesOf(StorageFile file);

    // The data file's path; empty while the application support directory is unknown.
    static QString dataFilePath(StorageFile file);
};
