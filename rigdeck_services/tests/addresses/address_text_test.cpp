#include "address_test_helpers.h"
#include "models/farm/address_text.h"

#include <gtest/gtest.h>

namespace address_tests {

namespace {

QStringList rangeTexts(const address_text::Reading &reading)
{
    QStringList texts;
    for (const auto &range : reading.ranges)
        texts << range.toString();
    return texts;
}

// "line:text:reason" of each unreadable piece.
QStringList unreadableTexts(const address_text::Reading &reading)
{
    QStringList texts;
    for (const auto &piece : reading.unreadable)
        texts << QStringLiteral("%1:%2:%3").arg(piece.line).arg(piece.text, piece.reason);
    return texts;
}

} // namespace

// Whatever looks like an address is read as the range it is or named as unreadable; never is a
// part of it taken for the whole.
TEST(AddressText, ReadsEveryRangeAndNamesWhatLooksLikeAnAddressButIsNone)
{
    struct Case {
        const char *text;
        QStringList ranges;
        QStringList unreadable;
    };
    const Case cases[] = {
        {"10.0.0.1-254\n192.168.1-2.1-254\nthe rack by the door", {"10.0.0.1-254", "192.168.1.1-2.254"}, {}},
        // Network masks are no notation of ours, whatever their width.
        {"127.142.6.0/24", {}, {"1:127.142.6.0/24:validation.farm.unknown_notation"}},
        {"scan 1.2.3.4/33 now", {}, {"1:1.2.3.4/33:validation.farm.unknown_notation"}},
        {"10.0.0.1:80:90 10.0.0.1-5-7",
         {},
         {"1:10.0.0.1:80:90:validation.farm.unknown_notation",
          "1:10.0.0.1-5-7:validation.farm.unknown_notation"}},
        // Ranges written in a known notation that are not valid say why.
        {"10.0.0.9-1\n10.0.0.300\n10.0.0.1:70000\n10.0.0.1-10.0.0.9:80",
         {},
         {"1:10.0.0.9-1:validation.farm.ip_range_reverse", "2:10.0.0.300:validation.farm.invalid_ip",
          "3:10.0.0.1:70000:validation.farm.invalid_port",
          "4:10.0.0.1-10.0.0.9:80:validation.farm.ip_range_mixed_type"}},
        // A number running on past an address is no address, not a shorter one.
        {"10.0.0.1234 1.10.0.0.1",
         {},
         {"1:10.0.0.1234:validation.farm.invalid_ip", "1:1.10.0.0.1:validation.farm.unknown_notation"}},
        // Dates, times, versions and words are passed over; an address ends where its notation does.
        {"2024-05-01 12:30:45 v1.2.3 http://10.0.0.7/status, 10.0.0.8.", {"10.0.0.7", "10.0.0.8"}, {}},
        {"ok 10.0.0.1~10.0.0.9\n\nbad 10.0.1.0/24\nok 10.0.0.1:4028-4030",
         {"10.0.0.1-9", "10.0.0.1:4028-4030"},
         {"3:10.0.1.0/24:validation.farm.unknown_notation"}},
    };
    for (const Case &c : cases) {
        const auto reading = address_text::read(QString::fromLatin1(c.text));
        EXPECT_EQ(rangeTexts(reading), c.ranges) << c.text;
        EXPECT_EQ(unreadableTexts(reading), c.unreadable) << c.text;
        EXPECT_EQ(reading.unreadableCount, c.unreadable.size()) << c.text;
    }
}

TEST(AddressText, KeepsTheFirstUnreadablePiecesAndCountsThemAll)
{
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral("10.0.%1.0/24\n").arg(i % 256);
    text += QStringLiteral("10.0.0.1");
    const auto reading = address_text::read(text);
    EXPECT_EQ(rangeTexts(reading), QStringList{"10.0.0.1"});
    EXPECT_EQ(reading.unreadableCount, 1000);
    ASSERT_EQ(reading.unreadable.size(), address_text::keptUnreadable);
    EXPECT_EQ(reading.unreadable.last().line, int(address_text::keptUnreadable));
}

} // namespace address_tests
