/*
 * Carries a command from its option declarations to its exit code. The options are registered
 * before parsing; a run then checks the mandatory ones, reads the address ranges, loads the
 * settings and starts the engine, which discovers devices, filters them and hands the selection to
 * the command's own action. The traits decide whether a command has address options and device
 * filters, and the later steps test the same flags, since asking for an unregistered option
 * throws. Failures of single devices and of the whole action are kept in two members until the
 * engine is disposed, and then become the exit code.
 */
#include "commands/cli_command.h"

#include "commands/cli_discovery.h"
#include "commands/cli_number_option.h"
#include "commands/cli_settings_file.h"
#include "commands/cli_usage_formatter.h"
#include "console_tools/cli_error_text.h"
#include "console_tools/cli_services_setup.h"
#include "console_tools/console.h"
#include "exceptions/task_skip_exception.h"
#include "infrastructure/rigdeck_services_manager.h"
#include "models/farm/address_text.h"
#include "models/miner/miner.h"
#include "models/tasks/types/install_fw_force_model_enum.h"
#include "repository/device_families.h"
#include "services/settings_service/settings_service.h"
#include "util/finally.h"

#include "util/files/bounded_input.h"

#include <algorithm>

namespace {

// An option check that failed; its text follows "argument parsing error: ".
class OptionsError : public std::runtime_error {
public:
    explicit OptionsError(const QString &text) : std::runtime_error(text.toStdString()) { }
};

// The address texts that read as no range, the first few of them with their line (in a file)
// and why: a run never scans addresses other than the ones meant.
QString unreadableText(const address_text::Reading &reading)
{
    constexpr qsizetype shown = 5;
    QStringList pieces;
    for (const auto &piece : reading.unreadable.mid(0, shown)) {
        const QString where = piece.line > 0 ? QStringLiteral(" (line %1)").arg(piece.line) : QString();
        pieces << QStringLiteral("\"%1\"%2 is no address range: %3")
                      .arg(piece.text, where, cliRangeRefusalText(piece.reason));
    }
    QString text = pieces.join(QStringLiteral("; "));
    // The total is unreadableCount, not the number of pieces listed: with 8 unreadable texts, 5
    // are spelled out and the text ends in "; and 3 more".
    if (const qsizetype more = reading.unreadableCount - pieces.size(); more > 0)
        text += QStringLiteral("; and %1 more").arg(more);
    return text;
}

// Shared by the help of --ips-file and --ips, so that both describe the same notation.
const char *const rangeFormats =
    "Available formats:\n  10.0.0.1-10.0.0.255 or its shortening: 10.0.0.1-255, 10.0.1.1-1.255\n"
    "  Foreman's notation 10.0.1-3.1-254 is one range from 10.0.1.1 to 10.0.3.254,\n"
    "  10.0.1.255 and all of 10.0.2.x included\n";

// Taken from the table of models, so a model added there is accepted by --model without a change
// here.
std::vector<std::string> modelCodes()
{
    std::vector<std::string> codes;
    for (const auto &model : installFwForceModels)
        codes.emplace_back(model.code);
    return codes;
}

std::vector<std::string> vendorKeys()
{
    std::vector<std::string> keys;
    for (const DeviceFamily *family : deviceFamilies())
        keys.emplace_back(family->cliKey);
    return keys;
}

// minerFilter() looks these options up by name, so a renamed one must be changed there too. The
// two version options have no list of allowed values and take any text.
std::vector<CliOption> filterOptions()
{
    const std::string versionNote = "Note version comparation is matching substring entry.\n";
    return {
        {.name = "platform",
         .abbreviation = "p",
         .help = "Filter miners by platform",
         .allowed = {"xil", "aml", "bb", "cv"}},
        {.name = "install-type",
         .abbreviation = "t",
         .help = "Filter miners by install type",
         .allowed = {"sd", "nand"}},
        {.name = "model", .abbreviation = "m", .help = "Filter miners by model", .allowed = modelCodes()},
        {.name = "fw-type",
         .abbreviation = "y",
         .help = "Filter miners by firmware type",
         .allowed = vendorKeys()},
        {.name = "inc-fw-ver",
         .help = "Filter miners by installed (includes) firmware version\n" + versionNote +
                 "For example if you've entered 1.0.0 this will include 1.0.0-alpha"},
        {.name = "exc-fw-ver",
         .help = "Filter miners by installed (excludes) firmware version\n" + versionNote +
                 "For example if you've entered 1.0.0 this will exclude 1.0.0-alpha"},
    };
}

} // namespace

