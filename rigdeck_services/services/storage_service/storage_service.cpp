#include "services/storage_service/storage_service.h"

#include "exceptions/app_exception.h"
#include "models/notification_service/notification_service.h"
#include "services/logging_service/logging_service.h"
#include "services/storage_service/data_file_access.h"
#include "services/storage_service/storage_work.h"
#include "util/completer.h"
#include "util/files/base_directories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A log line held until the logging service exists.
struct Finding {
    LogLevel level;
    QString message;
    std::optional<LogText> error;
};

// A document as the cache, the waiting saves and the writes share it: a file of thousands of
// records is never copied on the main thread.
using Document = std::shared_ptr<const Json>;

// Lets go of `document` on a pool thread: freeing one of thousands of records would hold the
// main thread as long as copying it.
void releaseOffThread(Document document)
{
    if (document && document.use_count() == 1)
        QThreadPool::globalInstance()->start([document = std::move(document)] {});
}

// What must be kept of a data file before it is next written.
struct Keeping {
    // Content its service could not read, written beside the file; when empty, the file itself,
    // which could not be read, moved aside.
    Document content;
};

// The newest content of a file that is being made off the main thread (saveMade).
struct Making {
    quint64 generation = 0;
    bool urgent = false;
    QFuture<void> made;
};

