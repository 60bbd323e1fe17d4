#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sample/steps.h"

namespace vuldo {
namespace {

TEST(SampleNameChunks, HoldsFiftyEightFullListsWithShortDungeonChunks) {
  SampleContext context;
  AddNameChunks(context);
  const std::vector<std::uint8_t>& bytes = context.Files.Find("NAMECHNK.DAT")->Bytes;
  std::vector<std::vector<std::string>> lists;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = bytes[at] | (bytes[at + 1] << 8);
    std::vector<std::string> list;
    std::string chunk;
    for (std::size_t i = at + 3; i < at + length; ++i) {
      if (bytes[i] == 0) {
        list.push_back(chunk);
        chunk.clear();
      } else {
        chunk.push_back(static_cast<char>(bytes[i]));
      }
    }
    EXPECT_EQ(list.size(), bytes[at + 2]);
    lists.push_back(list);
    at += length;
  }
  ASSERT_EQ(lists.size(), 58u);
  for (const auto& list : lists) EXPECT_GE(list.size(), 6u);
  for (int i = 47; i <= 49; ++i) {
    for (const std::string& chunk : lists[i]) EXPECT_LE(chunk.size(), 2u) << chunk;
  }
  EXPECT_EQ(lists[54].front(), "of the Marsh");
}

}  // namespace
}  // namespace vuldo
