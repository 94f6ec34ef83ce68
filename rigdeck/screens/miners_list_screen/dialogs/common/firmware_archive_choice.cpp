/*
 * Keeps the chosen folder, the input controllers and the forced model, and turns the folder into
 * an explorer that answers suggestions. A new folder first publishes an empty explorer, then a
 * thread pool task scans it and a future watcher brings the files back to this object's thread,
 * where they become the next explorer. Suggestions run as isolated tasks on a shared snapshot of
 * the explorer of that moment. Explorers are replaced and not altered, so running work never sees
 * its files change.
 */
#include "screens/miners_list_screen/dialogs/common/firmware_archive_choice.h"

#include "app_infrastructure/localization/translator.h"
#include "app_services/file_picker/safe_file_picker.h"
#include "screens/common/validators/validators.h"
#include "services/isolate_service/isolate_service.h"
#include "services/logging_service/logging_service.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QThreadPool>
#include <stdexcept>

namespace {

// The archives are looked up in the chosen folder itself: a separator would lead elsewhere.
std::optional<QString> noPathSeparator(const QString &text)
{
    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')))
        return i18n::tr(QStringLiteral("miners_list.dialogs.install_firmware.no_path_separators"));
    return std::nullopt;
}

UiInputController *textInput(const std::optional<QString> &stored, QObject *parent)
{
    return new UiInputController({.maxLength = 256,
                                  .text = stored.value_or(QString()),
                                  .validators = {validators::notEmptyValidator, noPathSeparator}},
                                 parent);
}

// The reverse of textInput's value_or: an empty text is stored as none, and none is shown as an
// empty text again.
std::optional<QString> unlessEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

QString automaticDetection()
{
    return i18n::tr(QStringLiteral("miners_list.dialogs.install_firmware.detect_automatically"));
}

} // namespace

FirmwareArchiveChoice::FirmwareArchiveChoice(FirmwareExplorer::Mode mode,
                                             const std::optional<InstallDialogConstants> &stored,
                                             QObject *parent)
    : AppChangeNotifier(parent), _mode(mode), _startFolder(stored ? stored->folder : std::nullopt),
      _name(textInput(stored ? stored->name : std::nullopt, this)),
      _version(textInput(stored ? stored->version : std::nullopt, this)),
      _modelDisplay(new UiInputController({.text = automaticDetection()}, this))
{
    for (UiInputController *input : {_name, _version})
        connect(input, &UiInputController::changed, this, &AppChangeNotifier::changed);
    // Starts the first scan and emits before an owner can have connected, so an owner has to read
    // the initial state itself.
    setDirectory(_startFolder);
}

FirmwareArchiveChoice::~FirmwareArchiveChoice() = default;

QString FirmwareArchiveChoice::cleanPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString FirmwareArchiveChoice::cleanVersion(const QString &version)
{
    // Trimming comes first because the pattern matches only at the very start: " v.1.2 " becomes
    // "1.2", while "V1.2" keeps its capital letter.
    static const QRegularExpression leadingV(QStringLiteral("^v\\.?"));
    return version.trimmed().remove(leadingV);
}

UiInputController *FirmwareArchiveChoice::numberInput(std::optional<int> stored, int fallback, int maxLength,
                                                      std::optional<qint64> max, QObject *parent)
{
    // The pattern also accepts an empty text, so the field can be cleared while typing;
    // notEmptyValidator is what refuses it.
    return new UiInputController(
        {.inputFormatters = {std::make_shared<QRegularExpressionValidator>(
             QRegularExpression(QStringLiteral("[0-9]*")))},
         .maxLength = maxLength,
         .text = QString::number(stored.value_or(fallback)),
         .validators = {validators::notEmptyValidator,
                        [max](const QString &text) { return validators::intValidator(text, max, 1); }}},
        parent);
}

