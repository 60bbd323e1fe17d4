#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "sample/pictures/master_palette.h"
#include "sample/pictures/picture_catalog.h"

namespace vuldo {
namespace {

int RampOf(std::uint8_t index) { return index / SampleRampLength; }
bool On(std::uint8_t index, SampleRamp ramp) { return RampOf(index) == static_cast<int>(ramp); }

// The mean colour, in six-bit components, of the pixels of `frame` whose ramp passes `take`.
template <typename Take>
std::array<double, 3> MeanColour(const IndexedPictureToWrite& frame, Take take) {
  const std::array<std::uint8_t, 768>& palette = SampleMasterPalette();
  std::array<double, 3> sum{};
  int count = 0;
  for (const std::uint8_t index : frame.Indices) {
    if (index == 0 || !take(index)) continue;
    for (int c = 0; c < 3; ++c)
      sum[static_cast<std::size_t>(c)] += palette[index * 3u + static_cast<unsigned>(c)];
    ++count;
  }
  for (double& s : sum) s /= std::max(count, 1);
  return sum;
}

// The ramp of a figure's clothes: the commonest but skin and the dark tones of hair, hose and edge.
int ClothRamp(const IndexedPictureToWrite& frame) {
  std::array<int, 16> ramps{};
  for (const std::uint8_t index : frame.Indices)
    if (index != 0) ++ramps[static_cast<std::size_t>(RampOf(index))];
  int cloth = -1;
  for (int r = 0; r < 16; ++r) {
    const auto ramp = static_cast<SampleRamp>(r);
    if (ramp == SampleRamp::Skin || ramp == SampleRamp::Ink) continue;
    if (cloth < 0 || ramps[static_cast<std::size_t>(r)] > ramps[static_cast<std::size_t>(cloth)]) cloth = r;
  }
  return cloth;
}

IndexedPictureToWrite FirstFrame(const SampleWorldLists& world,
                                 const std::vector<SamplePictureEntry>& catalog, std::string_view name) {
  const SamplePictureEntry* entry = FindSamplePicture(catalog, std::string(name));
  if (entry == nullptr) ADD_FAILURE() << name << " is not in the catalog";
  if (entry == nullptr) return {};
  SamplePaintInput input{*entry, world, SampleRandom(1, entry->Name)};
  return entry->Painter(input).Frames.at(0);
}

// Seen close up, a person is a figure of some 85 pixels drawn large: the keepers and the townsfolk have eyes
// in their face, clothes unlike their skin, feet in hose or under a robe rather than bare legs, and an edge
// of a dark tone, not a black ring of ink round them.
TEST(SamplePeople, HaveEyesClothesUnlikeTheirSkinNoBareLegsAndNoInkEdge) {
  const SampleWorldLists world;
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  for (const std::string_view name : {"BARTEND.DFA", "SMITH.DFA", "PREST1.DFA", "WIZZ1.DFA", "MAN01.DFA",
                                      "WOMAN01.DFA", "MLGEN01T.CFA", "FMGEN01.CFA", "MLGEN01W.CFA"}) {
    SCOPED_TRACE(name);
    const IndexedPictureToWrite frame = FirstFrame(world, catalog, name);
    ASSERT_FALSE(frame.Indices.empty());
    const auto at = [&](int x, int y) -> std::uint8_t {
      if (x < 0 || y < 0 || x >= frame.Width || y >= frame.Height) return 0;
      return frame.Indices[static_cast<std::size_t>(y * frame.Width + x)];
    };
    int ink_edge = 0, edge = 0, eyes = 0, feet = 0, bare_feet = 0;
    for (int y = 0; y < frame.Height; ++y)
      for (int x = 0; x < frame.Width; ++x) {
        const std::uint8_t index = at(x, y);
        if (index == 0) continue;
        const bool on_edge = at(x - 1, y) == 0 || at(x + 1, y) == 0 || at(x, y - 1) == 0 || at(x, y + 1) == 0;
        edge += on_edge;
        ink_edge += on_edge && On(index, SampleRamp::Ink);
        eyes += !on_edge && On(index, SampleRamp::Ink);
        // The lowest tenth of the figure, above the shoes.
        if (!on_edge && y >= frame.Height * 8 / 10 && y < frame.Height - 4) {
          ++feet;
          bare_feet += On(index, SampleRamp::Skin);
        }
      }
    EXPECT_GT(edge, 0);
    EXPECT_EQ(ink_edge, 0) << "of " << edge << " edge pixels";
    EXPECT_GE(eyes, 2);
    EXPECT_GT(feet, 0);
    EXPECT_EQ(bare_feet, 0) << "of " << feet;
    // The clothes lie well apart from the skin in colour.
    const int cloth = ClothRamp(frame);
    const auto skin = MeanColour(frame, [](std::uint8_t i) { return On(i, SampleRamp::Skin); });
    const auto dress = MeanColour(frame, [&](std::uint8_t i) { return RampOf(i) == cloth; });
    EXPECT_GT(std::hypot(skin[0] - dress[0], skin[1] - dress[1], skin[2] - dress[2]), 12.0)
        << "ramp " << cloth;
  }
}

// Each guard is drawn from one file whichever side it is seen from, so every frame of every guard file,
// striking as much as walking, shows both eyes: a guard with its back to the player reads as one that
// strikes someone else.
TEST(SamplePeople, GuardsFaceTheViewerInEveryFile) {
  const SampleWorldLists world;
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  for (const std::string_view name :
       {"GUARD01.CFA", "GUARD02.CFA", "GUARD03.CFA", "GUARD04.CFA", "GUARD05.CFA", "GUARD06.CFA"}) {
    const SamplePictureEntry* entry = FindSamplePicture(catalog, std::string(name));
    ASSERT_NE(entry, nullptr) << name;
    SamplePaintInput input{*entry, world, SampleRandom(1, entry->Name)};
    const std::vector<IndexedPictureToWrite> frames = entry->Painter(input).Frames;
    for (std::size_t f = 0; f < frames.size(); ++f) {
      const IndexedPictureToWrite& frame = frames[f];
      const auto at = [&](int x, int y) -> std::uint8_t {
        if (x < 0 || y < 0 || x >= frame.Width || y >= frame.Height) return 0;
        return frame.Indices[static_cast<std::size_t>(y * frame.Width + x)];
      };
      int eyes = 0;
      for (int y = 0; y < frame.Height; ++y)
        for (int x = 0; x < frame.Width; ++x) {
          const bool inside =
              at(x - 1, y) != 0 && at(x + 1, y) != 0 && at(x, y - 1) != 0 && at(x, y + 1) != 0;
          eyes += at(x, y) != 0 && inside && On(at(x, y), SampleRamp::Ink);
        }
      EXPECT_GE(eyes, 2) << name << " frame " << f;
    }
  }
}

// A guard is told from a citizen at a glance: a steel helm where a citizen shows hair, and a red tabard
// over mail where a citizen wears a plain tunic. A citizen, measured the same way, shows neither.
TEST(SamplePeople, GuardsWearAHelmAndATabardThatNoCitizenWears) {
  const SampleWorldLists world;
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  struct Case {
    std::string_view Name;
    bool Guard;
  };
  for (const Case& c :
       {Case{"GUARD01.CFA", true}, Case{"GUARD03.CFA", true}, Case{"GUARD06.CFA", true},
        Case{"MLGEN01T.CFA", false}, Case{"MLGEN01W.CFA", false}, Case{"FMGEN01.CFA", false}}) {
    SCOPED_TRACE(c.Name);
    const IndexedPictureToWrite frame = FirstFrame(world, catalog, c.Name);
    ASSERT_FALSE(frame.Indices.empty());
    int top = frame.Height;
    for (int i = 0; i < static_cast<int>(frame.Indices.size()) && top == frame.Height; ++i)
      if (frame.Indices[static_cast<std::size_t>(i)] != 0) top = i / frame.Width;
    // The crown: the four rows below the figure's top.
    int crown = 0, steel = 0, red = 0;
    for (int y = top; y < frame.Height; ++y)
      for (int x = 0; x < frame.Width; ++x) {
        const std::uint8_t index = frame.Indices[static_cast<std::size_t>(y * frame.Width + x)];
        if (index == 0) continue;
        if (y < top + 4) {
          ++crown;
          steel += On(index, SampleRamp::Pale);
        }
        red += On(index, SampleRamp::Blood);
      }
    ASSERT_GT(crown, 0);
    if (c.Guard) {
      EXPECT_GT(steel * 2, crown) << steel << " of " << crown;
      EXPECT_GT(red, 40);
    } else {
      EXPECT_EQ(steel, 0) << "of " << crown;
      EXPECT_LT(red, 10);
    }
  }
}

// The face of a keeper or a townsman facing the player is what one looks at in a talk: in every frame, at
// work, looking about or walking, it has two eyes, each a dark pupil two rows tall beside its white. A lone
// dark pixel was lost in the shading of the skin, and the face read as having none.
TEST(SamplePeople, LookOutOfEveryFrameWithTwoEyes) {
  const SampleWorldLists world;
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  for (const std::string_view name : {"BARTEND.DFA", "SMITH.DFA", "PREST2.DFA", "WOMAN04.DFA", "MUSIC1.DFA",
                                      "MLGEN01T.CFA", "FMGEN01.CFA", "FMGENW01.CFA"}) {
    const SamplePictureEntry* entry = FindSamplePicture(catalog, std::string(name));
    ASSERT_NE(entry, nullptr) << name;
    SamplePaintInput input{*entry, world, SampleRandom(1, entry->Name)};
    const std::vector<IndexedPictureToWrite> frames = entry->Painter(input).Frames;
    for (std::size_t f = 0; f < frames.size(); ++f) {
      const IndexedPictureToWrite& frame = frames[f];
      const auto at = [&](int x, int y) -> std::uint8_t {
        if (x < 0 || y < 0 || x >= frame.Width || y >= frame.Height) return 0;
        return frame.Indices[static_cast<std::size_t>(y * frame.Width + x)];
      };
      const auto is = [&](int x, int y, SampleRamp ramp) { return at(x, y) != 0 && On(at(x, y), ramp); };
      int pupils = 0;
      for (int y = 0; y < frame.Height; ++y)
        for (int x = 0; x < frame.Width; ++x) {
          const bool white = is(x - 1, y, SampleRamp::Pale) || is(x + 1, y, SampleRamp::Pale);
          const bool tall = is(x, y - 1, SampleRamp::Ink) || is(x, y + 1, SampleRamp::Ink);
          pupils += is(x, y, SampleRamp::Ink) && white && tall;
        }
      EXPECT_GE(pupils, 4) << name << " frame " << f;
    }
  }
}

// A keeper or a guest that stands stands on both feet, at work as much as looking about: a foot raised on a
// figure that always faces the viewer reads as a step toward him, a keeper who follows the player about.
TEST(SamplePeople, StandOnBothFeet) {
  const SampleWorldLists world;
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  for (const std::string_view name : {"BARTEND.DFA", "SMITH.DFA", "MAN01.DFA"}) {
    const SamplePictureEntry* entry = FindSamplePicture(catalog, std::string(name));
    ASSERT_NE(entry, nullptr) << name;
    SamplePaintInput input{*entry, world, SampleRandom(1, entry->Name)};
    const std::vector<IndexedPictureToWrite> frames = entry->Painter(input).Frames;
    for (std::size_t f = 0; f < frames.size(); ++f) {
      const IndexedPictureToWrite& frame = frames[f];
      // The lowest drawn row on each side of the frame's middle, the figure's axis between its legs.
      const int middle = frame.Width / 2;
      int lowest[2] = {-1, -1};
      for (int y = 0; y < frame.Height; ++y)
        for (int x = 0; x < frame.Width; ++x)
          if (frame.Indices[static_cast<std::size_t>(y * frame.Width + x)] != 0)
            lowest[x < middle ? 0 : 1] = y;
      EXPECT_LE(std::abs(lowest[0] - lowest[1]), 1) << name << " frame " << f;
    }
  }
}

// In a tavern full of guests the innkeeper is found by his dress: no guest, nor the musician, wears his
// colour.
TEST(SamplePeople, TheInnkeeperWearsAColourThatNoGuestWears) {
  const SampleWorldLists world;
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  const int keeper = ClothRamp(FirstFrame(world, catalog, "BARTEND.DFA"));
  for (const std::string_view guest :
       {"MAN01.DFA", "WOMAN01.DFA", "MAN02.DFA", "WOMAN02.DFA", "MUSIC1.DFA"}) {
    SCOPED_TRACE(guest);
    EXPECT_NE(ClothRamp(FirstFrame(world, catalog, guest)), keeper);
  }
}

}  // namespace
}  // namespace vuldo
