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

// "line:text:reason" of each unreadable word.
QStringList unreadableTexts(const address_text::Reading &reading)
{
    QStringList texts;
    for (const auto &piece : reading.unreadable)
        texts << QStringLiteral("%1:%2:%3").arg(piece.line).arg(piece.text, piece.reason);
    return texts;
}

struct Case {
    const char *text;
    QStringList ranges;
    QStringList unreadable;
};

void expectReadings(const Case &c, const address_text::Reading &reading)
{
    EXPECT_EQ(rangeTexts(reading), c.ranges) << c.text;
    EXPECT_EQ(unreadableTexts(reading), c.unreadable) << c.text;
    EXPECT_EQ(reading.unreadableCount, c.unreadable.size()) << c.text;
}

} // namespace

// Whatever looks like an address is read as the range it is or named as unreadable; never is a
// part of it taken for the whole, nor are the ends of a range written apart read alone.
TEST(AddressText, ReadsEveryRangeAndNamesWhatLooksLikeAnAddressButIsNone)
{
    const Case cases[] = {
        {"10.0.0.1-254\n192.168.1-2.1-254\nthe rack by the door", {"10.0.0.1-254", "192.168.1.1-2.254"}, {}},
        // Network masks are no notation of ours, whatever their width.
        {"127.142.6.0/24", {}, {"1:127.142.6.0/24:validation.farm.unknown_notation"}},
        {"scan 1.2.3.4/33 now", {}, {"1:1.2.3.4/33:validation.farm.unknown_notation"}},
        {"10.0.0.1:80:90 10.0.0.1-5-7",
         {},
         {"1:10.0.0.1:80:90:validation.farm.unknown_notation",
          "1:10.0.0.1-5-7:validation.farm.unknown_notation"}},
        // Ranges written in a known notation that are not valid say why; a port 0 reaches nothing.
        {"10.0.0.9-1\n10.0.0.300\n10.0.0.1:70000\n10.0.0.1-10.0.0.9:80\n127.0.0.1:0\n10.0.0.1:0-5",
         {},
         {"1:10.0.0.9-1:validation.farm.ip_range_reverse", "2:10.0.0.300:validation.farm.invalid_ip",
          "3:10.0.0.1:70000:validation.farm.invalid_port",
          "4:10.0.0.1-10.0.0.9:80:validation.farm.ip_range_mixed_type",
          "5:127.0.0.1:0:validation.farm.invalid_port", "6:10.0.0.1:0-5:validation.farm.invalid_port"}},
        // A number running on past an address is no address, not a shorter one; nor is an
        // address with letters, another notation or a separator on it.
        {"10.0.0.1234 1.10.0.0.1",
         {},
         {"1:10.0.0.1234:validation.farm.invalid_ip", "1:1.10.0.0.1:validation.farm.unknown_notation"}},
        {"127.0.0.1abc a127.0.0.1 127.0.0.1e3 127.0.0.1- [::ffff:127.0.0.1]:80 http://10.0.0.7/status",
         {},
         {"1:127.0.0.1abc:validation.farm.unknown_notation", "1:a127.0.0.1:validation.farm.unknown_notation",
          "1:127.0.0.1e3:validation.farm.unknown_notation", "1:127.0.0.1-:validation.farm.unknown_notation",
          "1:[::ffff:127.0.0.1]:80:validation.farm.unknown_notation",
          "1:http://10.0.0.7/status:validation.farm.unknown_notation"}},
        // The ends of a range joined otherwise than by "-" or "~" in one word.
        {"10.0.0.1–10.0.0.5\n10.0.0.1..10.0.0.5\n10.0.0.1 - 10.0.0.5\n10.0.0.1 to 10.0.0.5\n"
         "10.0.0.1 – 5 10.0.1.1 -5 10.0.2.1- 9 10.0.3.1 ~ 1.9 10.0.4.1 .. 10.0.4.9",
         {},
         {"1:10.0.0.1–10.0.0.5:validation.farm.unknown_notation",
          "2:10.0.0.1..10.0.0.5:validation.farm.unknown_notation",
          "3:10.0.0.1 - 10.0.0.5:validation.farm.range_with_spaces",
          "4:10.0.0.1 to 10.0.0.5:validation.farm.range_with_spaces",
          "5:10.0.0.1 – 5:validation.farm.range_with_spaces",
          "5:10.0.1.1 -5:validation.farm.range_with_spaces",
          "5:10.0.2.1- 9:validation.farm.range_with_spaces",
          "5:10.0.3.1 ~ 1.9:validation.farm.range_with_spaces",
          "5:10.0.4.1 .. 10.0.4.9:validation.farm.range_with_spaces"}},
        // Dates, times, versions, words and the punctuation of prose around a range are passed
        // over; a dash before a word joins nothing.
        {"2024-05-01 12:30:45 v1.2.3 (10.0.0.7), 10.0.0.8.\nhall 10.0.0.1-254 - main",
         {"10.0.0.7", "10.0.0.8", "10.0.0.1-254"},
         {}},
        {"ok 10.0.0.1~10.0.0.9\n\nbad 10.0.1.0/24\nok 10.0.0.1:4028-4030",
         {"10.0.0.1-9", "10.0.0.1:4028-4030"},
         {"3:10.0.1.0/24:validation.farm.unknown_notation"}},
    };
    for (const Case &c : cases)
        expectReadings(c, address_text::read(QString::fromUtf8(c.text)));
}

// The command line's words are each a range: there is no prose around them to pass over.
TEST(AddressText, EveryWordOfTheCommandLineIsARangeOrNamed)
{
    const Case cases[] = {
        {"10.0.0.1-5 10.0.1.1~10.0.1.9,10.0.2.1-3.5 10.0.1-3.1-254",
         {"10.0.0.1-5", "10.0.1.1-9", "10.0.2.1-3.5", "10.0.1.1-3.254"},
         {}},
        {"not-an-address 10.0.0.1", {"10.0.0.1"}, {"0:not-an-address:validation.farm.unknown_notation"}},
        {"(10.0.0.1) 10.0.0.8. 127.0.0.1:0",
         {},
         {"0:(10.0.0.1):validation.farm.unknown_notation", "0:10.0.0.8.:validation.farm.unknown_notation",
          "0:127.0.0.1:0:validation.farm.invalid_port"}},
        {"10.0.0.1 - 10.0.0.5 10.0.1.1 to 9",
         {},
         {"0:10.0.0.1 - 10.0.0.5:validation.farm.range_with_spaces",
          "0:10.0.1.1 to 9:validation.farm.range_with_spaces"}},
    };
    for (const Case &c : cases)
        expectReadings(c, address_text::readWords(QString::fromUtf8(c.text)));
}

TEST(AddressText, AnAddressIsOneWordOfOneAddress)
{
    EXPECT_EQ(address_text::readAddress(QStringLiteral("10.0.0.1:4028")),
              DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.1:4028")));
    for (const char *word :
         {"10.0.0.1-2", "10.0.0.1:", "10.0.0.1:x", "10.0.0.1:80:90", " 10.0.0.1", "10.0.0.1:0"})
        EXPECT_FALSE(address_text::readAddress(QString::fromLatin1(word))) << word;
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