std::optional<int> FirmwareArchiveChoice::storedNumber(const UiInputController &input)
{
    bool ok = false;
    // toInt fails on an empty text and on a number beyond int, such as 3000000000; both give none
    // instead of a misleading 0.
    const int number = input.text().toInt(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

InstallDialogConstants FirmwareArchiveChoice::storedValues() const
{
    return {
        .folder = _directory, .name = unlessEmpty(_name->text()), .version = unlessEmpty(_version->text())};
}

bool FirmwareArchiveChoice::hasError() const
{
    // Both folder tests are needed: pickDirectoryPath turns an empty path into none, but a stored
    // folder is taken over as it is and may be empty. This does not call validate(), so a caller
    // that needs fresh messages calls that first.
    return !_directory || _directory->isEmpty() || _name->error() || _version->error();
}

void FirmwareArchiveChoice::validate()
{
    _name->validate();
    _version->validate();
}

void FirmwareArchiveChoice::pickDirectoryPath(std::optional<QString> path)
{
    if (!path) {
        // _startFolder stays the folder stored at construction, whatever is picked later.
        const bool startExists = _startFolder && QFileInfo(*_startFolder).isDir();
        path = SafeFilePicker::getDirectoryPath(
            i18n::tr(QStringLiteral("miners_list.dialogs.install_firmware.pick_directory_dialog_title")),
            startExists ? *_startFolder : QString());
    }
    // A given but empty path opens no picker and clears the folder, like an empty answer of the
    // picker.
    setDirectory(path && !path->isEmpty() ? std::optional(cleanPath(*path)) : std::nullopt);
}

void FirmwareArchiveChoice::setDirectory(std::optional<QString> directory)
{
    // Set before setExplorer emits, so that listeners reading directory() get the new folder.
    _directory = std::move(directory);
    delete _listing; // its answer, if it still comes, has no one to reach
    _listing = nullptr;
    const QString path = _directory.value_or(QString());
    // Empties the explorer at once, so that the former folder's archives are not suggested while
    // the new one is scanned.
    setExplorer(path, {});
    if (path.isEmpty())
        return;

    // A QPromise can be moved but not copied. Sharing it lets the pool's task be a copyable
    // function and keeps the promise alive after this method returns.
    auto promise = std::make_shared<QPromise<FirmwareExplorer::Listing>>();
    _listing = new QFutureWatcher<FirmwareExplorer::Listing>(this);
    connect(_listing, &QFutureWatcherBase::finished, this, [this, path, listing = _listing] {
        // A promise dropped before it got a result also finishes its future, and result() must not
        // be read then.
        if (listing != _listing || listing->future().resultCount() == 0)
            return;
        FirmwareExplorer::Listing result = listing->result();
        if (result.unlistable)
            LoggingService::logger(LoggerNamesEnum::ui)
                .w(QStringLiteral("The firmware folder %1 could not be listed").arg(path));
        setExplorer(path, std::move(result.files));
    });
    // The future is set after the connection is made, so that a quick finish is not missed.
    _listing->setFuture(promise->future());
    promise->start();
    // Captures values and not this: the scan cannot be stopped and may outlast the object.
    QThreadPool::globalInstance()->start([promise, path, mode = _mode] {
        promise->addResult(FirmwareExplorer::scan(path, mode));
        promise->finish();
    });
}

void FirmwareArchiveChoice::setExplorer(QString path, std::vector<FirmwareExplorer::File> files)
{
    // A new object each time: suggestions still running hold the former one through their own
    // shared pointer.
    _explorer = std::make_shared<const FirmwareExplorer>(std::move(path), std::move(files));
    emit explorerChanged();
    emit changed();
}

void FirmwareArchiveChoice::setOverrideModel(std::optional<InstallFwForceModelEnum> model)
{
    _forcedModel = model;
    _modelDisplay->controller()->setText(model ? displayTitle(*model) : automaticDetection());
    // The constructor forwards only the name and version inputs, so a change of the model has to
    // be announced here.
    emit changed();
}

QCoro::Task<QStringList> FirmwareArchiveChoice::getFirmwareNameSuggestions(const QString &text)
{
    return suggest(FirmwareExplorer::Field::name, text);
}

QCoro::Task<QStringList> FirmwareArchiveChoice::getFirmwareVersionSuggestions(const QString &text)
{
    return suggest(FirmwareExplorer::Field::version, text);
}

QCoro::Task<QStringList> FirmwareArchiveChoice::suggest(FirmwareExplorer::Field field, const QString &text)
{
    // Aborted per field, so typing a version leaves the name's suggestions running. Entries stay
    // in the map after their work has ended.
    if (const auto earlier = _suggesting.find(field); earlier != _suggesting.end())
        earlier->second.abort();
    const IsolateResult<QStringList> suggesting = IsolateService::instance().runIsolatedTask(
        [explorer = _explorer, field, text](IsolateAbortSignal stop,
                                            IsolateSender<std::monostate>) -> QCoro::Task<QStringList> {
            // Slices of a few thousand archives with a turn of the worker's loop between them: its
            // other work goes on, and a newer text's abort arrives.
            constexpr std::size_t slice = 4096;
            const std::span<const FirmwareExplorer::File> files = explorer->files();
            FirmwareExplorer::Suggestions found(field, text);
            // With 10000 archives the slices hold 4096, 4096 and 1808; an empty explorer skips the
            // loop and returns the list of a search that was fed nothing.
            for (std::size_t from = 0; from < files.size(); from += slice) {
                if (stop.isAborted())
                    throw std::runtime_error("The suggestions of an earlier text were dropped");
                found.add(files.subspan(from, std::min(slice, files.size() - from)));
                co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            }
            co_return found.list();
        });
    _suggesting.insert_or_assign(field, suggesting);
    // Awaits a copy of the result: the choice may be gone by the time it comes.
    return [](IsolateResult<QStringList> result) -> QCoro::Task<QStringList> {
        // The result is a parameter because parameters live in the coroutine's frame, while a
        // capture would go with the lambda at the end of the return statement.
        co_return co_await result;
    }(suggesting);
}
