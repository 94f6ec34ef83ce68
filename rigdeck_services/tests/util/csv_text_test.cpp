/*
 * Checks how text is written as CSV: a field is quoted only if it holds a comma, a quote or a line
 * break, and a record joins its fields with commas.
 */
#include "util/csv_text.h"

#include <gtest/gtest.h>

namespace {

TEST(CsvTextTest, QuotesAFieldThatHoldsACommaAQuoteOrALineBreakAndNothingElse)
{
    // Pairs of input and expected output. A quote inside a quoted field is doubled, so say "hi"
    // gains two outer quotes and two inner ones.
    const std::pair<QString, QString> fields[] = {
        {QStringLiteral("S19 Pro"), QStringLiteral("S19 Pro")},
        {QString(), QString()},
        {QStringLiteral("a,b"), QStringLiteral("\"a,b\"")},
        {QStringLiteral("say \"hi\""), QStringLiteral("\"say \"\"hi\"\"\"")},
        {QStringLiteral("two\nlines"), QStringLiteral("\"two\nlines\"")},
        {QStringLiteral("back\rover"), QStringLiteral("\"back\rover\"")},
        {QStringLiteral("\x1b]0;title\x07"), QStringLiteral("\x1b]0;title\x07")},
        {QStringLiteral("'=1+2"), QStringLiteral("'=1+2")},
    };
    for (const auto &[text, written] : fields)
        EXPECT_EQ(csv_text::field(text), written) << text.toStdString();
    // The empty last field still gets its comma, so the record ends in one.
    EXPECT_EQ(csv_text::record({QStringLiteral("10.0.0.1"), QStringLiteral("S19\r\nforged"), QString()}),
              QStringLiteral("10.0.0.1,\"S19\r\nforged\","));
}

} // namespace
