/*
 * Exports the selected devices in the chosen format, to a file or to standard output. The run
 * first decides whether the console must be quiet, then the base class's run takes over, and
 * runCliCommand passes a list of borrowed record pointers to device_export::write. The two
 * destinations differ only in the sink that receives the pieces and in how a failed write is
 * reported.
 */
#include "commands/export_command.h"

#include "commands/device_export.h"
#include "console_tools/console.h"
#include "models/miner/miner.h"
#include "util/files/file_writer.h"

namespace {

// Says where the data went when that is not simply the file named.
QString savedMessage(const QString &path, const FileWriter &destination)
{
    // There is no default case; the empty text after the switch is for a value outside the
    // enumerators.
    switch (destination.kind()) {
    case FileWriter::Kind::file:
        return QStringLiteral("Device data saved to ") + path;
    case FileWriter::Kind::linkedFile:
        // Both texts go into a single arg() call, so a "%2" inside the link's target is not taken
        // for a placeholder.
        return QStringLiteral("Device data saved to %1 (the file the link %2 points to)")
            .arg(destination.linkTarget(), path);
    case FileWriter::Kind::pipe:
        return QStringLiteral("Device data written into the pipe ") + path;
    case FileWriter::Kind::device:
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
    // This has to come before the base class runs, or its messages could mix with the exported
    // text.
    if (!wasParsed("export-file"))
        console::setQuiet();
    co_return co_await CliCommand::run();
}

QCoro::Task<void> ExportCommand::runCliCommand(const MinersTask::Miners &miners)
{
    // The pointers own nothing: `miners` must keep the devices alive until write returns.
    std::vector<const MinerFields *> fields;
    for (const auto &miner : miners)
        fields.push_back(miner.get());
    // The option has a default value, so it can be dereferenced without a check.
    const QString format = *optionValue("format");
    const auto path = optionValue("export-file");
    if (!path) {
        // Standard output that takes no more ends the export: what did not go out is no export.
        const auto out = [](const QByteArray &piece) {
            console::writeBytes(piece);
            if (const auto failure = console::outputFailure())
                throw std::runtime_error(failure->toStdString());
        };
        device_export::write(fields, format, out);
        // The exported text ends without a line feed, so the console gets one here; a file does
        // not.
        out("\n");
        co_return;
    }
    // Opening, writing and finishing can each end in the same error text with the path, and the
    // success message is printed only once finish() has returned.
    try {
        FileWriter destination(*path, FileWriter::userNamed);
        device_export::write(fields, format, [&](const QByteArray &piece) { destination.write(piece); });
        destination.finish();
        console::writeLine(savedMessage(*path, destination));
    } catch (const FileWriter::Unwritable &error) {
        throw std::runtime_error(QStringLiteral("Cannot write file \"%1\": %2")
                                     .arg(*path, QString::fromUtf8(error.what()))
                                     .toStdString());
    }
}