// CLI::App takes the description first and the name second, the reverse of this constructor.
CliCommand::CliCommand(std::string name, std::string description, Traits traits)
    : CLI::App(std::move(description), std::move(name)), traits(traits)
{
    formatter(std::make_shared<CliUsageFormatter>(*this));
}

// Must run once, before parsing. The order of the calls matters, because a usage note is placed by
// the number of options registered before it.
void CliCommand::registerOptions()
{
    addCommandOptions();
    if (!traits.removeMinerFilters)
        for (const auto &option : filterOptions())
            addOption(option);
    addOption({.name = "settings",
               .abbreviation = "s",
               .help = "Path to settings file",
               .defaultValue = cli_settings_file::defaultName});
    // The words that are no options: address ranges, or the network command's file.
    add_option("ranges", _rest)->group("");
    // Such a command still accepts loose words and --settings, but --ips and --ips-file do not
    // exist for it; code that asks for them has to test removeIps first.
    if (traits.removeIps)
        return;
    addOption({.name = "ips-file",
               .help = std::string("File path with ip addresses ranges list.\n") + rangeFormats});
    addOption({.name = "ips",
               .abbreviation = "i",
               .help = std::string("Ip range to scan.\n") + rangeFormats +
                       "You can omit argument name for ip ranges"});
    addUsageNote("Ip range at the end of command could look like:\n"
                 "rigdeck cli update -p xil -m s19 -t nand -d ./path/to/directory -v 1.2.6-rc4 -n general "
                 "10.0.0.1-255");
    addUsageNote("There is another option to pass ip addresses. Pipe is supported:\n"
                 "rigdeck cli update -p xil -m s19 -t nand -d ./path/to/directory -v 1.2.6-rc4 -n general < "
                 "ip_addresses.any");
}

// An abbreviation "p" for "platform" registers "-p,--platform"; without one, just the long name.
// An option given twice keeps its last value.
void CliCommand::addOption(const CliOption &option)
{
    const std::string names =
        option.abbreviation.empty() ? "--" + option.name : "-" + option.abbreviation + ",--" + option.name;
    CLI::Option *registered = add_option(names, option.help)
                                  ->type_name("TEXT")
                                  ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // A value outside the list is refused by the parser, so run() is not reached.
    if (!option.allowed.empty())
        registered->check(CLI::IsMember(option.allowed));
    // This sets just the text shown in the help. The option still counts as not given, and
    // optionValue() supplies the default.
    if (option.defaultValue)
        registered->default_str(*option.defaultValue);
    // The parser is not told that the option is required: missingOptions() checks it instead, so
    // that all the missing ones are reported together with the usage.
    if (option.mandatory)
        _mandatory.push_back(registered);
    _options.emplace(option.name, option);
}

// The index is the number of options so far, the parser's own help flag included. For a command
// with filters and addresses but no options of its own, that is help, 6 filters, settings, ranges,
// ips-file and ips: 11 for both closing notes.
void CliCommand::addUsageNote(std::string note)
{
    _usageNotes.emplace(get_options().size(), std::move(note));
}

std::vector<std::string> CliCommand::usageNotesAt(std::size_t index) const
{
    std::vector<std::string> notes;
    const auto [first, last] = _usageNotes.equal_range(index);
    for (auto it = first; it != last; ++it)
        notes.push_back(it->second);
    return notes;
}

bool CliCommand::isMandatory(const CLI::Option *option) const
{
    return std::ranges::find(_mandatory, option) != _mandatory.end();
}

// True just for an option present on the command line; a default does not count. An unregistered
// name throws.
bool CliCommand::wasParsed(const std::string &name) const
{
    return get_option("--" + name)->count() > 0;
}

// The command line comes first, then the default from addOption(), then nothing.
std::optional<QString> CliCommand::optionValue(const std::string &name) const
{
    const CLI::Option *option = get_option("--" + name);
    if (option->count() > 0)
        return QString::fromStdString(option->results().back());
    const auto &defaultValue = _options.at(name).defaultValue;
    return defaultValue ? std::optional(QString::fromStdString(*defaultValue)) : std::nullopt;
}

std::optional<QString> CliCommand::numberOptionError(const std::string &name, int min, int max) const
{
    return cli_number_option::error(QString::fromStdString(name), optionValue(name), min, max);
}

