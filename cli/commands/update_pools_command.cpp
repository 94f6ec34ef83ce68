/*
 * Builds the options for three pools from one small table and turns them into a single
 * ChangePoolsTask. The same table drives the declaration of the options and the check that a pool
 * is given in full or not at all. runCliCommand leans on that check: it looks at one option of a
 * pool and takes the other two as present.
 */
#include "commands/update_pools_command.h"

#include "models/tasks/implementations/change_pools_task.h"

#include <array>

namespace {

constexpr int poolCount = 3;

// The options of one pool, in the order their names are listed when some are missing.
struct PoolField {
    char suffix;
    const char *name;
    const char *help;
};
// runCliCommand reads these rows by position, 0 for the url, 1 for the worker and 2 for the
// password, so a change of order here must be made there too.
constexpr std::array<PoolField, 3> poolFields{{
    {'u', "url", "Url for pool "},
    {'w', "worker", "Worker for pool "},
    {'p', "password", "Password for pool "},
}};

// Pool 2 with the worker's row gives "p2w". Declaring, checking and reading the options all go
// through this name.
std::string optionName(int pool, const PoolField &field)
{
    return "p" + std::to_string(pool) + field.suffix;
}

} // namespace

UpdatePoolsCommand::UpdatePoolsCommand() : CliCommand("update-pools", "Update device pools in range") { }

void UpdatePoolsCommand::addCommandOptions()
{
    addUsageNote("Pool options:\n"
                 "You can use patterns for changing pools for worker field:\n"
                 " - {account} use current account (pool user/worker before first \".\" charter)\n"
                 " - {worker} use current worker (pool user/worker after first \".\" charter)\n"
                 " - {ip:.} IP with \".\" as octets divider\n"
                 " - {ip1}, {ip4}, {ip3}, {ip4} patterns to insert octets from miner IP\n"
                 " - {host} or {h} from hostname (Pelmora only)\n"
                 " - {mac} for MAC address (Pelmora only)\n"
                 " - {n:1:1} number start 1 with step 1\n"
                 " - {nn:1:1} number with 1 leading zero\n"
                 " - {nnn:1:1} number with 2 leading zeros\n");
    for (int pool = 1; pool <= poolCount; ++pool)
        for (const auto &field : poolFields)
            addOption({.name = optionName(pool, field), .help = field.help + std::to_string(pool)});
    addUsageNote(
        "Please make sure you're specify all params for a pool. Other way there going to be an error.\n\r"
        "If you want to reset pool field - specify \"\" as a value\n");
}

QCoro::Task<std::optional<QString>> UpdatePoolsCommand::getOptionsError()
{
    QStringList errors;
    for (int pool = 1; pool <= poolCount; ++pool) {
        QStringList missing;
        // What counts is that the option was given, not what it holds, so an empty value, which
        // resets the field, is not missing.
        for (const auto &field : poolFields)
            if (!wasParsed(optionName(pool, field)))
                missing << QString::fromLatin1(field.name);
        // None missing is a complete pool and all three missing an untouched one; both pass. With
        // only `p1u` given, two are missing and the error names worker and password. Errors of
        // several pools are collected and returned together.
        if (!missing.isEmpty() && missing.size() < static_cast<int>(poolFields.size()))
            errors << QStringLiteral("Pool %1 has present one of the fields but %2 is missing")
                          .arg(pool)
                          .arg(missing.join(QStringLiteral(", ")));
    }
    co_return errors.isEmpty() ? std::nullopt : std::optional(errors.join(QLatin1Char('\n')));
}

QCoro::Task<void> UpdatePoolsCommand::runCliCommand(const MinersTask::Miners &miners)
{
    std::vector<std::optional<PoolChange>> pools;
    for (int pool = 1; pool <= poolCount; ++pool) {
        // The options count from 1 and the index from 0, so `p1u` belongs to index 0.
        PoolChange change{.poolIndex = pool - 1};
        // Testing the url is enough, since getOptionsError has refused a pool given in part.
        if (wasParsed(optionName(pool, poolFields[0]))) {
            change.url = optionValue(optionName(pool, poolFields[0]));
            change.worker = optionValue(optionName(pool, poolFields[1]));
            change.pass = optionValue(optionName(pool, poolFields[2]));
        }
        // A pool without options is still added, with its index and no values, so the list has one
        // entry for each pool.
        pools.emplace_back(std::move(change));
    }
    auto task = std::make_shared<ChangePoolsTask>(miners, std::move(pools));
    co_await runTask(std::move(task));
}
