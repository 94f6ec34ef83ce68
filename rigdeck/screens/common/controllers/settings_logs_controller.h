#pragma once

#include "models/settings/logging_settings.h"
#include "screens/common/controllers/settings_controller.h"
#include "util/streams/stream_subject.h"

#include <array>
#include <optional>

// The logs tab's edit state: the folder of the session logs, the level written to them, the
// level and the number of events the logs panel keeps.
class SettingsLogsController : public SettingsController {
public:
    // The levels offered, lowest first; the engine's older aliases are not among them.
    static constexpr std::array<LogLevel, 8> levels{LogLevel::all,   LogLevel::trace,   LogLevel::debug,
                                                    LogLevel::info,  LogLevel::warning, LogLevel::error,
                                                    LogLevel::fatal, LogLevel::off};

    explicit SettingsLogsController(LoggingSettings settings, QObject *parent = nullptr);
    ~SettingsLogsController() override;

    StreamSubject<QString> &logsDirectorySubject() { return _logsDirectory; }
    StreamSubject<LogLevel> &fileLevelSubject() { return _fileLevel; }
    StreamSubject<LogLevel> &memoryLevelSubject() { return _memoryLevel; }
    UiInputController &fileLevelInputController() const { return *_fileLevelText; }
    UiInputController &memoryLevelInputController() const { return *_memoryLevelText; }
    UiInputController &memoryLimitController() const { return *_memoryLimit; }

    // Each publishes the level and shows its translated name.
    void setFileLoggingLevel(LogLevel level);
    void setMemoryLoggingLevel(LogLevel level);
    // Shows both levels' names in the language now in force.
    void retranslate();
    // Takes `path`, else asks with the folder picker; a cancelled picker changes nothing.
    void pickLogsDirectory(std::optional<QString> path = std::nullopt);
    // What a drop on the folder section gives: the folder of the first file, then the first
    // folder.
    void takeDropped(const QStringList &files, const QStringList &directories);

    // None while the limit shows a message; else the four values edited here.
    std::optional<LoggingSettings> getUpdatedValue() const;

private:
    LoggingSettings _source;
    StreamSubject<QString> _logsDirectory;
    StreamSubject<LogLevel> _fileLevel;
    StreamSubject<LogLevel> _memoryLevel;
    UiInputController *_fileLevelText;
    UiInputController *_memoryLevelText;
    UiInputController *_memoryLimit;
};
