/*
 * Lays out a command's help text. It walks the parser's options by index and asks the command for
 * the notes that belong before each one, while the command also tells which options to mark as
 * mandatory.
 */
#include "commands/cli_usage_formatter.h"

#include "commands/cli_command.h"

#include <sstream>

std::string CliUsageFormatter::make_help(const CLI::App *app, std::string name, CLI::AppFormatMode mode) const
{
    if (mode == CLI::AppFormatMode::Sub)
        return CLI::Formatter::make_help(app, std::move(name), mode);
    // The runner's name in front, however the help was asked for.
    const std::string path = app->get_parent() ? app->get_parent()->get_name() + " " + app->get_name() : name;
    std::ostringstream out;
    out << app->get_description() << "\n\n"
        << "Usage: " << path << " [arguments]\n";
    const auto options = app->get_options();
    for (std::size_t index = 0; index < options.size(); ++index) {
        for (const auto &note : _command.usageNotesAt(index))
            out << "\n" << note << "\n";
        // A positional option is not printed but still takes up an index, so the notes keep their
        // places.
        if (options[index]->nonpositional())
            out << make_option(options[index], false);
    }
    // Notes added after the last option sit at the index equal to the option count, which the loop
    // never reaches.
    for (const auto &note : _command.usageNotesAt(options.size()))
        out << "\n" << note << "\n";
    return out.str();
}

std::string CliUsageFormatter::make_option_opts(const CLI::Option *option) const
{
    std::string opts = CLI::Formatter::make_option_opts(option);
    // The parser does not enforce these options itself, so its own formatter would not mark them.
    if (_command.isMandatory(option))
        opts += " (mandatory)";
    return opts;
}
