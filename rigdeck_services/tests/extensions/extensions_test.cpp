/*
 * Checks three groups of free helpers against literal results: durations as user text, insertion
 * into a sorted list by a comparator, and capitalising. The tests share no state, so they can run
 * in any order.
 */
#include "extensions/duration_extensions.h"
#include "extensions/list_extensions.h"
#include "extensions/string_extension.h"

#include <QList>
#include <gmock/gmock.h>

using namespace std::chrono;
using testing::ElementsAre;

TEST(DurationExtensions, ToUserString)
{
    // Fractions of a second are dropped, so 4 s 999 ms shows as 04. For -25h the hours become -25
    // + 48 = 23 and the negative day is left out. The largest value leaves 14454 s after its whole
    // days, which is 4:00:54.
    const std::vector<std::pair<microseconds, QString>> cases = {
        {59s, "0:00:59"},
        {25h, "1 days, 1:00:00"},
        {24h + 2h + 3min + 4s + 999ms, "1 days, 2:03:04"},
        {72h + 4h + 5min + 6s, "3 days, 4:05:06"},
        {23h + 59min + 59s, "23:59:59"},
        {0s, "0:00:00"},
        {-1s, "0:00:59"}, // negative remainders brought into range, no days part
        {-25h, "23:00:00"},
        {microseconds::max(), "106751991 days, 4:00:54"},
    };
    for (const auto &[duration, text] : cases)
        EXPECT_EQ(toUserString(duration), text) << text.toStdString();
}

namespace {
struct Tagged {
    int key;
    char tag;
};
// Negative, zero or positive tells the order; the subtraction suits only small keys that cannot
// overflow.
int byKey(const Tagged &a, const Tagged &b)
{
    return a.key - b.key;
}
std::vector<int> keys(const QList<Tagged> &list)
{
    std::vector<int> out;
    for (const auto &t : list)
        out.push_back(t.key);
    return out;
}
} // namespace

TEST(ListExtensions, SortingInsertionKeepsOrderAndPutsEqualsBeforeTheMetElement)
{
    QList<Tagged> list;
    sortingInsertion(list, Tagged{4, 'a'}, byKey);
    EXPECT_THAT(keys(list), ElementsAre(4));

    list = {{1, 'a'}, {3, 'a'}};
    sortingInsertion(list, Tagged{2, 'b'}, byKey);
    EXPECT_THAT(keys(list), ElementsAre(1, 2, 3));

    list = {{1, 'a'}, {3, 'a'}, {5, 'a'}};
    sortingInsertion(list, Tagged{3, 'b'}, byKey);
    EXPECT_THAT(keys(list), ElementsAre(1, 3, 3, 5));
    // Both 3s look alike by key, so the tag shows that the new element went in front.
    EXPECT_EQ(list[1].tag, 'b');

    sortingInsertion(list, Tagged{0, 'b'}, byKey);
    sortingInsertion(list, Tagged{9, 'b'}, byKey);
    EXPECT_THAT(keys(list), ElementsAre(0, 1, 3, 3, 5, 9));
}

TEST(ListExtensions, SortingInsertionBuildsASortedList)
{
    std::vector<int> list;
    for (int v : {5, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9})
        sortingInsertion(list, v, [](int a, int b) { return a - b; });
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    // Repeated values must all stay: 5 occurs four times and 9 three times among the 15.
    EXPECT_EQ(list.size(), 15u);
}

TEST(StringExtension, Capitalize)
{
    EXPECT_EQ(capitalize("reboot"), "Reboot");
    // Only the first letter changes; the rest is not lowered.
    EXPECT_EQ(capitalize("iD"), "ID");
    EXPECT_EQ(capitalize("x"), "X");
    EXPECT_EQ(capitalize("élan"), "Élan");
    EXPECT_EQ(capitalize(""), "");
}
