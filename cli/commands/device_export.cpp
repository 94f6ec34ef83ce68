#include "commands/device_export.h"

#include "models/miner/miner_fields.h"
#include "util/csv_text.h"
#include "util/parallel_chunks.h"

#include <QStringList>
#include <utility>

namespace device_export {

namespace {

// Devices whose texts one thread makes in one go, and runs made side by side before their text
// goes out: a window holds some 2,000 devices' text (about 2 MiB), whatever the export's size.
constexpr std::size_t runSize = 256;
constexpr std::size_t windowRuns = 8;

// How a format writes one device, and what stands around and between the devices.
struct Layout {
    QByteArray (*record)(const MinerFields &miner);
    QByteArray opening;
    QByteArray separator;
    QByteArray closing;
    QByteArray whenEmpty;
};

QString csvHeader()
{
    QStringList header;
    for (const auto &[field, name] : EnumNames<MinerFieldEnum>::table)
        header << QString::fromLatin1(name);
    return csv_text::record(header);
}

QByteArray csvLine(const MinerFields &miner)
{
    QStringList cells;
    for (const auto &[field, name] : EnumNames<MinerFieldEnum>::table)
        cells << miner.getCsvDisplayValue(field);
    return csv_text::record(cells).toUtf8();
}

QByteArray compactJson(const MinerFields &miner)
{
    return QByteArray::fromStdString(miner.toJson(ExportSecrets::redacted).dump());
}

// The device as the indented array shows it: one level in. A JSON text holds no raw line
// feed inside its strings, so every line feed starts a line of the device.
QByteArray indentedJson(const MinerFields &miner)
{
    return "    " +
           QByteArray::fromStdString(miner.toJson(ExportSecrets::redacted).dump(4)).replace("\n", "\n    ");
}

// The same text as the JSON array of all devices dumped at once, or the CSV lines joined.
Layout layoutOf(const QString &format)
{
    if (format == QLatin1String("csv")) {
        const QByteArray header = csvHeader().toUtf8();
        return {&csvLine, header + '\n', "\n", {}, header};
    }
    if (format == QLatin1String("pretty-json"))
        return {&indentedJson, "[\n", ",\n", "\n]", "[]"};
    return {&compactJson, "[", ",", "]", "[]"};
}

} // namespace

// The records are only read, and by the time a window goes out every thread has done with them.
void write(const std::vector<const MinerFields *> &miners, const QString &format, const Sink &sink)
{
    const Layout layout = layoutOf(format);
    if (miners.empty()) {
        sink(layout.whenEmpty);
        return;
    }
    const std::size_t runCount = (miners.size() + runSize - 1) / runSize;
    sink(layout.opening);
    for (std::size_t firstRun = 0; firstRun < runCount; firstRun += windowRuns) {
        std::vector<QByteArray> runs(std::min(windowRuns, runCount - firstRun));
        runInParallel(static_cast<int>(runs.size()), [&](int index) {
            const std::size_t start = (firstRun + index) * runSize;
            const std::size_t end = std::min(miners.size(), start + runSize);
            QByteArray &text = runs[index];
            for (std::size_t i = start; i < end; ++i) {
                if (i > start)
                    text += layout.separator;
                text += layout.record(*miners[i]);
            }
        });
        for (std::size_t index = 0; index < runs.size(); ++index) {
            if (firstRun + index > 0)
                sink(layout.separator);
            sink(std::exchange(runs[index], {}));
        }
    }
    sink(layout.closing);
}

} // namespace device_export
