#include "commands/device_export.h"

#include "models/miner/miner_fields.h"

#include <QStringList>

namespace device_export {

namespace {

QString csv(const std::vector<const MinerFields *> &miners)
{
    QStringList header;
    for (const auto &[field, name] : EnumNames<MinerFieldEnum>::table)
        header << QString::fromLatin1(name);
    QStringList lines{header.join(QLatin1Char(','))};
    for (const MinerFields *miner : miners) {
        QStringList cells;
        for (const auto &[field, name] : EnumNames<MinerFieldEnum>::table)
            cells << miner->getCsvDisplayValue(field);
        lines << cells.join(QLatin1Char(','));
    }
    return lines.join(QLatin1Char('\n'));
}

QString json(const std::vector<const MinerFields *> &miners, bool pretty)
{
    Json devices = Json::array();
    for (const MinerFields *miner : miners)
        devices.push_back(miner->toJson(ExportSecrets::redacted));
    return QString::fromStdString(pretty ? devices.dump(4) : devices.dump());
}

} // namespace

QString write(const std::vector<const MinerFields *> &miners, const QString &format)
{
    if (format == QLatin1String("csv"))
        return csv(miners);
    return json(miners, format == QLatin1String("pretty-json"));
}

} // namespace device_export
