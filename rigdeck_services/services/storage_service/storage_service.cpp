#include "services/storage_service/storage_service.h"

#include "exceptions/app_exception.h"
#include "infrastructure/base_directories.h"
#include "services/logging_service/logging_service.h"
#include "services/storage_service/data_file_access.h"
#include "services/storage_service/storage_work.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <map>
#include <memory>
#include <vector>

namespace {

struct StorageState {
    StorageService::Options options;
    std::map<StorageFile, Json> preloaded;
    std::map<StorageFile, Json> throttleData;
    std::map<StorageFile, std::unique_ptr<QTimer>> throttleTimers;
    // Content that its service could not read, to be kept beside the file before it is
    // next written.
    std::map<StorageFile, Json> unreadable;
    // The completion of each file's newest work: the next work on the file waits for it, so
    // that writes of one file never overlap and the newest content ends on disk.
    std::map<StorageFile, QFuture<void>> lastWrites;
};

StorageState &state()
{
    static StorageState value;
    return value;
}

DataFileLocation locationOf(StorageFile file)
{
    const StorageFileInfo &info = storageFileInfo(file);
    DataFileLocation location{.path = StorageService::dataFilePath(file), .ownerOnly = info.ownerOnly};
    if (info.readFromExecutableFolder) {
        const QString folder = state().options.olderFolder.value_or(QCoreApplication::applicationDirPath());
        location.olderPath = QDir(folder).filePath(QString::fromLatin1(info.fileName));
    }
    return location;
}

// The file work of one data file: the blocking part, given the file's location, returns
// the error text of a failure.
using FileWork = std::function<std::optional<QString>(const DataFileLocation &)>;

// `onFailure` runs on the main thread after a failure has been logged.
QCoro::Task<void> runAfter(QFuture<void> previous, StorageFile file, FileWork work, QString failure,
                           std::function<void()> onFailure, std::shared_ptr<QPromise<void>> done)
{
    co_await previous;
    const DataFileLocation location = locationOf(file);
    std::optional<QString> error = QStringLiteral("the application support directory is unknown");
    if (!location.path.isEmpty()) {
        // Named, not a temporary of the co_await expression: GCC 12 mishandles those.
        std::function<std::optional<QString>()> blocking = [location, work = std::move(work)] {
            return work(location);
        };
        // The pool may fail the work itself (its time-out): logged like any failed write.
        try {
            error = co_await runStorageWork(std::move(blocking));
        } catch (...) {
            error = exceptionText(std::current_exception());
        }
    }
    if (error) {
        LoggingService::logger(LoggerNamesEnum::exceptions).e(failure.arg(storageFileName(file)), error);
        if (onFailure)
            onFailure();
    }
    done->finish();
}

// Starts `work` once the file's previous work has finished, so that the work on one file
// never overlaps and `flush` waits for it.
void startFileWork(StorageFile file, FileWork work, QString failure, std::function<void()> onFailure)
{
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> &last = state().lastWrites[file];
    QFuture<void> previous = std::exchange(last, done->future());
    runAfter(std::move(previous), file, std::move(work), std::move(failure), std::move(onFailure),
             std::move(done));
}

// Writes `content`; content of the file that its service could not read goes beside the file
// first, and when that fails the file is left as it is.
void startWrite(StorageFile file, Json content)
{
    std::optional<Json> unreadable;
    if (auto kept = state().unreadable.extract(file); !kept.empty())
        unreadable = std::move(kept.mapped());
    std::function<void()> keepTrying;
    if (unreadable) {
        // A later write tries again, unless the content has been marked anew meanwhile.
        keepTrying = [file, unreadable] { state().unreadable.try_emplace(file, *unreadable); };
    }
    startFileWork(
        file,
        [content = std::move(content), unreadable = std::move(unreadable)](const DataFileLocation &location) {
            if (unreadable) {
                if (auto error = DataFileAccess::keepAside(location, *unreadable))
                    return error;
            }
            return DataFileAccess::write(location, content);
        },
        QStringLiteral("Saving %1 failed."), std::move(keepTrying));
}

void onThrottleTimer(StorageFile file)
{
    auto &s = state();
    if (auto timer = s.throttleTimers.find(file); timer != s.throttleTimers.end()) {
        timer->second.release()->deleteLater(); // we are inside its timeout signal
        s.throttleTimers.erase(timer);
    }
    auto data = s.throttleData.extract(file);
    if (!data.empty())
        startWrite(file, std::move(data.mapped()));
}

} // namespace

QString StorageService::dataFilePath(StorageFile file)
{
    const auto &support = BaseDirectories::appSupportDirectory();
    if (!support)
        return {};
    return QDir(*support).filePath(QStringLiteral("data/") + storageFileName(file));
}

QCoro::Task<void> StorageService::preloadData()
{
    std::vector<QCoro::Task<std::optional<Json>>> reads;
    for (const auto &info : storageFiles) {
        const DataFileLocation location = locationOf(info.file);
        reads.push_back(
            runStorageWork<std::optional<Json>>([location] { return DataFileAccess::read(location); }));
    }
    for (std::size_t i = 0; i < reads.size(); ++i) {
        try {
            if (auto content = co_await std::move(reads[i]))
                state().preloaded[storageFiles[i].file] = std::move(*content);
        } catch (const std::exception &) {
            // A file that cannot be read caches nothing; its service starts from defaults.
        }
    }
}

Json StorageService::readData(StorageFile file)
{
    const auto &preloaded = state().preloaded;
    const auto it = preloaded.find(file);
    return it == preloaded.end() ? Json::object() : it->second;
}

void StorageService::saveData(StorageFile file, Json data, bool urgent)
{
    auto &s = state();
    s.preloaded[file] = data;
    s.throttleData[file] = std::move(data);
    auto waiting = s.throttleTimers.find(file);
    if (waiting != s.throttleTimers.end()) {
        if (!urgent)
            return; // the waiting timer writes the newest content
        s.throttleTimers.erase(waiting);
    }
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setInterval(urgent ? std::chrono::milliseconds(0) : s.options.throttleDuration);
    QObject::connect(timer.get(), &QTimer::timeout, [file] { onThrottleTimer(file); });
    timer->start();
    s.throttleTimers[file] = std::move(timer);
}

void StorageService::keepUnreadable(StorageFile file, const QString &error)
{
    LoggingService::logger(LoggerNamesEnum::exceptions)
        .e(QStringLiteral("Reading %1 failed.").arg(storageFileName(file)), error);
    auto &s = state();
    if (const auto cached = s.preloaded.find(file); cached != s.preloaded.end())
        s.unreadable[file] = cached->second;
}

QCoro::Task<void> StorageService::flush()
{
    auto &s = state();
    s.throttleTimers.clear();
    for (auto &[file, content] : std::exchange(s.throttleData, {}))
        startWrite(file, std::move(content));
    std::vector<QFuture<void>> writes;
    for (const auto &[file, write] : s.lastWrites)
        writes.push_back(write);
    for (auto &write : writes)
        co_await write;
}

void StorageService::configure(Options options)
{
    auto &s = state();
    s.throttleTimers.clear();
    s.throttleData.clear();
    s.preloaded.clear();
    s.unreadable.clear();
    s.options = std::move(options);
}
