#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "sample/pictures/picture_catalog.h"

namespace vuldo {
namespace {

// Every flat that the maps place stands on the bottom row of its picture, or, a shop sign, hangs from the
// top row, so that it meets the floor or the bracket it is placed on.
TEST(SampleFlats, EveryFlatStandsOnItsBottomRowOrHangsFromItsTop) {
  const SampleWorldLists world;
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  std::size_t flats = 0;
  for (const SamplePictureEntry& entry : catalog) {
    if (entry.FlatItem < 0 || entry.Kind != SamplePictureKind::Img) continue;
    SCOPED_TRACE(entry.Name);
    ++flats;
    const std::string_view name = entry.Name;
    const bool hangs = name.starts_with("ROOTS") || name.starts_with("CHAINS") || name == "TEQ.IMG" ||
                       name == "TTAV.IMG" || name == "TMU.IMG" || name == "TTEP.IMG";
    SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
    const IndexedPictureToWrite frame = entry.Painter(input).Frames.at(0);
    const std::int32_t row = hangs ? 0 : frame.Height - 1;
    EXPECT_TRUE(std::any_of(frame.Indices.begin() + row * frame.Width,
                            frame.Indices.begin() + (row + 1) * frame.Width,
                            [](std::uint8_t index) { return index != 0; }));
    // Nothing fills its whole picture: the ground shows round it.
    EXPECT_GT(std::ranges::count(frame.Indices, std::uint8_t{0}), 0);
  }
  EXPECT_GT(flats, 30u);
}

}  // namespace
}  // namespace vuldo
