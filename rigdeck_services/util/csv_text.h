#pragma once

#include <QString>
#include <QStringList>

// CSV as RFC 4180 writes it, for every CSV file the program writes: a field that holds a comma,
// a double quote, a carriage return or a line feed is enclosed in double quotes, its quotes
// doubled; any other field stands as it is. Device text is data: whatever it holds, a field stays
// one field and a record one record.
namespace csv_text {

QString field(const QString &text);
// The fields of one record, joined by commas (without a line end).
QString record(const QStringList &fields);

} // namespace csv_text
