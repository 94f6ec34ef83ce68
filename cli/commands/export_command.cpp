#include "commands/export_command.h"

#include "commands/device_export.h"
#include "console_tools/console.h"
#include "models/miner/miner.h"
#include "util/files/export_destination.h"

namespace {

// Says where the data went when that is not simply the file named.
QString savedMessage(const QString &path, const ExportDestination &destination)
{
    switch (destination.kind()) {
    case ExportDestination::Kind::file:
        return QStringLiteral("Device data saved to ") + path;
    case ExportDestination::Kind::linkedFile:
        return QStringLiteral("Device data saved to %1 (the file the link %2 points to)")
            .arg(destination.linkTarget(), path);
    case ExportDestination::Kind::pipe:
        return QStringLiteral("Device data written into the pipe ") + path;
    case ExportDestination::Kind::device:
        return QStringLiteral("Device data written into the device ") + path;
    }
    return {};
}

} // namespace

ExportCommand::ExportCommand() : CliCommand("export", "Exporting discovered devices data") { }

void ExportCommand::addCommandOptions()
{
    addOption({.name = "format",
               .abbreviation = "f",
               .help = "Export format",
               .allowed = {"pretty-json", "json", "csv"},
               .defaultValue = "pretty-json"});
    addOption({.name = "export-file",
               .abbreviation = "e",
               .help = "Export file path. Will output to console if not present"});
}

QCoro::Task<CliExitCode> ExportCommand::run()
{
    if (!wasParsed("export-file"))
        console::setQuiet();
    co_return co_await CliCommand::run();
}

QCoro::Task<void> ExportCommand::runCliCommand(const MinersTask::Miners &miners)
{
    std::vector<const MinerFields *> fields;
    for (const auto &miner : miners)
        fields.push_back(miner.get());
    const QString format = *optionValue("format");
    const auto path = optionValue("export-file");
    if (!path) {
        device_export::write(fields, format, console::writeBytes);
        console::writeBytes("\n");
        co_return;
    }
    try {
        ExportDestination destination(*path);
        device_export::write(fields, format, [&](const QByteArray &piece) { destination.write(piece); });
        destination.finish();
        console::writeLine(savedMessage(*path, destination));
    } catch (const ExportDestination::Unwritable &error) {
        throw std::runtime_error(QStringLiteral("Cannot write file \"%1\": %2")
                                     .arg(*path, QString::fromUtf8(error.what()))
                                     .toStdString());
    }
}
