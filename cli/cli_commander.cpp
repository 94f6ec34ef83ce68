#include "cli_commander.h"

#include "commands/clone_command.h"
#include "commands/config_network.h"
#include "commands/export_command.h"
#include "commands/install_command.h"
#include "commands/plain_task_commands.h"
#include "commands/restore_cv_command.h"
#include "commands/switch_pool_command.h"
#include "commands/update_command.h"
#include "commands/update_pools_command.h"
#include "console_tools/cli_error_text.h"
#include "console_tools/console.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <vector>

namespace {

std::vector<std::shared_ptr<CliCommand>> createCommands()
{
    std::vector<std::shared_ptr<CliCommand>> commands{
        std::make_shared<ExportCommand>(),        std::make_shared<PauseCommand>(),
        std::make_shared<RebootCommand>(),        std::make_shared<RemoveFirmwareCommand>(),
        std::make_shared<RestartCommand>(),       std::make_shared<RestoreCvCommand>(),
        std::make_shared<StartCommand>(),         std::make_shared<UpdateCommand>(),
        std::make_shared<InstallCommand>(),       std::make_shared<UpdatePoolsCommand>(),
        std::make_shared<SwitchPoolCommand>(),    std::make_shared<ConfigNetwork>(),
        std::make_shared<ResetAutotuneCommand>(), std::make_shared<CloneCommand>(),
    };
    for (const auto &command : commands)
        command->registerOptions();
    return commands;
}

// The parser of one run: the runner with its help command and the fourteen commands.
class CommandRunner {
public:
    explicit CommandRunner(const QString &executableName)
        : _app("\rA tool for managing your miner", executableName.toStdString()), _commands(createCommands())
    {
        _app.require_subcommand(0, 1);
        _help =
            _app.add_subcommand("help", "Display help information for " + executableName.toStdString() + ".");
        _help->add_option("command", _helpTopic, "The command to show the usage of");
        for (const auto &command : _commands)
            _app.add_subcommand(command);
    }

    // Parses the arguments; usage errors throw CLI::ParseError.
    void parse(const QStringList &arguments)
    {
        std::vector<std::string> words;
        for (auto it = arguments.crbegin(); it != arguments.crend(); ++it)
            words.push_back(it->toStdString());
        _app.parse(words); // takes the words in reverse order
    }

    // The command chosen, or none when the runner's usage is all there is to show.
    std::shared_ptr<CliCommand> chosen() const
    {
        for (const auto &command : _commands)
            if (command->parsed())
                return command;
        return nullptr;
    }

    // The usage that a help request asked for; the runner's by default.
    QString requestedUsage() const
    {
        if (!_help->parsed() || _helpTopic.empty())
            return runnerUsage();
        for (const auto &command : _commands)
            if (command->get_name() == _helpTopic)
                return command->usage();
        throw std::runtime_error((QStringLiteral("Could not find a command named \"%1\".\n\n")
                                      .arg(QString::fromStdString(_helpTopic)) +
                                  runnerUsage())
                                     .toStdString());
    }

    // The usage of the command the arguments were meant for.
    QString usageOf(const CLI::App *failed) const
    {
        return failed && failed != _help ? QString::fromStdString(failed->help()) : runnerUsage();
    }

    // The runner's own usage, whichever command was parsed.
    QString runnerUsage() const
    {
        return QString::fromStdString(
            _app.get_formatter()->make_help(&_app, _app.get_name(), CLI::AppFormatMode::Normal));
    }

    const CLI::App *parsedCommand() const
    {
        const auto parsed = _app.get_subcommands();
        return parsed.empty() ? nullptr : parsed.front();
    }

private:
    CLI::App _app;
    CLI::App *_help = nullptr;
    std::string _helpTopic;
    std::vector<std::shared_ptr<CliCommand>> _commands;
};

} // namespace

QCoro::Task<CliExitCode> CliCommander::run(QStringList arguments)
{
    auto running = runCommand(std::move(arguments));
    const CliExitCode code = co_await std::move(running);
    // Standard output that could not be written fails a run that would have succeeded; an
    // export's data that did not all go out has failed its action already (3).
    const auto failure = console::outputFailure();
    if (!failure)
        co_return code;
    console::writeMessage(*failure);
    co_return code == CliExitCode::success ? CliExitCode::usageError : code;
}

QCoro::Task<CliExitCode> CliCommander::runCommand(QStringList arguments)
{
    arguments.removeOne(QStringLiteral("cli"));
    CommandRunner runner(_executableName);
    try {
        try {
            runner.parse(arguments);
        } catch (const CLI::CallForHelp &) {
            console::write(runner.usageOf(runner.parsedCommand()));
            co_return CliExitCode::success;
        } catch (const CLI::ParseError &error) {
            throw std::runtime_error((QString::fromUtf8(error.what()) + QStringLiteral("\n\n") +
                                      runner.usageOf(runner.parsedCommand()))
                                         .toStdString());
        }
        const auto command = runner.chosen();
        if (!command) {
            console::write(runner.requestedUsage());
            co_return CliExitCode::success;
        }
        co_return co_await command->run();
    } catch (...) {
        console::writeLine(QStringLiteral("Error during command execution: ") +
                           cliErrorText(std::current_exception()));
        co_return CliExitCode::usageError;
    }
}
