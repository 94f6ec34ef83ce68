/*
 * Turns a CSV of network settings into one configuration task for the devices it names. Input
 * comes from redirected standard input or from a file; its rows become changes keyed by current
 * address, and those addresses, not the devices handed to the command, decide what is searched
 * for. The devices found are narrowed to families that offer the task, then configured and
 * conditionally rebooted or restarted in one chain. getOptionsError has to pass before readLines,
 * which takes the path for granted.
 */
#include "commands/config_network.h"

#include "commands/cli_discovery.h"
#include "commands/network_config_file.h"
#include "console_tools/console.h"
#include "exceptions/app_exception.h"
#include "models/farm/address_text.h"
#include "models/miner/miner.h"
#include "models/tasks/base/multi_task.h"
#include "models/tasks/implementations/conditional_reboot_restart_task.h"
#include "models/tasks/implementations/configure_network_task.h"
#include "repository/device_families.h"

#include <QFileInfo>

ConfigNetwork::ConfigNetwork()
    : CliCommand("config-network",
                 "Miner network configuration\n\n"
                 "Update miners configuration by provided CSV formatted file.\n"
                 "File format description:\n"
                 "1. Current Address - current miner ip address\n"
                 "2. Hostname - updated hostname (leave blank if no changes required)\n"
                 "3. DHCP - use DHCP (true) or static ip (false)\n"
                 "** Rest columns must be filled for static ip settings only **\n"
                 "4. IP Address - new miner ip address (ex. 192.168.0.5)\n"
                 "5. Mask - network mask (ex. 255.255.255.0)\n"
                 "6. Gateway - gateway address (ex. 192.168.0.1)\n"
                 "7. DNS1 - main DNS server (ex. 192.168.0.1)\n"
                 "8. DNS2 - secondary DNS server (ex. 8.8.8.8)\n\n"
                 "File content example:\n"
                 "Current Address,Hostname,DHCP,IP Address,Mask,Gateway,DNS1,DNS2\n"
                 "192.168.0.5,Antminer,false,192.168.1.5,255.255.255.0,192.168.1.1,8.8.8.8,8.8.4.4\n"
                 "10.0.0.217,,true,,,,,\n"
                 "10.0.0.218,,true\n",
                 {.removeIps = true, .removeMinerFilters = true})
{ }

void ConfigNetwork::addCommandOptions()
{
    addOption({.name = "file", .abbreviation = "f", .help = "miners configuration\n"});
}

// The `file` option wins over a bare word, and of several bare words the first counts. Null means
// that neither was given.
std::optional<QString> ConfigNetwork::filePath() const
{
    if (const auto file = optionValue("file"))
        return file;
    if (restArguments().empty())
        return std::nullopt;
    return QString::fromStdString(restArguments().front());
}

QCoro::Task<std::optional<QString>> ConfigNetwork::getOptionsError()
{
    // Redirected input needs no path, so the path checks below are skipped even when `file` names
    // something that does not exist; readLines makes the same choice in the same order.
    if (console::stdinIsFile())
        co_return std::nullopt;
    const auto path = filePath();
    if (!path)
        co_return QStringLiteral("[file] network configuration was not provided");
    // A directory fails this test just as a missing path does.
    if (!QFileInfo(*path).isFile())
        co_return QStringLiteral(
            "[file] could not be found. Please check \"file\" argument and file existence");
    co_return std::nullopt;
}

QStringList ConfigNetwork::readLines() const
{
    if (console::stdinIsFile())
        return network_config_file::splitLines(QString::fromLatin1(console::readStdin()));
    // The path is dereferenced unchecked: getOptionsError has refused a run that has neither
    // redirected input nor a path.
    return network_config_file::splitLines(readTextFile(*filePath()));
}

QCoro::Task<void> ConfigNetwork::runCliCommand(const MinersTask::Miners &)
{
    const auto records = network_config_file::readRecords(readLines(), console::writeLine);
    ConfigureNetworkTask::Changes changes;
    for (const auto &record : records)
        changes.insert_or_assign(record.currentIp, record);
    QList<IpAddressRange> ranges;
    for (const auto &[address, change] : changes) {
        const auto ip = address_text::readAddress(address);
        // An unreadable row is reported and skipped by readRecords, but an address that does not
        // parse here ends the whole command, before discovery starts and before any device is
        // changed.
        if (!ip)
            throw AppException(
                QStringLiteral("Invalid current address \"%1\" in the network configuration").arg(address));
        // Both ends are the same address, so the search covers the listed devices and not the
        // addresses between them.
        ranges << IpAddressRange(*ip, *ip);
    }
    CliDiscovery discovery(Farm(QStringLiteral("Parsed farm"), ranges));
    const MinersTask::Miners discovered = co_await discovery.discoverMiners();
    MinersTask::Miners acceptable;
    std::ranges::copy_if(discovered, std::back_inserter(acceptable), [](const auto &miner) {
        return deviceFamily(miner->type()).offersTask(typeid(ConfigureNetworkTask));
    });
    // Leaving here also protects the front() call below, which needs at least one device.
    if (acceptable.empty()) {
        console::writeLine(QStringLiteral("No acceptable miners discovered. Please check connection"));
        co_return;
    }
    console::writeLine(
        QStringLiteral(
            "\n%1 configurations successfully parsed from file\n%2 acceptable miners where discovered")
            .arg(records.size())
            .arg(acceptable.size()));
    const auto farm = acceptable.front()->farm();
    // The changes are moved into the first step, so `changes` must not be read after this point.
    std::vector<std::shared_ptr<Task>> steps{
        std::make_shared<ConfigureNetworkTask>(acceptable, std::move(changes)),
        // As many iterations as the configuration step, so that the chain lines up device by device.
        std::make_shared<ConditionalRebootRestartTask>(farm, static_cast<int>(acceptable.size())),
    };
    auto task = std::make_shared<MultiTask>(std::move(steps), std::set<int>{1});
    co_await runTask(std::move(task));
}
