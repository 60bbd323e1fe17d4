#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "rules/movement/movement.h"
#include "sample/pictures/master_palette.h"
#include "sample/pictures/picture_catalog.h"

namespace vuldo {
namespace {

IndexedPictureToWrite Painted(const SampleWorldLists& world, const std::vector<SamplePictureEntry>& catalog,
                              std::string_view name) {
  const SamplePictureEntry* entry = FindSamplePicture(catalog, name);
  EXPECT_NE(entry, nullptr) << name;
  SamplePaintInput input{*entry, world, SampleRandom(1, entry->Name)};
  return entry->Painter(input).Frames.at(0);
}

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

// A shop's sign is drawn over the wall beside its door from the foot of the storey to its top: a sign word
// of height 1 (settlements_test.cpp), mounted from 2 units under the floor up a storey of 100. Its board
// hangs high over a player's head, a tenth of the storey over the eye or more, so that by the door it shows
// at the top of the view and not before the eyes, and nothing of it stands on the ground beside the door.
TEST(SampleFlats, AShopSignsBoardHangsHighOverTheHead) {
  const SampleWorldLists world;
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  constexpr std::int32_t Bottom = -2, Storey = 100;
  const std::int32_t eye = VuldoOriginalLevitationTraversalStateV01{}.VerticalVuldoUnits;
  for (const std::string_view name : {"TEQ.IMG", "TTAV.IMG", "TMU.IMG", "TTEP.IMG"}) {
    const IndexedPictureToWrite frame = Painted(world, catalog, name);
    std::int32_t lowest = -1;
    for (std::int32_t y = 0; y < frame.Height; ++y)
      for (std::int32_t x = 0; x < frame.Width; ++x)
        if (frame.Indices[static_cast<std::size_t>(y * frame.Width + x)] != 0) lowest = y;
    ASSERT_GE(lowest, 0) << name;
    // The lower edge of the lowest row that holds ink, in units over the floor.
    const std::int32_t foot = Bottom + Storey * (frame.Height - 1 - lowest) / frame.Height;
    EXPECT_GE(foot, eye + Storey / 10) << name << ": its lowest row " << lowest << " of " << frame.Height;
  }
}

// Walked up to, the starting cell's lantern passes behind the compass at the top of the view, where the rim
// of its widest rows shows on either side: every pixel of its edge is brass or iron, never near black.
TEST(SampleFlats, TheLanternsEdgeIsNeverNearBlack) {
  const SampleWorldLists world;
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  const IndexedPictureToWrite frame = Painted(world, catalog, "CHAINS2.IMG");
  const std::vector<std::uint8_t> palette = SampleMasterPaletteEightBit();
  const auto at = [&](std::int32_t x, std::int32_t y) -> std::uint8_t {
    if (x < 0 || y < 0 || x >= frame.Width || y >= frame.Height) return 0;
    return frame.Indices[static_cast<std::size_t>(y * frame.Width + x)];
  };
  int edge = 0;
  for (std::int32_t y = 0; y < frame.Height; ++y)
    for (std::int32_t x = 0; x < frame.Width; ++x) {
      const std::uint8_t index = at(x, y);
      if (index == 0 || (at(x - 1, y) != 0 && at(x + 1, y) != 0 && at(x, y - 1) != 0 && at(x, y + 1) != 0))
        continue;
      ++edge;
      const auto* rgb = &palette[static_cast<std::size_t>(index) * 3];
      EXPECT_GE(std::max({rgb[0], rgb[1], rgb[2]}), 48) << "index " << int{index} << " at " << x << ", " << y;
    }
  EXPECT_GT(edge, 40);
}

}  // namespace
}  // namespace vuldo