// The error is rethrown with the path in its text; for --ips-file, run() catches it and prints it
// as an argument error.
QString CliCommand::readTextFile(const QString &path)
{
    try {
        return QString::fromUtf8(bounded_input::readFile(path));
    } catch (const bounded_input::UnreadableInput &error) {
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\": %2")
                                     .arg(path, QString::fromUtf8(error.what()))
                                     .toStdString());
    }
}

// Call this just for an option that has a value or a default, and after numberOptionError() has
// accepted it: the limits here are those of int, so the option's own range is not checked again.
int CliCommand::numberOptionValue(const std::string &name) const
{
    return cli_number_option::parse(*optionValue(name), std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max())
        .value();
}

// No further checks by default. A text returned from here is thrown by checkOptions() and ends the
// run before the settings are read.
QCoro::Task<std::optional<QString>> CliCommand::getOptionsError()
{
    co_return std::nullopt;
}

void CliCommand::countFailures(const Task &task)
{
    // An exception_ptr shows its type only when rethrown. Skips are passed over: three errors, one
    // of them a skip, add 2. The count adds up over several calls.
    for (const auto &[iteration, error] : task.errors()) {
        try {
            std::rethrow_exception(error);
        } catch (const TaskSkipException &) {
        } catch (...) {
            ++_failedDevices;
        }
    }
}

QStringList CliCommand::missingOptions() const
{
    QStringList missing;
    for (const CLI::Option *option : _mandatory)
        if (option->count() == 0)
            missing << QString::fromStdString(option->get_single_name());
    // Any one of the four sources will do: --ips, --ips-file, loose words or redirected input.
    // removeIps is tested first because wasParsed() would throw for the unregistered names.
    if (!traits.removeIps && !wasParsed("ips") && !wasParsed("ips-file") && _rest.empty() &&
        !console::stdinIsFile())
        missing << QStringLiteral("ips");
    return missing;
}

QCoro::Task<CliExitCode> CliCommand::run()
{
    const QStringList missing = missingOptions();
    if (!missing.isEmpty()) {
        console::write(QStringLiteral("\r\nCould not find required options:\r\n") +
                       missing.join(QStringLiteral(", ")) +
                       QStringLiteral(".\r\nPlease check command usage:\r\n") + usage());
        co_return CliExitCode::usageError;
    }
    // Optional because the farm is filled inside the try block and used after it.
    std::optional<Farm> farm;
    try {
        farm = co_await checkOptions();
    } catch (const std::exception &e) {
        console::write(QStringLiteral("Error parsing command arguments:\r\nargument parsing error: ") +
                       QString::fromUtf8(e.what()) + QStringLiteral("\r\n"));
        co_return CliExitCode::usageError;
    }
    std::shared_ptr<SettingsService> settingsService;
    // The settings come after the argument checks, so a run with wrong arguments ends before the
    // settings file is read or created. Other exceptions than CliSettingsFileError pass on to the
    // caller, CliCommander, which prints them and returns the same exit code.
    try {
        settingsService =
            SettingsService::initialize(cli_settings_file::readOrCreate(*optionValue("settings")));
    } catch (const CliSettingsFileError &e) {
        console::writeLine(QString::fromUtf8(e.what()));
        co_return CliExitCode::usageError;
    }
    co_return co_await runWithEngine(std::move(*farm), std::move(settingsService));
}

QCoro::Task<Farm> CliCommand::checkOptions()
{
    // The addresses are checked first, so an error in them is reported ahead of one in the
    // command's own options.
    Farm farm = parseFarm();
    if (const auto error = co_await getOptionsError())
        throw OptionsError(*error);
    co_return farm;
}

Farm CliCommand::parseFarm() const
{
    // A farm without ranges just fills the place; discoverAndAct() skips the discovery under the
    // same trait.
    if (traits.removeIps)
        return Farm(QStringLiteral("dummy"), {});
    const address_text::Reading reading = readAddresses();
    Farm farm = Farm::ofRanges(reading.ranges);
    QStringList ranges;
    for (const auto &range : farm.ranges())
        ranges << range.toString();
    console::writeUnlessQuiet(QStringLiteral("Parsed farm: ") + ranges.join(QStringLiteral(", ")) +
                              QLatin1Char('\n'));
    // One unreadable piece stops the run even if the other ranges were read. The ranges that were
    // understood have been printed by then, unless output is quiet.
    if (reading.unreadableCount > 0)
        throw OptionsError(QStringLiteral("[ips] argument error: ") + unreadableText(reading));
    if (farm.length() == 0)
        throw OptionsError(QStringLiteral("[ips] argument error: 0 ips in range"));
    // Rethrown as an OptionsError so that the message names the ips argument like the other
    // address errors.
    try {
        farm.checkScanSize();
    } catch (const AppException &error) {
        throw OptionsError(QStringLiteral("[ips] argument error: ") + error.toString());
    }
    return farm;
}

