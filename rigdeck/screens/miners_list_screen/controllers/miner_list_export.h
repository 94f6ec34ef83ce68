#pragma once

#include "app_dto/ui_dialog_constants/device_columns_configuration.h"
#include "models/miner/miner_field_enum.h"
#include "screens/miners_list_screen/controllers/miner_rows.h"

#include <QDateTime>
#include <QString>

class Miner;

// The CSV file of the device list: the visible columns of a column list as the header (their
// short titles), then one line per row, separated by "\n" without a break after the last line.
// Commas are removed from every cell. A cell is device text, so one that a spreadsheet would
// read as a formula (beginning with =, +, -, @, a tab or a carriage return, and neither a plain
// number nor dashes alone) starts with an apostrophe, and the cell is written as csv_text
// writes a field (quoted where it holds a quote or a line break). A missing value is written "--", as the list shows it.
namespace miner_list_export {

QString content(const ColumnList &columns, const MinerRows::Rows &rows);
// The text of one field of a device in the file: its CSV text, but the lock state as the list
// reads it ("Locked", "Unlocked").
QString fieldText(const Miner &miner, MinerFieldEnum field);
// The cell as written to the file.
QString cell(QString text);
// "<group>-YYYY-MM-DD_hh-mm-ss.csv" in the given local time.
QString fileName(const QString &groupName, const QDateTime &now);

} // namespace miner_list_export
