#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sample/pictures/faces.h"
#include "sample/pictures/master_palette.h"
#include "sample/pictures/painters.h"
#include "sample/pictures/picture_catalog.h"
#include "sample/sample_context.h"
#include "sample/steps.h"
#include "sample/world/places.h"
#include "source/world/race_map_mask.h"

namespace vuldo {
namespace {

// A province map has land under each of its places, even one in a corner where the sea would lie, and its
// three buttons sit in frames of the darkest colour, which the game traces to light them.
TEST(SampleWorldMapPictures, EveryPlaceLiesOnLandAndTheButtonsHaveDarkFrames) {
  SampleWorldLists world;
  world.Places = {{.Province = 0, .Slot = 0, .X = 8, .Y = 6},
                  {.Province = 0, .Slot = 1, .X = 312, .Y = 194},
                  {.Province = 0, .Slot = 2, .X = 160, .Y = 100},
                  {.Province = 1, .Slot = 0, .X = 6, .Y = 190}};
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  const SamplePictureEntry& entry = *FindSamplePicture(catalog, "CORVATH.IMG");
  SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
  const IndexedPictureToWrite map = entry.Painter(input).Frames.at(0);
  const auto at = [&](std::int32_t x, std::int32_t y) {
    return map.Indices[static_cast<std::size_t>(y * 320 + x)];
  };
  const std::uint8_t sea_first = RampIndex(SampleRamp::Water, 0);
  const std::uint8_t sea_last = RampIndex(SampleRamp::Water, 15);
  for (const SamplePlace& place : world.Places) {
    if (place.Province != 0) continue;
    SCOPED_TRACE(place.Slot);
    // The whole of the icon's box.
    for (std::int32_t y = std::max(0, place.Y - 5); y <= std::min(199, place.Y + 5); ++y) {
      for (std::int32_t x = std::max(0, place.X - 8); x <= std::min(319, place.X + 8); ++x) {
        const std::uint8_t index = at(x, y);
        EXPECT_FALSE(index >= sea_first && index <= sea_last) << x << ", " << y;
      }
    }
  }
  for (const std::int32_t left : {34, 53, 72}) {
    SCOPED_TRACE(left);
    for (std::int32_t y = 167; y < 195; ++y) {
      EXPECT_EQ(at(left, y), SamplePaletteIndex::Black);
      EXPECT_EQ(at(left + 17, y), SamplePaletteIndex::Black);
    }
    EXPECT_NE(at(left + 9, 180), SamplePaletteIndex::Black);
  }
}

// The province map is painted once for the whole game, so its roads join only the places that the world map
// shows from the start: none runs to a bare position or to a story dungeon that a quest reveals later.
TEST(SampleWorldMapPictures, RoadsJoinOnlyThePlacesShownFromTheStart) {
  SampleWorldLists world;
  world.Places = {{.Province = 0, .Slot = 0, .Name = "Miros", .X = 100, .Y = 100},
                  {.Province = 0, .Slot = 1, .Name = "Tovbran", .X = 140, .Y = 100},
                  {.Province = 0, .Slot = 32, .Name = "Hollow Keep", .X = 140, .Y = 60},
                  {.Province = 0, .Slot = 34, .X = 180, .Y = 60}};
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  const SamplePictureEntry& entry = *FindSamplePicture(catalog, "CORVATH.IMG");
  SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
  const IndexedPictureToWrite map = entry.Painter(input).Frames.at(0);
  const auto at = [&](std::int32_t x, std::int32_t y) {
    return map.Indices[static_cast<std::size_t>(y * 320 + x)];
  };
  const std::uint8_t road = RampIndex(SampleRamp::Umber, 6);
  // A road is dotted every sixteenth of the way, so its midpoint is always a dot.
  EXPECT_EQ(at(120, 100), road);
  EXPECT_NE(at(140, 80), road) << "to the story dungeon";
  EXPECT_NE(at(160, 60), road) << "to the bare position";
  EXPECT_NE(at(140, 60), road);
  EXPECT_NE(at(180, 60), road);
}

// The places' icons are drawn over the province maps at run time, so a map that paints its land in their
// roof red shows marks a player takes for places that cannot be chosen.
TEST(SampleWorldMapPictures, NoProvinceMapPaintsItsLandInTheRoofRedOfThePlaces) {
  SampleContext context;
  AddSampleWorldLists(context);
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(context.World);
  const std::uint8_t roof = RampIndex(SampleRamp::Blood, 9);
  for (const std::string_view name :
       {"CORVATH.IMG", "SUNDRAL.IMG", "FRELUND.IMG", "QELDMOOR.IMG", "PELLUCIA.IMG", "LIRRAFEN.IMG",
        "KHAROUN.IMG", "VOSSMERE.IMG", "CASTREL.IMG"}) {
    SCOPED_TRACE(name);
    const SamplePictureEntry& entry = *FindSamplePicture(catalog, name);
    SamplePaintInput input{entry, context.World, SampleRandom(1, entry.Name)};
    const SamplePainting painting = entry.Painter(input);
    EXPECT_EQ(std::ranges::count(painting.Frames.at(0).Indices, roof), 0);
  }
}

// Each province map writes its name on the plate that the places are kept off: its bevel, light at the upper
// left and dark at the lower right, stands on that plate's edges and not a pixel beyond them.
TEST(SampleWorldMapPictures, EachProvinceMapWritesItsNameOnThePlateThatThePlacesKeepOff) {
  SampleContext context;
  AddSampleWorldLists(context);
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(context.World);
  const std::uint8_t light = RampIndex(SampleRamp::Umber, 13);
  const std::uint8_t dark = RampIndex(SampleRamp::Umber, 3);
  for (int province = 0; province < SampleProvinceCount; ++province) {
    const SampleProvince& own = context.World.Provinces[static_cast<std::size_t>(province)];
    SCOPED_TRACE(own.Name);
    std::string name = own.Name + ".IMG";
    std::ranges::transform(name, name.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    const SamplePictureEntry& entry = *FindSamplePicture(catalog, name);
    SamplePaintInput input{entry, context.World, SampleRandom(1, entry.Name)};
    const IndexedPictureToWrite map = entry.Painter(input).Frames.at(0);
    const auto at = [&](std::int32_t x, std::int32_t y) {
      return map.Indices[static_cast<std::size_t>(y * 320 + x)];
    };
    const VuldoNativeRectV01 plate = SampleProvinceNamePlate(own.Name, province, context.World.Places);
    EXPECT_EQ(at(plate.X, plate.Y), light);
    EXPECT_EQ(at(plate.XMax() - 1, plate.YMax() - 1), dark);
    EXPECT_NE(at(plate.X - 1, plate.Y - 1), light);
    EXPECT_NE(at(plate.XMax(), plate.YMax()), dark);
  }
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

// The automap's own palette grades each of its four cell ramps from faint to full over 21 steps and its plain
// walls from dark ink (fully seen, 53) to paler (63), gives doors (74) a colour of their own, keeps the
// master colours elsewhere, and its picture uses none of those entries, which the game's cells own.
TEST(SampleWorldMapPictures, TheAutomapPaletteGradesItsCellsAndThePictureLeavesThemToTheGame) {
  const std::vector<std::uint8_t> palette = MakeSampleAutomapPalette();
  const auto& master = SampleMasterPalette();
  constexpr std::int32_t Door = 74;
  const auto wall = [](std::int32_t index) { return index >= 53 && index <= 63; };
  const auto graded = [&wall](std::int32_t index) {
    for (const std::int32_t first : {128, 160, 192, 224})
      if (index >= first && index < first + 21) return true;
    return wall(index);
  };
  for (std::int32_t index = 0; index < 256; ++index) {
    const std::size_t at = static_cast<std::size_t>(index * 3);
    const std::int32_t brightness = palette[at] + palette[at + 1] + palette[at + 2];
    if (index == Door) continue;
    if (!graded(index)) {
      EXPECT_TRUE(std::equal(palette.begin() + at, palette.begin() + at + 3, master.begin() + at)) << index;
      continue;
    }
    const std::int32_t before = palette[at - 3] + palette[at - 2] + palette[at - 1];
    if (wall(index) && index != 53) {
      EXPECT_GT(brightness, before) << index;
    } else if (!wall(index) && index % 32 != 0) {
      EXPECT_LT(brightness, before) << index;
    }
  }
  const SampleWorldLists world;
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  const SamplePictureEntry& entry = *FindSamplePicture(catalog, "AUTOMAP.IMG");
  SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
  const SamplePainting painting = entry.Painter(input);
  EXPECT_EQ(*painting.SixBitPalette, palette);
  EXPECT_FALSE(std::ranges::any_of(painting.Frames.at(0).Indices,
                                   [&](std::uint8_t i) { return graded(i) || i == Door; }));
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

// Each province's name on the continent stands on its own land, clear of the border lines by a pixel, in a
// colour that stands out from the ground around it; the corner region is a few boulders, not a smooth oval.
TEST(SampleWorldMapPictures, TheContinentsNamesKeepOffTheBordersAndStandOutFromTheirGround) {
  SampleContext context;
  AddSampleWorldLists(context);
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(context.World);
  const SamplePictureEntry& entry = *FindSamplePicture(catalog, "VELMARRA.MNU");
  SamplePaintInput input{entry, context.World, SampleRandom(1, entry.Name)};
  const SamplePainting painting = entry.Painter(input);
  const IndexedPictureToWrite& map = painting.Frames.at(0);
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(VuldoClassicRaceMapMaskV01::DataOffset);
  bytes->insert(bytes->end(), painting.Trailer->Bytes.begin(), painting.Trailer->Bytes.end());
  const VuldoClassicRaceMapMaskV01 mask(bytes);
  const auto at = [&](std::int32_t x, std::int32_t y) {
    return map.Indices[static_cast<std::size_t>(y * 320 + x)];
  };
  const auto& palette = SampleMasterPalette();
  const auto brightness = [&](std::uint8_t index) {
    return palette[index * 3u] * 30 + palette[index * 3u + 1] * 59 + palette[index * 3u + 2] * 11;
  };
  const std::uint8_t ink = RampIndex(SampleRamp::Ink, 1);
  for (std::int32_t p = 0; p < SampleProvinceCount; ++p) {
    const SampleProvince& province = context.World.Provinces[static_cast<std::size_t>(p)];
    SCOPED_TRACE(province.Name);
    // The name is pale, or dark where no pale letter is found; the other pixels of its rows are ground.
    const std::int32_t height = SampleFaceOf(SampleFaceKind::Small).Height;
    const std::int32_t top = province.Y + (province.Height - height) / 2;
    const VuldoNativeRectV01 rows{province.X, top, province.Width, height};
    std::uint8_t colour = ink;
    for (std::int32_t y = rows.Y; y < rows.YMax(); ++y)
      for (std::int32_t x = rows.X; x < rows.XMax(); ++x)
        if (mask.ProvinceAt(x, y) == p && at(x, y) == SamplePaletteIndex::LightText)
          colour = SamplePaletteIndex::LightText;
    std::int32_t letters = 0;
    std::int64_t ground = 0;
    std::int32_t grounds = 0;
    for (std::int32_t y = rows.Y; y < rows.YMax(); ++y) {
      for (std::int32_t x = rows.X; x < rows.XMax(); ++x) {
        if (mask.ProvinceAt(x, y) != p) continue;
        const std::uint8_t index = at(x, y);
        if (index == SamplePaletteIndex::LightText || index == ink) {
          if (index != colour) continue;
          ++letters;
          // No letter within two pixels of another province or the sea.
          for (std::int32_t dy = -2; dy <= 2; ++dy) {
            for (std::int32_t dx = -2; dx <= 2; ++dx) {
              if (std::abs(dx) + std::abs(dy) > 2) continue;
              EXPECT_EQ(mask.ProvinceAt(x + dx, y + dy), p) << x + dx << ", " << y + dy;
            }
          }
        } else {
          ground += brightness(index);
          ++grounds;
        }
      }
    }
    ASSERT_GT(letters, 20);
    ASSERT_GT(grounds, 0);
    // The letters differ in brightness from the mean ground by a third of the scale at least (pale letters
    // on the sand would differ by a fifth).
    const std::int32_t mean = static_cast<std::int32_t>(ground / grounds);
    EXPECT_GT(std::abs(brightness(colour) - mean), 2000) << static_cast<int>(colour) << " on " << mean;
    // Pale letters stand in a ring of dark ink: every pixel beside one, across or aslant, is a letter or ink,
    // so that no speck of a middling ground runs into their edges.
    if (colour != ink) {
      for (std::int32_t y = rows.Y; y < rows.YMax(); ++y)
        for (std::int32_t x = rows.X; x < rows.XMax(); ++x) {
          if (at(x, y) != colour || mask.ProvinceAt(x, y) != p) continue;
          for (std::int32_t dy = -1; dy <= 1; ++dy)
            for (std::int32_t dx = -1; dx <= 1; ++dx)
              EXPECT_TRUE(at(x + dx, y + dy) == colour || at(x + dx, y + dy) == ink)
                  << "beside the letter at " << x << ", " << y;
        }
      continue;
    }
    // The pulse of a hovered province lightens its letters and its ground alike, so what keeps a dark name
    // readable is the ground right round its letters: no speck there is near the ink's darkness.
    std::int32_t dimmest = 1 << 30;
    for (std::int32_t y = rows.Y; y < rows.YMax(); ++y)
      for (std::int32_t x = rows.X; x < rows.XMax(); ++x) {
        if (at(x, y) != ink || mask.ProvinceAt(x, y) != p) continue;
        for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
          if (at(x + dx, y + dy) != ink) dimmest = std::min(dimmest, brightness(at(x + dx, y + dy)));
      }
    EXPECT_GT(dimmest - brightness(ink), 2000) << "the darkest pixel beside a letter";
  }
  // No border runs round a name like a frame: no neighbour holds the land both just above and just below
  // any letter of it.
  for (std::int32_t p = 0; p < SampleProvinceCount; ++p) {
    const VuldoNativeRectV01 name =
        SampleProvinceNameArea(context.World.Provinces[static_cast<std::size_t>(p)]);
    SCOPED_TRACE(context.World.Provinces[static_cast<std::size_t>(p)].Name);
    const auto foreign = [&](std::int32_t x, std::int32_t y) { return mask.ProvinceAt(x, y) != p; };
    for (std::int32_t x = name.X + 2; x < name.XMax() - 2; ++x)
      EXPECT_FALSE(foreign(x, name.Y - 1) && foreign(x, name.YMax())) << "above and below " << x;
  }
  // The corner region: a few pieces of rock, apart, most of them large enough to be seen at a glance (at
  // least six pixels across and four high).
  std::vector<bool> seen(320 * 200, false);
  std::int32_t pieces = 0;
  std::int32_t large = 0;
  for (std::int32_t y = 188; y < 199; ++y)
    for (std::int32_t x = 279; x < 316; ++x) {
      if (seen[static_cast<std::size_t>(y * 320 + x)] || !mask.Contains(9, x, y)) continue;
      ++pieces;
      std::int32_t left = x, right = x, top = y, bottom = y;
      std::vector<std::pair<std::int32_t, std::int32_t>> open = {{x, y}};
      seen[static_cast<std::size_t>(y * 320 + x)] = true;
      while (!open.empty()) {
        const auto [px, py] = open.back();
        open.pop_back();
        left = std::min(left, px), right = std::max(right, px), top = std::min(top, py);
        bottom = std::max(bottom, py);
        for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
          const std::int32_t nx = px + dx;
          const std::int32_t ny = py + dy;
          if (nx < 0 || ny < 0 || nx >= 320 || ny >= 200 || seen[static_cast<std::size_t>(ny * 320 + nx)] ||
              !mask.Contains(9, nx, ny))
            continue;
          seen[static_cast<std::size_t>(ny * 320 + nx)] = true;
          open.emplace_back(nx, ny);
        }
      }
      if (right - left + 1 >= 6 && bottom - top + 1 >= 4) ++large;
    }
  EXPECT_GE(pieces, 3);
  EXPECT_LE(pieces, 6);
  EXPECT_GE(large, 3);
}

}  // namespace
}  // namespace vuldo
