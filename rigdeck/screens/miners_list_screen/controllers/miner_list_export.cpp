#include "screens/miners_list_screen/controllers/miner_list_export.h"

#include "app_extensions/enum_translations.h"
#include "app_extensions/miner_texts.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "util/csv_text.h"

#include <QRegularExpression>
#include <algorithm>

namespace miner_list_export {

QString cell(QString text)
{
    text.remove(QLatin1Char(','));
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\z)"));
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // Dashes alone (the text of a missing value) compute nothing.
    const bool dashes = std::ranges::all_of(text, [](QChar c) { return c == QLatin1Char('-'); });
    if (!text.isEmpty() && formulaStarts.contains(text.front()) && !dashes && !number.match(text).hasMatch())
        text.prepend(QLatin1Char('\''));
    return csv_text::field(text);
}

QString fieldText(const Miner &miner, MinerFieldEnum field)
{
    // The lock state's value is the unlocked flag: "true" under the title "Lock" would read as
    // locked, so the cell says what the list says.
    if (field == MinerFieldEnum::lockState)
        return miner_texts::fieldText(miner, field);
    return miner.getCsvDisplayValue(field);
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
            cells.append(cell(fieldText(*row, field)));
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
