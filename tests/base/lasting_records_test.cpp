#include "base/memory/lasting_records.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

namespace vuldo {
namespace {

// The base tests replace the allocation functions with their probe, so these call the pool itself.

TEST(LastingRecords, BlocksOfEverySizeLieApartInThePoolAndAFreedOneServesTheNextOfItsSize) {
  // Sizes about each class's edges: the steps of 16 bytes, their last, and the first powers of two.
  const std::vector<std::size_t> sizes{0, 1, 15, 16, 17, 100, 992, 1008, 1009, 2032, 2033, 5000, 70000};
  std::vector<unsigned char*> blocks;
  for (const std::size_t size : sizes) {
    auto* const block = static_cast<unsigned char*>(LastingRecords::Allocate(size));
    ASSERT_NE(block, nullptr) << size;
    EXPECT_TRUE(LastingRecords::Holds(block));
    EXPECT_TRUE(LastingRecords::Holds(block + size));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
    std::memset(block, static_cast<int>(blocks.size() + 1), size);
    blocks.push_back(block);
  }
  // Each kept what was written in it: none overlaps another.
  for (std::size_t i = 0; i < sizes.size(); ++i)
    for (std::size_t at = 0; at < sizes[i]; ++at) ASSERT_EQ(blocks[i][at], i + 1) << sizes[i] << " at " << at;

  const std::size_t carved = LastingRecords::Carved();
  LastingRecords::Free(blocks[5]);
  // A request of the same class, a little smaller, takes the freed block; a larger one carves anew.
  EXPECT_EQ(LastingRecords::Allocate(sizes[5] - 2), blocks[5]);
  EXPECT_EQ(LastingRecords::Carved(), carved);
  void* const larger = LastingRecords::Allocate(sizes[5] + 64);
  EXPECT_GT(LastingRecords::Carved(), carved);
  for (unsigned char* block : blocks) LastingRecords::Free(block);
  LastingRecords::Free(larger);

  int on_the_stack = 0;
  EXPECT_FALSE(LastingRecords::Holds(&on_the_stack));
  const std::vector<int> in_the_heap(4);
  EXPECT_FALSE(LastingRecords::Holds(in_the_heap.data()));
}

TEST(LastingRecords, ABlockFreedOnAnotherThreadGoesBackToThePool) {
  void* const block = LastingRecords::Allocate(200);
  ASSERT_NE(block, nullptr);
  std::thread([block] { LastingRecords::Free(block); }).join();
  EXPECT_EQ(LastingRecords::Allocate(200), block);
  LastingRecords::Free(block);
}

TEST(LastingRecords, ALargeFreedBlockGivesItsPagesBack) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t bytes = 40 * page;
  auto* const block = static_cast<unsigned char*>(LastingRecords::Allocate(bytes));
  ASSERT_NE(block, nullptr);
  std::memset(block, 7, bytes);
  const auto resident_pages = [&] {
    auto* const first =
        reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(block) + page - 1) / page * page);
    std::vector<unsigned char> marks(bytes / page - 1);
    EXPECT_EQ(mincore(first, marks.size() * page, marks.data()), 0);
    std::size_t resident = 0;
    for (const unsigned char mark : marks) resident += mark & 1u;
    return resident;
  };
  EXPECT_EQ(resident_pages(), bytes / page - 1);
  LastingRecords::Free(block);
  EXPECT_EQ(resident_pages(), 0u);
}

TEST(LastingRecords, IsOpenOnItsOwnThreadUntilTheOutermostCloses) {
  EXPECT_FALSE(LastingRecords::Open());
  {
    const LastingRecords outer;
    {
      const LastingRecords inner;
      EXPECT_TRUE(LastingRecords::Open());
    }
    EXPECT_TRUE(LastingRecords::Open());
    bool open_elsewhere = true;
    std::thread([&] { open_elsewhere = LastingRecords::Open(); }).join();
    EXPECT_FALSE(open_elsewhere);
  }
  EXPECT_FALSE(LastingRecords::Open());
}

}  // namespace
}  // namespace vuldo
