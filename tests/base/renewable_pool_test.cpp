#include "base/memory/renewable_pool.h"

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace vuldo {
namespace {

TEST(RenewablePool, RenewedRecordsKeepTheirContentsAndTheRoomOfThoseGoneGoesBack) {
  RenewablePool pool;
  std::pmr::set<std::uint64_t> records(&pool);
  for (std::uint64_t i = 0; i < 20000; ++i) records.insert(i);
  const std::size_t busiest = pool.Taken();
  ASSERT_GT(busiest, 20000u * 32u);
  // Full, it has no room to give back.
  EXPECT_FALSE(pool.Roomy());

  // Most of them go; the pool keeps their room until it is renewed.
  std::erase_if(records, [](std::uint64_t i) { return i % 10 != 0; });
  EXPECT_EQ(pool.Taken(), busiest);
  EXPECT_TRUE(pool.Roomy());
  const std::vector<std::uint64_t> kept(records.begin(), records.end());

  pool.Renew([&] { records = std::pmr::set<std::uint64_t>(records.begin(), records.end(), &pool); });
  EXPECT_EQ(std::vector<std::uint64_t>(records.begin(), records.end()), kept);
  EXPECT_LT(pool.Taken(), busiest / 4);
  EXPECT_FALSE(pool.Roomy());

  // Records made after it come from the fresh pool, and a renewal again keeps what they hold.
  for (std::uint64_t i = 0; i < 20000; ++i) records.insert(1'000'000 + i);
  EXPECT_FALSE(pool.Roomy());
  std::erase_if(records, [](std::uint64_t i) { return i >= 1'000'000; });
  EXPECT_TRUE(pool.Roomy());
  pool.Renew([&] { records = std::pmr::set<std::uint64_t>(records.begin(), records.end(), &pool); });
  EXPECT_EQ(std::vector<std::uint64_t>(records.begin(), records.end()), kept);
  EXPECT_LT(pool.Taken(), busiest / 4);
}

TEST(RenewablePool, ABlockNotCopiedKeepsTheOldPoolUntilItIsFreed) {
  RenewablePool pool;
  std::pmr::set<int> copied(&pool);
  auto left = std::make_unique<std::pmr::set<int>>(&pool);
  for (int i = 0; i < 5000; ++i) {
    copied.insert(i);
    left->insert(i);
  }
  const std::size_t held = pool.Held();
  pool.Renew([&] { copied = std::pmr::set<int>(copied.begin(), copied.end(), &pool); });
  // The old pool still holds the set left behind, and a second renewal waits for it.
  EXPECT_EQ(pool.Held(), held);
  EXPECT_FALSE(pool.Roomy());
  pool.Renew([] { FAIL() << "renewed while the last pool is held"; });
  left->insert(-1);
  left.reset();
  EXPECT_EQ(pool.Held(), held / 2);
  EXPECT_EQ(copied.size(), 5000u);
}

}  // namespace
}  // namespace vuldo
