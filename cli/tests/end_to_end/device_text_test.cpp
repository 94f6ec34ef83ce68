// Device text is data: a model that holds line breaks, quotes or escape sequences stays one field
// of one record in the command line's CSV export.

#include "cli_process.h"
#include "emulator_process.h"
#include "loopback_block.h"
#include "util/json/json.h"

#include <gtest/gtest.h>

namespace {

// The records of a CSV text as RFC 4180 reads them.
std::vector<QStringList> csvRecords(const QString &text)
{
    // There is one open record from the start, so even an empty text gives one record with one
    // empty field.
    std::vector<QStringList> records(1);
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one: "a""b" reads as a"b. Skipping the
            // second keeps it from closing the field. Commas and line breaks in here are ordinary
            // text.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                field += text[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            // Stores the field and empties it for the next one in a single step.
            records.back() << std::exchange(field, {});
        } else if (c == QLatin1Char('\n')) {
            records.back() << std::exchange(field, {});
            records.emplace_back();
        } else {
            field += c;
        }
    }
    // The last record has no line break to close it. A text that does end in one would gain an
    // extra record, which is why the caller trims the output first.
    records.back() << field;
    return records;
}

TEST(CliDeviceText, ACsvExportKeepsEveryDeviceOnOneRecordWhateverItsModelHolds)
{
    const testing_support::LoopbackBlock block(201, 1);
    // A line break with a comma, a line break with quotes, and a terminal sequence with a carriage
    // return.
    const QStringList hostile{QStringLiteral("S19\nforged,row"), QStringLiteral("S19\r\n\"quoted\""),
                              QStringLiteral("S19\x1b]0;retitled\x07\rhidden")};
    Json devices = Json::array();
    // Five ordinary devices take addresses 1 to 5 and the three hostile ones 6 to 8, matching the
    // range scanned below.
    devices.push_back({{"family", "bitmain"}, {"count", 5}, {"first", block.address(1).toStdString()}});
    for (int i = 0; i < hostile.size(); ++i)
        devices.push_back({{"family", "bitmain"},
                           {"first", block.address(6 + i).toStdString()},
                           {"model", hostile[i].toStdString()}});
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.startFleet(QByteArray::fromStdString(Json{{"devices", devices}}.dump())))
        << emulator.errorOutput().toStdString();
    CliProcess cli;

    const auto outcome =
        cli.run({QStringLiteral("export"), QStringLiteral("-f"), QStringLiteral("csv"), block.range(1, 8)});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errorOutput.toStdString();
    auto records = csvRecords(outcome.output.trimmed());
    // One header and eight devices. A line break that escaped its quotes would raise the count.
    ASSERT_EQ(records.size(), 9u) << outcome.output.toStdString();
    const qsizetype model = records[0].indexOf(QStringLiteral("model"));
    ASSERT_GE(model, 0);
    // The check below looks for each text as a part of a model, so anything the export adds around
    // it does not matter.
    QStringList models;
    for (const QStringList &record : records) {
        // A comma that split a field would make its record longer than the header.
        ASSERT_EQ(record.size(), records[0].size()) << record.join(QLatin1Char('|')).toStdString();
        models << record[model];
    }
    // The text comes through as the device sent it, less its commas.
    for (const QString &text : hostile)
        EXPECT_FALSE(models.filter(QString(text).remove(QLatin1Char(','))).isEmpty()) << text.toStdString();
}

} // namespace