struct StorageState {
    StorageService::Options options;
    std::map<StorageFile, Document> preloaded;
    std::map<StorageFile, Document> throttleData;
    std::map<StorageFile, Making> making;
    std::map<StorageFile, std::unique_ptr<QTimer>> throttleTimers;
    std::map<StorageFile, Keeping> unreadable;
    std::vector<Finding> unlogged;
    // The completion of each file's newest work: the next work on the file waits for it, so
    // that writes of one file never overlap and the newest content ends on disk.
    std::map<StorageFile, QFuture<void>> lastWrites;
    // Whether the newest content written of each file is on disk.
    std::map<StorageFile, bool> stored;
    // The files whose cached content, unreadable to its service, has been kept beside them.
    std::set<StorageFile> keptContent;
    // The failure the user was told of for each file, until a write of it succeeds: a folder
    // that stays read-only is told once, not at every save.
    std::map<StorageFile, DataFileFailure::Kind> told;
    // The saves asked of each file since the last configure.
    std::map<StorageFile, quint64> saves;
    // The files whose start-up read did not finish in time. A slow disk is no damage: such a
    // file is neither moved aside nor written while the program runs without its content, and
    // every save of it is refused and told.
    std::set<StorageFile> late;
    // Counts the configures: a read that ends after one belongs to an earlier start.
    quint64 configuration = 0;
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

// A notification that stays until the user closes it: each one says that something the user
// had is not where it was.
template <typename Notification>
void tell(const QString &key, AppNotification::MessageArgs args)
{
    NotificationService::addWhenShown(
        std::make_shared<Notification>(QStringLiteral("data_files.") + key, nullptr, 0ms, std::move(args)));
}

// `restored`: the data file kept aside was replaced by its backup.
void reportKeptAside(const QString &copy, bool restored = false)
{
    report(LogLevel::warning, QStringLiteral("Unreadable data kept as %1.").arg(copy));
    tell<WarningNotification>(restored ? QStringLiteral("kept_aside_restored") : QStringLiteral("kept_aside"),
                              {{QStringLiteral("file"), QFileInfo(DataFileAccess::keptFrom(copy)).fileName()},
                               {QStringLiteral("copy"), copy}});
}

QString failureKey(const DataFileFailure &failure)
{
    using Kind = DataFileFailure::Kind;
    switch (failure.kind) {
    case Kind::readOnly:
        return QStringLiteral("read_only");
    case Kind::full:
        return QStringLiteral("full");
    case Kind::denied:
        return QStringLiteral("denied");
    case Kind::noFolder:
        return QStringLiteral("no_folder");
    case Kind::overLimit:
        return failure.excess->key();
    case Kind::notRead:
        return QStringLiteral("not_read");
    case Kind::other:
        break;
    }
    return QStringLiteral("failed");
}

// Tells the user that the newest content of `file` is not on disk, and why; `always` for a
// save the user asked for, else once until a write of the file succeeds.
void tellNotSaved(StorageFile file, const DataFileFailure &failure, bool always)
{
    const auto told = state().told.find(file);
    if (!always && told != state().told.end() && told->second == failure.kind)
        return;
    state().told[file] = failure.kind;
    const QString path = StorageService::dataFilePath(file);
    tell<ErrorNotification>(
        QStringLiteral("not_saved.") + failureKey(failure),
        {{QStringLiteral("file"), storageFileName(file)},
         {QStringLiteral("folder"), QFileInfo(path).absolutePath()},
         {QStringLiteral("limit"), failure.excess ? failure.excess->limitText() : QString()},
         {QStringLiteral("error"), failure.text}});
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

// Why a file the start did not read in time is not written.
DataFileFailure notReadFailure(StorageFile file)
{
    return {DataFileFailure::Kind::notRead,
            QStringLiteral("%1 was not read in time at the start: it is left as it is until a start "
                           "reads it")
                .arg(StorageService::dataFilePath(file))};
}

// The blocking part of one piece of work on a file: what must be kept of the file first (see
// `Keeping`), then `content` written, unless keeping failed.
DataFileOutcome keepAndWrite(const DataFileLocation &location, const std::optional<Keeping> &keeping,
                             const Document &content)
{
    DataFileOutcome kept;
    if (keeping) {
        kept = keeping->content ? DataFileAccess::keepAside(location, *keeping->content)
                                : DataFileAccess::moveAside(location);
        if (kept.failure)
            return kept;
    }
    if (!content)
        return kept;
    DataFileOutcome written = DataFileAccess::write(location, *content);
    written.keptAs = kept.keptAs;
    return written;
}

// One piece of work on a file, once its previous work has finished: what must be kept of it
// first, as it is marked when the work starts, then `content` written when there is any. A file
// the start did not read in time is left as it is.
QCoro::Task<void> runAfter(QFuture<void> previous, StorageFile file, Document content, bool userSave,
                           std::shared_ptr<QPromise<void>> done)
{
    co_await previous;
    std::optional<Keeping> keeping;
    if (auto kept = state().unreadable.extract(file); !kept.empty())
        keeping = std::move(kept.mapped());
    const DataFileLocation location = locationOf(file);
    DataFileOutcome outcome{.failure = DataFileFailure{DataFileFailure::Kind::other,
                                                       QStringLiteral("the application support directory "
                                                                      "is unknown")}};
    if (!keeping && !content) {
        outcome = {};
    } else if (state().late.contains(file)) {
        outcome = {.failure = notReadFailure(file)};
    } else if (!location.path.isEmpty()) {
        std::function<DataFileOutcome()> blocking = [location, keeping, content] {
            return keepAndWrite(location, keeping, content);
        };
        // The pool may fail the work itself (its time-out): told like any failed write.
        try {
            outcome = co_await runStorageWork(std::move(blocking));
        } catch (...) {
            outcome = {.failure = DataFileFailure{DataFileFailure::Kind::other,
                                                  exceptionText(std::current_exception())}};
        }
    }
    if (outcome.keptAs)
        reportKeptAside(*outcome.keptAs);
    else if (keeping && outcome.failure)
        state().unreadable.try_emplace(file, *keeping); // a later write tries again first
    const QString name = storageFileName(file);
    if (content) {
        releaseOffThread(std::move(content));
        state().stored[file] = !outcome.failure;
        if (outcome.failure) {
            report(LogLevel::error, QStringLiteral("Saving %1 failed.").arg(name),
                   LogText(outcome.failure->text));
            tellNotSaved(file, *outcome.failure, userSave);
        } else {
            state().told.erase(file);
        }
    } else if (outcome.failure) {
        report(LogLevel::error, QStringLiteral("Keeping %1 aside failed.").arg(name),
               LogText(outcome.failure->text));
    }
    done->finish();
}

// Starts the work on `file` once its previous work has finished, so that the work on one file
// never overlaps and `flush` waits for it.
void startFileWork(StorageFile file, Document content, bool userSave = false)
{
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> &last = state().lastWrites[file];
    QFuture<void> previous = std::exchange(last, done->future());
    runAfter(std::move(previous), file, std::move(content), userSave, std::move(done));
}

// Caches what the read of `file` gave and reports what it found.
void takeReading(StorageFile file, DataFileReading reading)
{
    const QString name = storageFileName(file);
    if (reading.failure)
        report(LogLevel::error, QStringLiteral("Reading %1 failed.").arg(name),
               LogText::ofError(reading.failure));
    for (const QString &path : reading.keptAside)
        reportKeptAside(path, reading.restored);
    if (reading.restored)
        report(LogLevel::info, QStringLiteral("%1 was restored from its backup.").arg(name));
    if (reading.leftInPlace)
        state().unreadable[file] = Keeping{};
    if (reading.content)
        state().preloaded[file] = std::make_shared<const Json>(std::move(*reading.content));
}

// The start went on without the file's content: the file is left as it is, and saves of it are
// refused, until a start reads it.
void takeLate(StorageFile file, std::chrono::milliseconds deadline)
{
    const QString name = storageFileName(file);
    const QString seconds = QString::number(std::chrono::duration<double>(deadline).count());
    state().late.insert(file);
    // This card stays until closed and says that changes are not saved: the saves refused later
    // are not told again, but for those the user asked for.
    state().told[file] = DataFileFailure::Kind::notRead;
    report(LogLevel::error, QStringLiteral("Reading %1 failed.").arg(name),
           LogText(QStringLiteral("it could not be read within %1 s").arg(seconds)));
    tell<WarningNotification>(QStringLiteral("not_read"),
                              {{QStringLiteral("file"), name}, {QStringLiteral("seconds"), seconds}});
}

// A read that ended after the start had gone on without it: its content is not taken, as the
// services run without it, and the file stays unwritten; what the read found damaged and set
// aside is told all the same.
void takeLateReading(StorageFile file, DataFileReading reading)
{
    if (reading.content && !reading.failure)
        report(LogLevel::info, QStringLiteral("%1 was read after the start had gone on without it; the "
                                              "next start takes it.")
                                   .arg(storageFileName(file)));
    reading.content.reset();
    reading.leftInPlace = false;
    takeReading(file, std::move(reading));
}

// Settles `done` with the read of `location` unless the read deadline settled it first; a read
// that comes later is taken as late.
QCoro::Task<void> readInto(StorageFile file, Completer<std::optional<DataFileReading>> done,
                           DataFileLocation location)
{
    const quint64 configuration = state().configuration;
    std::optional<DataFileReading> reading;
    try {
        auto read = runStorageWork<DataFileReading>([location] { return DataFileAccess::read(location); });
        reading = co_await std::move(read);
    } catch (...) {
        reading = DataFileReading{.failure = std::current_exception()};
    }
    if (!done.isCompleted())
        done.complete(std::move(reading));
    else if (state().configuration == configuration)
        takeLateReading(file, std::move(*reading));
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
        startFileWork(file, std::move(data.mapped()));
}

// Caches `data` as the file's newest content and schedules its write (saveData).
void store(StorageFile file, Json data, bool urgent)
{
    auto &s = state();
    // Newer than any content still being made.
    if (const auto making = s.making.find(file); making != s.making.end()) {
        ++making->second.generation;
        urgent = urgent || std::exchange(making->second.urgent, false);
    }
    s.keptContent.erase(file);
    const Document document = std::make_shared<const Json>(std::move(data));
    releaseOffThread(std::exchange(s.preloaded[file], document));
    releaseOffThread(std::exchange(s.throttleData[file], document));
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
        readInto(storageFiles[i].file, reads[i], locationOf(storageFiles[i].file));
    const auto deadline = state().options.readDeadline;
    QTimer::singleShot(deadline, [reads]() mutable {
        for (auto &read : reads)
            if (!read.isCompleted())
                read.complete(std::nullopt);
    });
    for (std::size_t i = 0; i < reads.size(); ++i) {
        auto read = reads[i].future();
        std::optional<DataFileReading> reading = co_await std::move(read);
        if (reading)
            takeReading(storageFiles[i].file, std::move(*reading));
        else
            takeLate(storageFiles[i].file, deadline);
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
    return it == preloaded.end() ? Json::object() : *it->second;
}

bool StorageService::takesChange(StorageFile file)
{
    if (!state().late.contains(file))
        return true;
    const DataFileFailure failure = notReadFailure(file);
    report(LogLevel::warning, QStringLiteral("A change of %1 was refused.").arg(storageFileName(file)),
           LogText(failure.text));
    tellNotSaved(file, failure, true);
    return false;
}

void StorageService::saveData(StorageFile file, Json data, bool urgent)
{
    ++state().saves[file];
    store(file, std::move(data), urgent);
}

void StorageService::keepUnreadable(StorageFile file, const QString &error)
{
    report(LogLevel::error, QStringLiteral("Reading %1 failed.").arg(storageFileName(file)), LogText(error));
    auto &s = state();
    const auto cached = s.preloaded.find(file);
    // The same content read again (a service started anew) is kept once.
    if (cached == s.preloaded.end() || !s.keptContent.insert(file).second)
        return;
    s.unreadable[file] = Keeping{cached->second};
    startFileWork(file, nullptr); // kept at once, so that the user hears of it at the start
}

void StorageService::saveMade(StorageFile file, std::function<Json()> make, bool urgent)
{
    saveTaken(
        file,
        [](std::function<Json()> make) -> QCoro::Task<std::function<Json()>> {
            co_return make;
        }(std::move(make)),
        urgent);
}

void StorageService::saveTaken(StorageFile file, QCoro::Task<std::function<Json()>> take, bool urgent)
{
    ++state().saves[file];
    Making &making = state().making[file];
    const quint64 generation = ++making.generation;
    making.urgent = making.urgent || urgent;
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    making.made = done->future();
    [](StorageFile file, QCoro::Task<std::function<Json()>> take, quint64 generation,
       std::shared_ptr<QPromise<void>> done) -> QCoro::Task<void> {
        std::shared_ptr<Json> made;
        try {
            std::function<Json()> make = co_await std::move(take);
            if (make) {
                std::function<std::shared_ptr<Json>()> work = [make = std::move(make)] {
                    return std::make_shared<Json>(make());
                };
                auto making = runStorageWork(std::move(work));
                made = co_await std::move(making);
            }
        } catch (...) {
            report(LogLevel::error, QStringLiteral("Saving %1 failed.").arg(storageFileName(file)),
                   LogText(exceptionText(std::current_exception())));
        }
        auto &s = state();
        const auto newest = s.making.find(file);
        if (made && newest != s.making.end() && newest->second.generation == generation)
            store(file, std::move(*made), std::exchange(newest->second.urgent, false));
        else if (made)
            releaseOffThread(std::move(made));
        done->finish();
    }(file, std::move(take), generation, std::move(done));
}

QCoro::Task<void> StorageService::made(StorageFile file)
{
    while (true) {
        const auto making = state().making.find(file);
        if (making == state().making.end() || making->second.made.isFinished())
            co_return;
        const QFuture<void> made = making->second.made;
        co_await made;
    }
}

QCoro::Task<bool> StorageService::writeNow(StorageFile file)
{
    co_await made(file);
    auto &s = state();
    s.throttleTimers.erase(file);
    if (auto data = s.throttleData.extract(file); !data.empty())
        startFileWork(file, std::move(data.mapped()), true);
    const QFuture<void> last = s.lastWrites[file];
    co_await last;
    const auto stored = state().stored.find(file);
    co_return stored == state().stored.end() || stored->second;
}

std::optional<QString> StorageService::moveUnreadableAside(const QString &path)
{
    const DataFileOutcome outcome = DataFileAccess::moveAside({.path = path});
    if (outcome.failure)
        report(LogLevel::error, QStringLiteral("Keeping %1 aside failed.").arg(QFileInfo(path).fileName()),
               LogText(outcome.failure->text));
    if (outcome.keptAs)
        reportKeptAside(*outcome.keptAs);
    return outcome.keptAs;
}

QCoro::Task<void> StorageService::flush()
{
    for (const StorageFileInfo &info : storageFiles)
        co_await made(info.file);
    auto &s = state();
    s.throttleTimers.clear();
    for (auto &[file, content] : std::exchange(s.throttleData, {}))
        startFileWork(file, std::move(content));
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
    // Content still being made is dropped when it comes.
    for (auto &[file, making] : s.making) {
        ++making.generation;
        making.urgent = false;
    }
    s.unreadable.clear();
    s.unlogged.clear();
    s.saves.clear();
    s.stored.clear();
    s.told.clear();
    s.keptContent.clear();
    s.late.clear();
    ++s.configuration;
    s.options = std::move(options);
}

quint64 StorageService::savesOf(StorageFile file)
{
    const auto saves = state().saves.find(file);
    return saves == state().saves.end() ? 0 : saves->second;
}
