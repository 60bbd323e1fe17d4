/*
 * Pins down the accounting of a cache that is bounded by bytes and drops its least recently used
 * entries. The caller states the size of each value, so the tests use sizes unrelated to the
 * strings they store. The callback collects values, not keys, in the order they leave, and a
 * snapshot compares budget, bytes in use and entry count in that order.
 */
#include "content/service/byte_budget_cache.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Cache = VuldoByteBudgetLruCache<std::string, std::string>;

// 60 + 40 fills the budget exactly without an eviction. One more byte drops "a", the oldest, and
// leaves 40 + 1 = 41.
TEST(ByteBudgetCache, EvictsTheLeastRecentlyUsedToMakeRoom) {
  std::vector<std::string> evicted;
  Cache cache(100, [&](const std::string& value) { evicted.push_back(value); });
  EXPECT_TRUE(cache.Set("a", "A", 60));
  EXPECT_TRUE(cache.Set("b", "B", 40));
  EXPECT_EQ(cache.Snapshot(), (VuldoCacheSnapshot{100, 100, 2}));
  EXPECT_TRUE(cache.Set("c", "C", 1));
  EXPECT_EQ(evicted, std::vector<std::string>{"A"});
  EXPECT_EQ(cache.Snapshot(), (VuldoCacheSnapshot{100, 41, 2}));
}

TEST(ByteBudgetCache, AHitProtectsAnEntryFromEviction) {
  Cache cache(100);
  cache.Set("a", "A", 60);
  cache.Set("b", "B", 40);
  // The hit makes "a" the most recent, so "b" goes instead and 60 + 1 = 61 bytes remain.
  EXPECT_EQ(cache.TryGet("a"), "A");
  cache.Set("c", "C", 1);
  EXPECT_EQ(cache.TryGet("b"), std::nullopt);
  EXPECT_EQ(cache.Snapshot(), (VuldoCacheSnapshot{100, 61, 2}));
}

TEST(ByteBudgetCache, AnItemOfTheWholeBudgetFitsAndALargerOneIsRefused) {
  std::vector<std::string> evicted;
  Cache cache(100, [&](const std::string& value) { evicted.push_back(value); });
  cache.Set("zero", "Z", 0);
  cache.Set("a", "A", 30);
  EXPECT_TRUE(cache.Set("full", "F", 100));
  // Eviction runs from the oldest end until there is room. "Z" goes first although it frees
  // nothing, then "A" frees the 30 bytes that are needed.
  EXPECT_EQ(evicted, (std::vector<std::string>{"Z", "A"}));
  evicted.clear();

  // An oversized value for a new key is refused before anything is evicted.
  EXPECT_FALSE(cache.Set("other", "O", 101));
  EXPECT_TRUE(evicted.empty());
  EXPECT_EQ(cache.Snapshot(), (VuldoCacheSnapshot{100, 100, 1}));
  // For a key already held, the refusal still removes the old value and reports it, so no stale
  // "F" can be read afterwards.
  EXPECT_FALSE(cache.Set("full", "G", 101));
  EXPECT_EQ(evicted, std::vector<std::string>{"F"});
  EXPECT_EQ(cache.Snapshot(), (VuldoCacheSnapshot{100, 0, 0}));
}

TEST(ByteBudgetCache, ReplacingAKeyReportsTheOldValueAndZeroSizesNeverEvict) {
  std::vector<std::string> evicted;
  Cache cache(10, [&](const std::string& value) { evicted.push_back(value); });
  cache.Set("a", "A", 10);
  // The old value is reported even though the new one is equal, and its 10 bytes are given back
  // before the 4 are counted.
  cache.Set("a", "A", 4);
  EXPECT_EQ(evicted, std::vector<std::string>{"A"});
  EXPECT_TRUE(cache.Set("z", "Z", 0));
  EXPECT_EQ(cache.Snapshot(), (VuldoCacheSnapshot{10, 4, 2}));
  EXPECT_EQ(evicted.size(), 1u);
}

TEST(ByteBudgetCache, ClearReportsFromMostToLeastRecent) {
  std::vector<std::string> evicted;
  Cache cache(10, [&](const std::string& value) { evicted.push_back(value); });
  cache.Clear();
  EXPECT_TRUE(evicted.empty());
  cache.Set("a", "A", 1);
  cache.Set("b", "B", 1);
  cache.Set("c", "C", 1);
  // The hit moves "a" ahead of "c" and "b", which gives the order A, C, B.
  cache.TryGet("a");
  cache.Clear();
  EXPECT_EQ(evicted, (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_EQ(cache.Snapshot(), (VuldoCacheSnapshot{10, 0, 0}));
}

TEST(ByteBudgetCache, RefusesBadBudgetsAndSizes) {
  for (const std::int64_t budget : {0, -1}) {
    EXPECT_VULDO_ERROR(Cache(budget), ErrorKind::ArgumentOutOfRange, "Cache byte budget must be positive.");
  }
  Cache cache(10);
  // A negative size throws, unlike an oversized one, which returns false; neither adds an entry.
  EXPECT_VULDO_ERROR(cache.Set("a", "A", -1), ErrorKind::ArgumentOutOfRange,
                     "Cached content size must not be negative.");
  EXPECT_EQ(cache.Snapshot(), (VuldoCacheSnapshot{10, 0, 0}));
}

}  // namespace
}  // namespace vuldo
