#pragma once

#include "cli_exit_code.h"
#include "commands/cli_miner_filter.h"
#include "commands/cli_option.h"
#include "models/farm/address_text.h"
#include "models/farm/farm.h"
#include "models/tasks/base/miners_task.h"
#include "services/miners_task_service/miners_task_service.h"

#include <CLI/CLI.hpp>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class RigdeckServicesManager;
class SettingsService;

// What a command leaves out of the shared run.
struct CliCommandTraits {
    // Takes no address options and discovers nothing.
    bool removeIps = false;
    // Registers no filter options and selects every device.
    bool removeMinerFilters = false;
};

// The base of the command-line commands: the shared options and the shared run. A run checks
// the options, reads the settings file, starts the engine, discovers the given addresses,
// selects devices by the filter options, hands them to the command and stops the engine
// again, whatever happened.
class CliCommand : public CLI::App {
public:
    using Traits = CliCommandTraits;

    CliCommand(std::string name, std::string description, Traits traits = {});

    // Registers the command's own options, then the shared ones. Once, before parsing.
    void registerOptions();

    // The shared run sequence; the exit code of the process.
    virtual QCoro::Task<CliExitCode> run();

    QString usage() const { return QString::fromStdString(help()); }

    // Notes that the usage text shows before the option at `index` (after the last one for
    // the option count).
    std::vector<std::string> usageNotesAt(std::size_t index) const;
    bool isMandatory(const CLI::Option *option) const;

protected:
    virtual void addCommandOptions() { }
    // An error text when the command's own options do not fit together.
    virtual QCoro::Task<std::optional<QString>> getOptionsError();
    // The command's action on the selected devices, in discovery order.
    virtual QCoro::Task<void> runCliCommand(const MinersTask::Miners &miners) = 0;

    void addOption(const CliOption &option);
    // Shown before the option registered next, or after all of them.
    void addUsageNote(std::string note);

    // Whether the option was given on the command line.
    bool wasParsed(const std::string &name) const;
    // The given value, else the option's default.
    std::optional<QString> optionValue(const std::string &name) const;
    // The option check's text when the option's value is no whole number from `min` to `max`.
    std::optional<QString> numberOptionError(const std::string &name, int min,
                                             int max = std::numeric_limits<int>::max()) const;
    // The option's number, once numberOptionError found no fault in it.
    int numberOptionValue(const std::string &name) const;
    // The words that are no options.
    const std::vector<std::string> &restArguments() const { return _rest; }
    // A file the user named, as UTF-8 text; throws std::runtime_error when it cannot be opened.
    static QString readTextFile(const QString &path);

    // Queues the task and waits until it has ended; its failed devices decide the exit code.
    template <typename X>
    QCoro::Task<void> runTask(std::shared_ptr<X> task)
    {
        co_await MinersTaskService::instance()->addTaskToQueue(task);
        countFailures(*task);
    }
    void countFailures(const Task &task);

    const Traits traits;

private:
    QStringList missingOptions() const;
    QCoro::Task<Farm> checkOptions();
    Farm parseFarm() const;
    // The addresses of the first source given: a file's text, or the command line's words.
    address_text::Reading readAddresses() const;
    CliMinerFilter minerFilter() const;
    QCoro::Task<CliExitCode> runWithEngine(Farm farm, std::shared_ptr<SettingsService> settingsService);
    QCoro::Task<void> startAndAct(RigdeckServicesManager &manager, const Farm &farm);
    QCoro::Task<void> discoverAndAct(const Farm &farm);
    QCoro::Task<void> act(const MinersTask::Miners &selection);

    std::vector<std::string> _rest;
    std::map<std::string, CliOption> _options;
    std::vector<const CLI::Option *> _mandatory;
    std::multimap<std::size_t, std::string> _usageNotes;
    int _failedDevices = 0;
    bool _actionFailed = false;
};
