#include "base/memory/map_region.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

namespace vuldo {
namespace {

// The base tests replace the allocation functions with their probe, so these call the regions themselves.

std::size_t PageBytes() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

bool Resident(const void* at) {
  const std::size_t page = PageBytes();
  auto* const first = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(at) / page * page);
  unsigned char mark = 0;
  EXPECT_EQ(mincore(first, page, &mark), 0);
  return (mark & 1u) != 0;
}

TEST(MapRegion, TakesTheBlocksOfItsOpenScopeAndAFreedOneServesTheNextOfItsSize) {
  MapRegion region;
  ASSERT_TRUE(region.Taken());
  EXPECT_EQ(MapRegion::Allocate(100), nullptr);
  EXPECT_FALSE(MapRegion::Open());

  const MapRegion::Scope scope(region);
  EXPECT_TRUE(MapRegion::Open());
  bool open_elsewhere = true;
  std::thread([&] { open_elsewhere = MapRegion::Open(); }).join();
  EXPECT_FALSE(open_elsewhere);

  // Sizes about each class's edges, up to the largest block.
  const std::vector<std::size_t> sizes{0, 1, 15, 16, 17, 100, 1008, 1009, 5000, MapRegion::Largest};
  std::vector<unsigned char*> blocks;
  for (const std::size_t size : sizes) {
    auto* const block = static_cast<unsigned char*>(MapRegion::Allocate(size));
    ASSERT_NE(block, nullptr) << size;
    EXPECT_TRUE(MapRegion::Holds(block));
    EXPECT_TRUE(MapRegion::Holds(block + size));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
    std::memset(block, static_cast<int>(blocks.size() + 1), size);
    blocks.push_back(block);
  }
  for (std::size_t i = 0; i < sizes.size(); ++i)
    for (std::size_t at = 0; at < sizes[i]; ++at) ASSERT_EQ(blocks[i][at], i + 1) << sizes[i] << " at " << at;
  EXPECT_EQ(MapRegion::Allocate(MapRegion::Largest + 1), nullptr);

  MapRegion::Free(blocks[5]);
  EXPECT_EQ(MapRegion::Allocate(sizes[5] - 2), blocks[5]);
  for (unsigned char* block : blocks) MapRegion::Free(block);

  int on_the_stack = 0;
  EXPECT_FALSE(MapRegion::Holds(&on_the_stack));
  const std::vector<int> in_the_heap(4);
  EXPECT_FALSE(MapRegion::Holds(in_the_heap.data()));
}

TEST(MapRegion, NoBlockLiesInAClosedRegionOrOutsideAndAnInnerScopeGivesBackTheOuter) {
  MapRegion outer;
  MapRegion inner;
  ASSERT_TRUE(outer.Taken());
  ASSERT_TRUE(inner.Taken());
  const MapRegion::Scope outer_scope(outer);
  void* const in_outer = MapRegion::Allocate(64);
  {
    const MapRegion::Scope inner_scope(inner);
    void* const in_inner = MapRegion::Allocate(64);
    // The two regions lie apart.
    EXPECT_GE(std::abs(static_cast<char*>(in_inner) - static_cast<char*>(in_outer)), 1 << 20);
    MapRegion::Free(in_inner);
    inner.Close();
    EXPECT_FALSE(inner.Taken());
    EXPECT_EQ(MapRegion::Allocate(64), nullptr);
  }
  {
    // What a cache keeps lies in the thread's pool, inside a scope too.
    const MapRegion::Outside outside;
    EXPECT_FALSE(MapRegion::Open());
    EXPECT_EQ(MapRegion::Allocate(64), nullptr);
  }
  EXPECT_TRUE(MapRegion::Open());
  void* const again = MapRegion::Allocate(64);
  EXPECT_LT(std::abs(static_cast<char*>(again) - static_cast<char*>(in_outer)), 1 << 20);
  MapRegion::Free(in_outer);
  MapRegion::Free(again);
}

TEST(MapRegion, AClosedRegionGivesBackThePagesOfNoBlockAndGoesWithItsLastBlock) {
  MapRegion::ReturnFreePages();
  const std::size_t in_use = MapRegion::InUse();
  const std::size_t page = PageBytes();
  std::vector<unsigned char*> blocks;
  std::size_t kept_while_open = 0;
  {
    MapRegion region;
    ASSERT_TRUE(region.Taken());
    const MapRegion::Scope scope(region);
    // Some forty pages of blocks of 1,000 bytes, each written.
    for (std::size_t i = 0; i < 40 * page / 1000; ++i) {
      blocks.push_back(static_cast<unsigned char*>(MapRegion::Allocate(1000)));
      ASSERT_NE(blocks.back(), nullptr);
      std::memset(blocks.back(), 9, 1000);
    }
    kept_while_open = MapRegion::Kept();
    // Freed while open, a block waits for the next of its size: its page stays.
    MapRegion::Free(blocks[0]);
    MapRegion::ReturnFreePages();
    EXPECT_TRUE(Resident(blocks[0] + 1000 - 1));
    EXPECT_EQ(MapRegion::Allocate(1000), blocks[0]);
  }
  EXPECT_EQ(MapRegion::InUse(), in_use + 1);

  // Only the first and the last block stay; the pages between them hold none.
  for (std::size_t i = 1; i + 1 < blocks.size(); ++i) MapRegion::Free(blocks[i]);
  MapRegion::ReturnFreePages();
  EXPECT_LT(MapRegion::Kept(), kept_while_open - 30 * page);
  EXPECT_FALSE(Resident(blocks[blocks.size() / 2]));
  EXPECT_TRUE(Resident(blocks.front()));
  EXPECT_EQ(blocks.front()[999], 9);
  EXPECT_EQ(blocks.back()[0], 9);

  // Its last block goes on another thread; the region is then free for the next map.
  std::thread([&] {
    MapRegion::Free(blocks.front());
    MapRegion::Free(blocks.back());
  }).join();
  EXPECT_EQ(MapRegion::InUse(), in_use + 1);
  MapRegion::ReturnFreePages();
  EXPECT_EQ(MapRegion::InUse(), in_use);
  EXPECT_FALSE(Resident(blocks.front()));
}

}  // namespace
}  // namespace vuldo
