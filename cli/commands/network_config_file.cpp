/*
 * Splits CSV text into lines and turns them into change records, so that one bad line costs its
 * own record and not the rest.
 */
#include "commands/network_config_file.h"

#include "exceptions/app_exception.h"

namespace network_config_file {

QStringList splitLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

std::vector<MinerNetworkConfigChange> readRecords(const QStringList &lines,
                                                  const std::function<void(const QString &)> &report)
{
    std::vector<MinerNetworkConfigChange> records;
    // Index 0 is the header. The index also goes to the parser, so the first data line is number
    // 1, and skipped empty lines still count.
    for (int index = 1; index < lines.size(); ++index) {
        if (lines[index].isEmpty())
            continue;
        try {
            records.push_back(MinerNetworkConfigChange::fromCsvFileLine(lines[index], index));
        } catch (...) {
            report(exceptionText(std::current_exception()));
        }
    }
    return records;
}

} // namespace network_config_file
