#include "commands/cli_settings_file.h"

#include "console_tools/console.h"

#include "util/files/bounded_input.h"
#include "util/files/file_writer.h"
#include "util/json/bounded_json.h"

namespace cli_settings_file {

namespace {

AppSettings read(const QString &path)
{
    const Json json = bounded_json::parseStored(bounded_input::readFile(path));
    if (!json.is_object())
        throw std::runtime_error("the settings are not a JSON object");
    return AppSettings::fromJson(json);
}

// The settings may hold device passwords: only the owner reads the file. It is made only where
// nothing stands, also when something came there since the run looked.
void write(const QString &path, const AppSettings &settings)
{
    FileWriter::writeWhole(path, FileWriter::newFile, QByteArray::fromStdString(settings.toJson().dump(4)));
}

} // namespace

AppSettings readOrCreate(const QString &path)
{
    // Whatever stands there, a link that points nowhere included, is read or refused, never
    // replaced.
    if (!bounded_input::anythingAt(path)) {
        console::writeMessage(QStringLiteral("No settings found. Loading default settings"));
        AppSettings defaults = AppSettings::defaults();
        try {
            write(path, defaults);
            console::writeMessage(QStringLiteral("Default settings saved"));
        } catch (const FileWriter::Unwritable &refusal) {
            console::writeMessage(QStringLiteral("Default settings not saved to \"%1\": %2")
                                      .arg(path, QString::fromUtf8(refusal.what())));
        }
        return defaults;
    }
    try {
        return read(path);
    } catch (const std::exception &e) {
        throw CliSettingsFileError(QStringLiteral("Settings file \"%1\" could not be read: %2")
                                       .arg(path, QString::fromUtf8(e.what()))
                                       .toStdString());
    }
}

} // namespace cli_settings_file
