#pragma once

#include "commands/cli_command.h"

#include <memory>

// A command whose action is one task of class T over the selected devices, without
// parameters.
template <typename T>
class PlainTaskCommand : public CliCommand {
public:
    using CliCommand::CliCommand;

protected:
    QCoro::Task<void> runCliCommand(const MinersTask::Miners &miners) override
    {
        auto task = std::make_shared<T>(miners);
        co_await runTask(std::move(task));
    }
};
