#include "support/ui_recent_cache.h"

#include <gtest/gtest.h>
#include <string>

TEST(UiRecentCache, KeepsWhatIsInUseThroughTurnoversAndDropsTheRest)
{
    UiRecentCache<std::string, int> cache(2);
    int made = 0;
    const auto get = [&](const std::string &key) { return cache.get(key, [&] { return ++made; }); };

    EXPECT_EQ(get("shown"), 1);
    EXPECT_EQ(get("scrolled past"), 2);
    // Each round uses "shown" again and makes a new entry: "shown" is never made again, while
    // an entry unused for a whole generation is.
    for (int round = 0; round < 5; ++round) {
        EXPECT_EQ(get("shown"), 1);
        get("new " + std::to_string(round));
    }
    EXPECT_EQ(get("shown"), 1);
    const int before = made;
    EXPECT_EQ(get("scrolled past"), before + 1);
}
