#include "services/storage_service/storage_service.h"

#include "exceptions/app_exception.h"
#include "services/logging_service/logging_service.h"
#include "services/storage_service/data_file_access.h"
#include "services/storage_service/storage_work.h"
#include "util/completer.h"
#include "util/files/base_directories.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <map>
#include <memory>
#include <vector>

namespace {

// A log line held until the logging service exists.
struct Finding {
    LogLevel level;
    QString message;
    std::optional<LogText> error;
};

// What must be kept of a data file before it is next written.
struct Keeping {
    // Content its service could not read, written beside the file; when empty, the file itself,
    // which could not be read, moved aside.
    std::optional<Json> content;
};

struct StorageState {
    StorageService::Options options;
    std::map<StorageFile, Json> preloaded;
    std::map<StorageFile, Json> throttleData;
    std::map<StorageFile, std::unique_ptr<QTimer>> throttleTimers;
    std::map<StorageFile, Keeping> unreadable;
    std::vector<Finding> unlogged;
    // The completion of each file's newest work: the next work on the file waits for it, so
    // that writes of one file never overlap and the newest content ends on disk.
    std::map<StorageFile, QFuture<void>> lastWrites;
};

StorageState &state()
{
    static StorageState value;
    return value;
}

// Logs on the `exceptions` logger, or holds the line while there is no logging service.
void report(LogLevel level, QString message, std::optional<LogText> error = std::nullopt)
{
    if (LoggingService::instance())
        LoggingService::logger(LoggerNamesEnum::exceptions).log(level, message, std::move(error));
    else
        state().unlogged.push_back({level, std::move(message), std::move(error)});
}

void reportKeptAside(const QString &path)
{
    report(LogLevel::warning, QStringLiteral("Unreadable data kept as %1.").arg(path));
}

DataFileLocation locationOf(StorageFile file)
{
    const StorageFileInfo &info = storageFileInfo(file);
    DataFileLocation location{.path = StorageService::dataFilePath(file)};
    if (info.readFromExecutableFolder) {
        const QString folder = state().options.olderFolder.value_or(QCoreApplication::applicationDirPath());
        location.olderPath = QDir(folder).filePath(QString::fromLatin1(info.fileName));
    }
    return location;
}

// The file work of one data file: the blocking part, given the file's location.
using FileWork = std::function<DataFileOutcome(const DataFileLocation &)>;

// `onFailure` runs on the main thread after a failure has been logged.
QCoro::Task<void> runAfter(QFuture<void> previous, StorageFile file, FileWork work, QString failure,
                           std::function<void()> onFailure, std::shared_ptr<QPromise<void>> done)
{
    co_await previous;
    const DataFileLocation location = locationOf(file);
    DataFileOutcome outcome{.error = QStringLiteral("the application support directory is unknown")};
    if (!location.path.isEmpty()) {
        std::function<DataFileOutcome()> blocking = [location, work = std::move(work)] {
            return work(location);
        };
        // The pool may fail the work itself (its time-out): logged like any failed write.
        try {
            outcome = co_await runStorageWork(std::move(blocking));
        } catch (...) {
            outcome = {.error = exceptionText(std::current_exception())};
        }
    }
    if (outcome.keptAs)
        reportKeptAside(*outcome.keptAs);
    if (outcome.error) {
        report(LogLevel::error, failure.arg(storageFileName(file)), LogText(*outcome.error));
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

// Writes `content`; what of the file must be kept (see `Keeping`) is kept
// first, and when that fails the file is left as it is.
void startWrite(StorageFile file, Json content)
{
    std::optional<Keeping> keeping;
    if (auto kept = state().unreadable.extract(file); !kept.empty())
        keeping = std::move(kept.mapped());
    std::function<void()> keepTrying;
    if (keeping) {
        // A later write tries again, unless the file has been marked anew meanwhile.
        keepTrying = [file, keeping] { state().unreadable.try_emplace(file, *keeping); };
    }
    startFileWork(
        file,
        [content = std::move(content), keeping = std::move(keeping)](const DataFileLocation &location) {
            DataFileOutcome kept;
            if (keeping) {
                kept = keeping->content ? DataFileAccess::keepAside(location, *keeping->content)
                                        : DataFileAccess::moveAside(location);
                if (kept.error)
                    return kept;
            }
            DataFileOutcome written = DataFileAccess::write(location, content);
            written.keptAs = kept.keptAs;
            return written;
        },
        QStringLiteral("Saving %1 failed."), std::move(keepTrying));
}

// Caches what the read of `file` gave and reports what it found.
void takeReading(StorageFile file, DataFileReading reading)
{
    const QString name = storageFileName(file);
    if (reading.failure)
        report(LogLevel::error, QStringLiteral("Reading %1 failed.").arg(name),
               LogText::ofError(reading.failure));
    for (const QString &path : reading.keptAside)
        reportKeptAside(path);
    if (reading.restored)
        report(LogLevel::info, QStringLiteral("%1 was restored from its backup.").arg(name));
    if (reading.leftInPlace)
        state().unreadable[file] = Keeping{};
    if (reading.content)
        state().preloaded[file] = std::move(*reading.content);
}

// Settles `done` with the read of `location` unless the read deadline settled it first.
QCoro::Task<void> readInto(Completer<std::optional<DataFileReading>> done, DataFileLocation location)
{
    std::optional<DataFileReading> reading;
    try {
        auto read = runStorageWork<DataFileReading>([location] { return DataFileAccess::read(location); });
        reading = co_await std::move(read);
    } catch (...) {
        reading = DataFileReading{.failure = std::current_exception()};
    }
    if (!done.isCompleted())
        done.complete(std::move(reading));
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
    // A file on a stuck disk or share must not hold the start: its read is left behind.
    std::vector<Completer<std::optional<DataFileReading>>> reads(storageFiles.size());
    for (std::size_t i = 0; i < reads.size(); ++i)
        readInto(reads[i], locationOf(storageFiles[i].file));
    const auto deadline = state().options.readDeadline;
    QTimer::singleShot(deadline, [reads]() mutable {
        for (auto &read : reads)
            if (!read.isCompleted())
                read.complete(std::nullopt);
    });
    for (std::size_t i = 0; i < reads.size(); ++i) {
        auto read = reads[i].future();
        std::optional<DataFileReading> reading = co_await std::move(read);
        if (!reading) {
            const auto seconds = std::chrono::duration<double>(deadline).count();
            reading = DataFileReading{
                .failure = std::make_exception_ptr(std::runtime_error(
                    QStringLiteral("it could not be read within %1 s").arg(seconds).toStdString())),
                .leftInPlace = true};
        }
        takeReading(storageFiles[i].file, std::move(*reading));
    }
}

void StorageService::logStartFindings()
{
    if (!LoggingService::instance())
        return;
    for (Finding &finding : std::exchange(state().unlogged, {}))
        report(finding.level, std::move(finding.message), std::move(finding.error));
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
    report(LogLevel::error, QStringLiteral("Reading %1 failed.").arg(storageFileName(file)), LogText(error));
    auto &s = state();
    if (const auto cached = s.preloaded.find(file); cached != s.preloaded.end())
        s.unreadable[file] = Keeping{cached->second};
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
    s.unlogged.clear();
    s.options = std::move(options);
}
