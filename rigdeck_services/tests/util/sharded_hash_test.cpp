#include "util/sharded_hash.h"

#include <QHash>
#include <QRandomGenerator>
#include <gtest/gtest.h>

// Many keys, inserted, replaced and removed at random, read as a single table holds them: every
// key is found in the shard it was put in, and the count follows replacements and misses.
TEST(ShardedHash, HoldsWhatOneTableHoldsThroughInsertsReplacementsAndRemovals)
{
    ShardedHash<QString, int> sharded;
    QHash<QString, int> plain;
    QRandomGenerator random(47);
    for (int step = 0; step < 40'000; ++step) {
        const QString key =
            QStringLiteral("client-198.18.%1.%2").arg(random.bounded(40)).arg(random.bounded(256));
        if (random.bounded(4) == 0) {
            ASSERT_EQ(sharded.remove(key), plain.remove(key)) << key.toStdString();
        } else {
            sharded.insert(key, step);
            plain.insert(key, step);
        }
        ASSERT_EQ(sharded.size(), plain.size());
    }
    ASSERT_FALSE(plain.isEmpty());
    for (auto it = plain.cbegin(); it != plain.cend(); ++it) {
        const int *found = std::as_const(sharded).find(it.key());
        ASSERT_TRUE(found) << it.key().toStdString();
        EXPECT_EQ(*found, it.value());
    }
    EXPECT_EQ(sharded.find(QStringLiteral("client-10.0.0.1")), nullptr);

    sharded.clear();
    EXPECT_TRUE(sharded.isEmpty());
    EXPECT_FALSE(sharded.contains(plain.cbegin().key()));
}
