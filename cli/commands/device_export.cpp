#include "commands/device_export.h"

#include "models/miner/miner_fields.h"
#include "util/parallel_chunks.h"

#include <QStringList>

namespace device_export {

namespace {

// Devices whose texts one thread makes in one go; the runs are made side by side.
constexpr std::size_t runSize = 512;

// How a format writes one device, and what stands around and between the devices.
struct Layout {
    QString (*record)(const MinerFields &miner);
    QString opening;
    QString separator;
    QString closing;
    QString whenEmpty;
};

QString csvHeader()
{
    QStringList header;
    for (const auto &[field, name] : EnumNames<MinerFieldEnum>::table)
        header << QString::fromLatin1(name);
    return header.join(QLatin1Char(','));
}

QString csvLine(const MinerFields &miner)
{
    QStringList cells;
    for (const auto &[field, name] : EnumNames<MinerFieldEnum>::table)
        cells << miner.getCsvDisplayValue(field);
    return cells.join(QLatin1Char(','));
}

QString compactJson(const MinerFields &miner)
{
    return QString::fromStdString(miner.toJson(ExportSecrets::redacted).dump());
}

// The device as the indented array shows it: one level in. A JSON text holds no raw line
// feed inside its strings, so every line feed starts a line of the device.
QString indentedJson(const MinerFields &miner)
{
    return QStringLiteral("    ") + QString::fromStdString(miner.toJson(ExportSecrets::redacted).dump(4))
                                        .replace(QLatin1Char('\n'), QStringLiteral("\n    "));
}

// The same text as the JSON array of all devices dumped at once, or the CSV lines joined.
Layout layoutOf(const QString &format)
{
    if (format == QLatin1String("csv")) {
        const QString header = csvHeader();
        return {&csvLine, header + QLatin1Char('\n'), QStringLiteral("\n"), {}, header};
    }
    if (format == QLatin1String("pretty-json"))
        return {&indentedJson, QStringLiteral("[\n"), QStringLiteral(",\n"), QStringLiteral("\n]"),
                QStringLiteral("[]")};
    return {&compactJson, QStringLiteral("["), QStringLiteral(","), QStringLiteral("]"),
            QStringLiteral("[]")};
}

} // namespace

// The records are only read, and by the time this returns every thread has done with them.
QString write(const std::vector<const MinerFields *> &miners, const QString &format)
{
    const Layout layout = layoutOf(format);
    if (miners.empty())
        return layout.whenEmpty;
    QStringList runs((miners.size() + runSize - 1) / runSize);
    runInParallel(static_cast<int>(runs.size()), [&](int run) {
        QStringList texts;
        const std::size_t end = std::min(miners.size(), (run + 1) * runSize);
        for (std::size_t i = run * runSize; i < end; ++i)
            texts << layout.record(*miners[i]);
        runs[run] = texts.join(layout.separator);
    });
    return layout.opening + runs.join(layout.separator) + layout.closing;
}

} // namespace device_export
