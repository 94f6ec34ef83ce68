/*
 * Edits the logging record: the folder and the two levels live in subjects, while the memory limit
 * lives as text in a validated input. The setters publish a value and refresh its shown name, and
 * getUpdatedValue gathers the subjects and the limit into a copy of the source. The level names
 * bypass addInput, so the limit alone can put this editor in error.
 */
#include "screens/common/controllers/settings_logs_controller.h"

#include "app_extensions/enum_translations.h"
#include "app_infrastructure/localization/translator.h"
#include "app_services/file_picker/safe_file_picker.h"
#include "screens/common/validators/validators.h"
#include "util/dart_text.h"

#include <QFileInfo>
#include <limits>

namespace {

// The panel's limit is an int, and the settings file takes no more than the panel keeps.
std::optional<QString> memoryLimitValidator(const QString &text)
{
    // A number above int, such as 9999999999, gets the invalid-number message here. Anything else,
    // including a text that does not parse, goes on to intValidator with the panel's bounds.
    const auto number = dart_text::intTryParse(text);
    if (number && *number > std::numeric_limits<int>::max())
        return i18n::tr(QStringLiteral("validation.invalid_int"));
    return validators::intValidator(text, LoggingSettings::maxMemoryLogsLimit, 0);
}

} // namespace

// _source has to stay the first member declared, since the subjects and the inputs take their
// starting values from it and not from the moved-from parameter.
SettingsLogsController::SettingsLogsController(LoggingSettings settings, QObject *parent)
    : SettingsController(parent), _source(std::move(settings)), _logsDirectory(_source.logFilesPath),
      _fileLevel(_source.fileLoggingLevel), _memoryLevel(_source.memoryLoggingLevel),
      _fileLevelText(new UiInputController({.text = trLogLevel(_source.fileLoggingLevel)}, this)),
      _memoryLevelText(new UiInputController({.text = trLogLevel(_source.memoryLoggingLevel)}, this)),
      _memoryLimit(addInput({
          .inputFormatters = {digitsOnly()},
          .text = QString::number(_source.memoryLogsLimit),
          .validators = {validators::notEmptyValidator, memoryLimitValidator},
      }))
{ }

SettingsLogsController::~SettingsLogsController()
{
    _logsDirectory.close();
    _fileLevel.close();
    _memoryLevel.close();
}

void SettingsLogsController::setFileLoggingLevel(LogLevel level)
{
    _fileLevel.add(level);
    _fileLevelText->controller()->setText(trLogLevel(level));
}

void SettingsLogsController::setMemoryLoggingLevel(LogLevel level)
{
    _memoryLevel.add(level);
    _memoryLevelText->controller()->setText(trLogLevel(level));
}

void SettingsLogsController::retranslate()
{
    // The names were translated when they were set and are held as plain text, so they are rebuilt
    // from the subjects' levels; the levels themselves are not published again.
    _fileLevelText->controller()->setText(trLogLevel(_fileLevel.value()));
    _memoryLevelText->controller()->setText(trLogLevel(_memoryLevel.value()));
}

void SettingsLogsController::pickLogsDirectory(std::optional<QString> path)
{
    // Only a call without a path opens the picker; a drop brings its own. If the picker throws,
    // the method returns and the folder stays as it was.
    if (!path) {
        try {
            path = SafeFilePicker::getDirectoryPath(
                i18n::tr(QStringLiteral("settings_dialog.logs.change_directory_title")),
                _logsDirectory.value());
        } catch (...) {
            return; // logged by the picker
        }
    }
    if (path)
        _logsDirectory.add(*path);
}

void SettingsLogsController::takeDropped(const QStringList &files, const QStringList &directories)
{
    // Both branches can run: dropping the file /a/x.log together with the folder /b publishes /a
    // and then /b, so /b is what remains.
    if (!files.isEmpty())
        pickLogsDirectory(QFileInfo(files.first()).absolutePath());
    if (!directories.isEmpty())
        pickLogsDirectory(directories.first());
}

std::optional<LoggingSettings> SettingsLogsController::getUpdatedValue() const
{
    if (hasError())
        return std::nullopt;
    LoggingSettings updated = _source;
    updated.fileLoggingLevel = _fileLevel.value();
    updated.memoryLoggingLevel = _memoryLevel.value();
    updated.logFilesPath = _logsDirectory.value();
    // The limit is the only value that needs parsing; a text that no longer parses since the last
    // validation keeps the source's limit.
    updated.memoryLogsLimit = wholeNumberOf(*_memoryLimit, _source.memoryLogsLimit);
    return updated;
}
