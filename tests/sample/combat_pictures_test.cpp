#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "sample/pictures/master_palette.h"
#include "sample/pictures/picture_catalog.h"

namespace vuldo {
namespace {

SamplePainting Paint(std::string_view name) {
  static const SampleWorldLists world;
  static const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  const SamplePictureEntry* entry = FindSamplePicture(catalog, name);
  EXPECT_NE(entry, nullptr) << name;
  SamplePaintInput input{*entry, world, SampleRandom(1, entry->Name)};
  return entry->Painter(input);
}

std::size_t Drawn(const IndexedPictureToWrite& frame) {
  return static_cast<std::size_t>(
      std::ranges::count_if(frame.Indices, [](std::uint8_t i) { return i != 0; }));
}

// The pointer's sheet is cut by a fixed table of rectangles, so each arrow must lie exactly on its own.
TEST(SampleCombatPictures, TheCursorArrowsLieOnTheRectanglesThatThePointerCuts) {
  struct Rectangle {
    std::int32_t X, Y, Width, Height;
  };
  constexpr std::array<Rectangle, 9> Table = {{{146, 44, 13, 9},
                                               {196, 46, 9, 13},
                                               {235, 43, 13, 9},
                                               {150, 72, 14, 8},
                                               {194, 73, 12, 12},
                                               {230, 71, 14, 8},
                                               {151, 96, 13, 9},
                                               {197, 97, 9, 13},
                                               {230, 95, 13, 9}}};
  const SamplePainting arrows = Paint("ARROWS.CIF");
  ASSERT_EQ(arrows.Frames.size(), Table.size());
  for (std::size_t i = 0; i < Table.size(); ++i) {
    SCOPED_TRACE(i);
    const IndexedPictureToWrite& frame = arrows.Frames[i];
    EXPECT_EQ(frame.XOffset, Table[i].X);
    EXPECT_EQ(frame.YOffset, Table[i].Y);
    EXPECT_EQ(frame.Width, Table[i].Width);
    EXPECT_EQ(frame.Height, Table[i].Height);
    EXPECT_GT(Drawn(frame), frame.Indices.size() / 3);
  }
}

// Drawn, the bow holds an arrow and the right hand on the string; loosed, both are gone. Either way the
// arm reaches the bottom row of the view, where the frame ends.
TEST(SampleCombatPictures, TheBowIsDrawnThenLoosedWithTheArmOnTheViewsLastRow) {
  const SamplePainting bow = Paint("ARROWHLF.CFA");
  ASSERT_EQ(bow.Frames.size(), 2u);
  // Skin right of the bow's grip, which lies 50 pixels into the frame.
  const auto drawing_hand = [](const IndexedPictureToWrite& frame) {
    std::int32_t skin = 0;
    for (std::int32_t y = 0; y < frame.Height; ++y) {
      for (std::int32_t x = 80; x < frame.Width; ++x) {
        const std::uint8_t i = frame.Indices[static_cast<std::size_t>(y * frame.Width + x)];
        skin += i >= 224 && i <= 239 ? 1 : 0;
      }
    }
    return skin;
  };
  for (const IndexedPictureToWrite& frame : bow.Frames) {
    const auto last_row = frame.Indices.end() - frame.Width;
    EXPECT_TRUE(
        std::any_of(last_row, frame.Indices.end(), [](std::uint8_t i) { return i >= 224 && i <= 239; }));
  }
  EXPECT_GT(drawing_hand(bow.Frames[0]), 300);
  EXPECT_EQ(drawing_hand(bow.Frames[1]), 0);
}

// The splash swells and throws its drops out, then its middle shrinks and darkens as they fall.
TEST(SampleCombatPictures, TheBloodSplashesOutwardsAndFades) {
  const SamplePainting blood = Paint("BLOODEXP.CFA");
  ASSERT_EQ(blood.Frames.size(), 5u);
  const auto spread = [](const IndexedPictureToWrite& frame) {
    std::int32_t left = frame.Width;
    std::int32_t right = -1;
    for (std::int32_t y = 0; y < frame.Height; ++y) {
      for (std::int32_t x = 0; x < frame.Width; ++x) {
        if (frame.Indices[static_cast<std::size_t>(y * frame.Width + x)] == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    return right - left;
  };
  const auto bright = [](const IndexedPictureToWrite& frame) {
    return std::ranges::count_if(frame.Indices, [](std::uint8_t i) { return i >= 144 + 11 && i < 160; });
  };
  EXPECT_LT(spread(blood.Frames[0]), spread(blood.Frames[2]));
  EXPECT_LT(bright(blood.Frames[4]), bright(blood.Frames[1]));
  for (const IndexedPictureToWrite& frame : blood.Frames) {
    EXPECT_EQ(frame.Width, 51);
    EXPECT_EQ(frame.Height, 44);
  }
}

// A foe's attacking body holds nothing, so that the weapon overlay laid over it is the only blade drawn;
// a walker carries its own.
TEST(SampleCombatPictures, AnAttackingBodyLeavesItsWeaponToTheOverlay) {
  const auto blade = [](const SamplePainting& painting) {
    std::size_t pixels = 0;
    for (const IndexedPictureToWrite& frame : painting.Frames)
      pixels += static_cast<std::size_t>(std::ranges::count(frame.Indices, RampIndex(SampleRamp::Pale, 14)));
    return pixels;
  };
  EXPECT_EQ(blade(Paint("01CHNATT.CFA")), 0u);
  EXPECT_GT(blade(Paint("01SWORD.CFA")), 0u);
  EXPECT_GT(blade(Paint("01CHNWLK.CFA")), 0u);
}

// No overlay brings a bow, so the bow attack bodies carry their own, and it is drawn and loosed.
TEST(SampleCombatPictures, ABowAttackBodyCarriesItsBow) {
  const auto stave = [](const SamplePainting& painting) {
    std::size_t pixels = 0;
    for (const IndexedPictureToWrite& frame : painting.Frames)
      for (int level = 0; level < 16; ++level)
        pixels +=
            static_cast<std::size_t>(std::ranges::count(frame.Indices, RampIndex(SampleRamp::Wood, level)));
    return pixels;
  };
  EXPECT_EQ(stave(Paint("01CHNATT.CFA")), 0u);
  EXPECT_EQ(stave(Paint("01PLTATT.CFA")), 0u);
  for (std::string_view name : {"01CHNBOW.CFA", "01PLTBOW.CFA", "11CHNBOW.CFA"}) {
    const SamplePainting bow = Paint(name);
    EXPECT_GT(stave(bow), 30u) << name;
    ASSERT_EQ(bow.Frames.size(), 3u) << name;
    EXPECT_NE(bow.Frames[1].Indices, bow.Frames[2].Indices) << name;
  }
}

// The topmost drawn row of `frame`, or its height when nothing is drawn.
std::int32_t TopRow(const IndexedPictureToWrite& frame) {
  for (std::int32_t y = 0; y < frame.Height; ++y)
    for (std::int32_t x = 0; x < frame.Width; ++x)
      if (frame.Indices[static_cast<std::size_t>(y * frame.Width + x)] != 0) return y;
  return frame.Height;
}

// Seen from the front, an upright foe lifts its weapon or hand over the two frames before its blow lands,
// clear above its head on the second, and its frame has room for it: nothing is cut by the top edge. A
// keeper at work swings within the picture too.
TEST(SampleCombatPictures, AnUprightFoeRaisesItsWeaponAboveItsHeadBeforeItStrikes) {
  SampleWorldLists world;
  const std::array<const char*, SampleCreatureCount> stems = {
      "RAT",    "GOBLIN",  "LIZMAN",  "WOLF",   "SNOWOLF", "ORC",     "SKELET", "MINOTAR",
      "SPIDER", "GHOUL",   "HOUND",   "GHOST",  "ZOMBIE",  "TROLL",   "WRAITH", "HOMUNC",
      "ICEGOL", "STONGOL", "IRONGOL", "DAEMON", "MEDUSA",  "VAMPIRE", "LICH",   "MORVEK"};
  for (int i = 0; i < SampleCreatureCount; ++i) world.CreatureStems[i] = stems[i];
  world.CreatureFlats = SampleCreatureFlats();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  const auto paint = [&](const std::string& name) {
    const SamplePictureEntry* entry = FindSamplePicture(catalog, name);
    EXPECT_NE(entry, nullptr) << name;
    SamplePaintInput input{*entry, world, SampleRandom(1, entry->Name)};
    return entry->Painter(input);
  };
  // Frames 0 to 7 walk and look about; 8 and 9 wind up; the blow lands on 10.
  for (const char* stem : {"GOBLIN", "LIZMAN", "ORC", "SKELET", "GHOUL", "ZOMBIE", "LICH"}) {
    SCOPED_TRACE(stem);
    const SamplePainting front = paint(std::string(stem) + "1.CFA");
    ASSERT_EQ(front.Frames.size(), 12u);
    std::int32_t standing = front.Frames[0].Height;
    for (std::size_t i = 0; i < 8; ++i) standing = std::min(standing, TopRow(front.Frames[i]));
    EXPECT_LE(TopRow(front.Frames[9]), standing - 5);
    for (std::size_t i : {8u, 9u}) EXPECT_GT(TopRow(front.Frames[i]), 0) << i;
  }
  for (const IndexedPictureToWrite& frame : paint("SMITH.DFA").Frames) EXPECT_GT(TopRow(frame), 0);
}

}  // namespace
}  // namespace vuldo
