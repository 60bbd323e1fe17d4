/*
 * Writes the sample's screens twice into separate folders and requires the names from ScreenNames
 * in order, PNGs of the expected size and identical bytes from both runs.
 */
#include "tools/screens/screen_tool.h"

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/workers/worker_pool.h"
#include "support/release/sample_copy.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

TEST(ScreenTool, WritesEveryScreenOfTheSampleTheSameWayTwice) {
  const testing::TempDirectory out;
  const auto first =
      VuldoScreenToolV01::WriteScreens(testing::SampleFolder(), out.Path() / "first", Workers());
  const auto second =
      VuldoScreenToolV01::WriteScreens(testing::SampleFolder(), out.Path() / "second", Workers());
  // front() is evaluated only when the expectation fails, so not on an empty list.
  EXPECT_TRUE(first.Failures.empty()) << first.Failures.front();
  ASSERT_EQ(first.Written.size(), VuldoScreenToolV01::ScreenNames().size());
  ASSERT_EQ(second.Written.size(), first.Written.size());
  for (std::size_t i = 0; i < first.Written.size(); ++i) {
    SCOPED_TRACE(first.Written[i].string());
    EXPECT_EQ(first.Written[i].filename().string(),
              std::string(VuldoScreenToolV01::ScreenNames()[i]) + ".png");
    const std::vector<std::uint8_t> bytes = ReadFileBytes(first.Written[i], 1 << 20);
    // A PNG of 320 × 200.
    ASSERT_GT(bytes.size(), 24u);
    // PNG keeps the width big-endian at offsets 16 to 19 and the height at 20 to 23: 0x0140 = 320
    // and 0x00C8 = 200.
    EXPECT_EQ(bytes[18], 0x01);
    EXPECT_EQ(bytes[19], 0x40);
    EXPECT_EQ(bytes[22], 0x00);
    EXPECT_EQ(bytes[23], 0xC8);
    EXPECT_EQ(bytes, ReadFileBytes(second.Written[i], 1 << 20));
  }
}

}  // namespace
}  // namespace vuldo
