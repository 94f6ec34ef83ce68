#include "commands/export_command.h"

#include "commands/device_export.h"
#include "console_tools/console.h"
#include "models/miner/miner.h"
#include "util/files/owner_only.h"

#include <QSaveFile>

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
    QSaveFile file(*path);
    const auto failed = [&] {
        return std::runtime_error(
            QStringLiteral("Cannot write file \"%1\": %2").arg(*path, file.errorString()).toStdString());
    };
    if (!owner_only::open(file))
        throw failed();
    device_export::write(fields, format, [&](const QByteArray &piece) {
        if (file.write(piece) < 0)
            throw failed();
    });
    if (!file.commit())
        throw failed();
    console::writeLine(QStringLiteral("Device data saved to ") + *path);
}
