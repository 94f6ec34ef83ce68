#include "commands/cli_settings_file.h"

#include "console_tools/console.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace cli_settings_file {

namespace {

AppSettings read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(file.errorString().toStdString());
    const Json json = Json::parse(content.constBegin(), content.constEnd());
    if (!json.is_object())
        throw std::runtime_error("the settings are not a JSON object");
    return AppSettings::fromJson(json);
}

// The settings may hold device passwords: only the owner reads the file.
bool write(const QString &path, const AppSettings &settings)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QByteArray::fromStdString(settings.toJson().dump(4)));
    return file.commit();
}

} // namespace

AppSettings readOrCreate(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        console::writeLine(QStringLiteral("No settings found. Loading default settings"));
        AppSettings defaults = AppSettings::defaults();
        if (write(path, defaults))
            console::writeLine(QStringLiteral("Default settings saved"));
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