address_text::Reading CliCommand::readAddresses() const
{
    if (console::stdinIsFile())
        return address_text::read(QString::fromLatin1(console::readStdin()));
    if (const auto file = optionValue("ips-file"))
        return address_text::read(readTextFile(*file));
    if (const auto ips = optionValue("ips"))
        return address_text::readWords(*ips);
    // Every range given without the option name is scanned.
    QStringList words;
    for (const auto &word : _rest)
        words << QString::fromStdString(word);
    return address_text::readWords(words.join(QLatin1Char(' ')));
}

// An option not given leaves its field empty. Call this just for commands that have the filters;
// for others the lookup throws.
CliMinerFilter CliCommand::minerFilter() const
{
    return {
        .platform = optionValue("platform"),
        .installType = optionValue("install-type"),
        .model = optionValue("model"),
        .fwType = optionValue("fw-type"),
        .includedFwVersion = optionValue("inc-fw-ver"),
        .excludedFwVersion = optionValue("exc-fw-ver"),
    };
}

QCoro::Task<CliExitCode> CliCommand::runWithEngine(Farm farm,
                                                   std::shared_ptr<SettingsService> settingsService)
{
    // The manager and the farm live in this coroutine's frame, so the references handed to
    // startAndAct() stay valid until it has finished.
    RigdeckServicesManager manager(std::move(settingsService), std::make_shared<CliServicesSetup>());
    // Stopped whatever happened, so that what the engine still has to write is written.
    co_await awaitFinally(startAndAct(manager, farm), [&] { return manager.dispose(); });
    console::writeUnlessQuiet(QStringLiteral("\n\n"));
    // A failed action outranks failed devices: with both, the exit code is 3, not 2.
    if (_actionFailed)
        co_return CliExitCode::actionFailed;
    co_return _failedDevices > 0 ? CliExitCode::deviceFailures : CliExitCode::success;
}

QCoro::Task<void> CliCommand::startAndAct(RigdeckServicesManager &manager, const Farm &farm)
{
    // Called inside a coroutine so that an exception from here is stored in the task; thrown
    // directly, it would leave runWithEngine() before awaitFinally() could arrange the dispose.
    manager.initServices();
    co_await discoverAndAct(farm);
}

QCoro::Task<void> CliCommand::discoverAndAct(const Farm &farm)
{
    MinersTask::Miners discovered;
    // Declared outside the block so that the discovery object outlives the command's action, not
    // just the search.
    std::optional<CliDiscovery> discovery;
    if (!traits.removeIps) {
        discovery.emplace(farm);
        discovered = co_await discovery->discoverMiners();
        // The count is for the message alone; locked devices stay in the list.
        const auto unlocked =
            std::ranges::count_if(discovered, [](const auto &miner) { return miner->unlocked; });
        console::writeUnlessQuiet(
            QStringLiteral("%1 total miners found, %2 unlocked\r\n").arg(discovered.size()).arg(unlocked));
    }
    console::writeUnlessQuiet(QStringLiteral("totalMiners: %1\n\n").arg(discovered.size()));
    MinersTask::Miners selection;
    if (traits.removeMinerFilters) {
        selection = discovered;
    } else {
        const CliMinerFilter filter = minerFilter();
        std::ranges::copy_if(discovered, std::back_inserter(selection),
                             [&](const auto &miner) { return filter.matches(*miner); });
    }
    // Returning here leaves both failure members untouched, so an empty selection ends with exit
    // code 0. A command without addresses has no devices by design and goes on to act with an
    // empty list.
    if (selection.empty() && !traits.removeIps) {
        console::write(
            QStringLiteral("There is no miners with selected model. Try change model or ip range\r\n"));
        co_return;
    }
    if (!traits.removeIps)
        console::writeUnlessQuiet(QStringLiteral("%1 miners selected\r\n").arg(selection.size()));
    co_await act(selection);
}

QCoro::Task<void> CliCommand::act(const MinersTask::Miners &selection)
{
    // Catching everything here turns a failed action into exit code 3. Errors from the engine
    // start or the discovery arise outside this block and are not marked as a failed action.
    try {
        co_await runCliCommand(selection);
    } catch (...) {
        console::write(QStringLiteral("Error during task execution:\r\n") +
                       console::escaped(cliErrorText(std::current_exception())));
        _actionFailed = true;
    }
}
