#include "screens/miners_list_screen/controllers/miner_list_export.h"

#include "extensions/enum_translations.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"

#include <QRegularExpression>

namespace miner_list_export {

QString cell(QString text)
{
    text.remove(QLatin1Char(','));
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\z)"));
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()) && !number.match(text).hasMatch())
        text.prepend(QLatin1Char('\''));
    if (text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\r')) ||
        text.contains(QLatin1Char('\n')))
        text = QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return text;
}

QString content(const ColumnList &columns, const MinerRows::Rows &rows)
{
    std::vector<MinerFieldEnum> fields;
    QStringList header;
    for (const ColumnConfigurationItem &item : columns) {
        if (!item.isVisible)
            continue;
        fields.push_back(item.column);
        header.append(cell(trMinerFieldShort(item.column)));
    }
    QStringList lines{header.join(QLatin1Char(','))};
    for (const auto &row : rows) {
        QStringList cells;
        for (const MinerFieldEnum field : fields)
            cells.append(cell(row->miner()->getCsvDisplayValue(field)));
        lines.append(cells.join(QLatin1Char(',')));
    }
    // A list without rows still ends its header line.
    return rows.empty() ? lines.first() + QLatin1Char('\n') : lines.join(QLatin1Char('\n'));
}

QString fileName(const QString &groupName, const QDateTime &now)
{
    return groupName + QLatin1Char('-') + now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) +
           QStringLiteral(".csv");
}

} // namespace miner_list_export
