#pragma once

#include <CLI/CLI.hpp>

class CliCommand;

// The usage text of a command: its description, the usage line, then its options in the order
// they were registered with the command's notes between and after them.
class CliUsageFormatter : public CLI::Formatter {
public:
    explicit CliUsageFormatter(const CliCommand &command) : _command(command) { }

    std::string make_help(const CLI::App *app, std::string name, CLI::AppFormatMode mode) const override;
    std::string make_option_opts(const CLI::Option *option) const override;

private:
    const CliCommand &_command;
};
