// The story's places: each outer province's main dungeon seen from outside at dusk, in the province's own
// land, with the lower part of the picture dark from row 130, where the game writes the place's name and
// lore, and the button that goes on into the place in its corner. And the staff's three pieces and the fire
// gem, turning and glinting, as the quests' things to take.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "sample/pictures/faces.h"
#include "sample/pictures/kit.h"
#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

constexpr std::int32_t W = 320;
constexpr std::int32_t H = 200;
constexpr std::int32_t DarkFrom = 130;
constexpr PictureRect Enter{272, 183, 43, 13};

enum class Ruin : std::uint8_t { Tower, Cave, Keep, Mound };

struct StoryPlace {
  SampleRamp Sky;
  SampleRamp Land;
  std::int32_t LandLevel;
  Ruin Kind;
  SampleRamp Stone;
};

// Corvath to Vossmere: a tower by the pines, a cave in a red mesa, a mine in the fells, a drowned keep in
// the fens, a keep on the white cliffs, a barrow in the old wood, a tomb in the dunes, a keep in the marsh.
constexpr std::array<StoryPlace, 8> Places = {{
    {SampleRamp::Slate, SampleRamp::Leaf, 70, Ruin::Tower, SampleRamp::Stone},
    {SampleRamp::Flame, SampleRamp::Sand, 110, Ruin::Cave, SampleRamp::Blood},
    {SampleRamp::Heather, SampleRamp::Heather, 70, Ruin::Cave, SampleRamp::Stone},
    {SampleRamp::Stone, SampleRamp::Water, 80, Ruin::Keep, SampleRamp::Stone},
    {SampleRamp::Sky, SampleRamp::Leaf, 120, Ruin::Keep, SampleRamp::Pale},
    {SampleRamp::Sky, SampleRamp::Leaf, 60, Ruin::Mound, SampleRamp::Stone},
    {SampleRamp::Flame, SampleRamp::Sand, 140, Ruin::Mound, SampleRamp::Sand},
    {SampleRamp::Heather, SampleRamp::Water, 90, Ruin::Tower, SampleRamp::Wood},
}};

// A dark doorway with a faint light deep inside.
void Door(PictureCanvas& c, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  c.FillEllipse(x, y, width, width, RampIndex(SampleRamp::Ink, 1));
  c.FillRect(x, y + width / 2, width, height - width / 2, RampIndex(SampleRamp::Ink, 1));
  c.FillRect(x + width / 2 - 1, y + height - 6, 3, 3, RampIndex(SampleRamp::Flame, 10));
}

void Masonry(PictureCanvas& c, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
             SampleRamp ramp, std::int32_t level) {
  for (std::int32_t row = y; row < y + height; ++row) {
    for (std::int32_t col = x; col < x + width; ++col) {
      const bool joint = (row - y) % 8 == 0 || (col + ((row - y) / 8) * 7) % 14 == 0;
      const std::int32_t lit = (col - x) < width / 3 ? 30 : 0;
      c.SetShade(col, row, ramp, (joint ? level - 50 : level) + lit);
    }
  }
}

IndexedPictureToWrite StoryPicture(int province, SampleRandom& random) {
  const StoryPlace& place = Places[static_cast<std::size_t>(province)];
  PictureCanvas c(W, H);
  for (std::int32_t y = 0; y < H; ++y)
    for (std::int32_t x = 0; x < W; ++x) c.SetShade(x, y, place.Sky, 70 + y * 3 / 4);
  const TilingNoise hills(random, 320, 40);
  for (std::int32_t x = 0; x < W; ++x) {
    const std::int32_t top = 104 + (hills.At(x, 0) - 128) / 6;
    for (std::int32_t y = top; y < H; ++y) c.SetShade(x, y, place.Land, place.LandLevel - (y - top) / 2);
  }
  const std::int32_t base = 124;
  switch (place.Kind) {
    case Ruin::Tower:
      Masonry(c, 140, 34, 40, base - 34, place.Stone, 130);
      for (std::int32_t x = 138; x < 182; x += 8) c.ShadeRect(x, 28, 5, 7, place.Stone, 150);
      c.FillRect(156, 58, 4, 10, RampIndex(SampleRamp::Flame, 12));
      Door(c, 152, base - 26, 14, 26);
      break;
    case Ruin::Cave: {
      for (std::int32_t y = 50; y < base + 6; ++y) {
        const std::int32_t half = 40 + (y - 50) * 3 / 2 + KitSine(y * 5) / 40;
        c.ShadeRect(160 - half, y, 2 * half, 1, place.Stone, 110 - (y - 50) / 3);
      }
      c.ShadeRect(118, 48, 84, 4, place.Stone, 150);
      Door(c, 144, base - 40, 32, 46);
      break;
    }
    case Ruin::Keep:
      Masonry(c, 100, 70, 120, base - 70, place.Stone, 120);
      for (const std::int32_t x : {92, 204}) {
        Masonry(c, x, 46, 24, base - 46, place.Stone, 135);
        for (std::int32_t b = x; b < x + 24; b += 6) c.ShadeRect(b, 41, 4, 5, place.Stone, 150);
      }
      for (std::int32_t b = 100; b < 220; b += 8) c.ShadeRect(b, 65, 5, 5, place.Stone, 140);
      Door(c, 148, base - 30, 24, 30);
      break;
    case Ruin::Mound:
      c.ShadeEllipse(70, 60, 180, 130, place.Land, place.LandLevel + 30);
      Masonry(c, 136, base - 40, 48, 40, place.Stone, 140);
      c.ShadeRect(130, base - 46, 60, 7, place.Stone, 170);
      Door(c, 150, base - 32, 20, 32);
      break;
  }
  // Below row 130 the picture falls to dark, for the place's name and lore.
  for (std::int32_t y = DarkFrom; y < H; ++y)
    for (std::int32_t x = 0; x < W; ++x) c.SetShade(x, y, SampleRamp::Ink, std::max(8, 40 - (y - DarkFrom)));
  // The button in the lower right corner, where the game takes a click to go on into the place.
  c.ShadeRect(Enter.X, Enter.Y, Enter.Width, Enter.Height, SampleRamp::Brass, 90);
  c.Bevel(Enter.X, Enter.Y, Enter.Width, Enter.Height, SampleRamp::Brass, 1);
  const SampleFace& small = SampleFaceOf(SampleFaceKind::Small);
  DrawCentredFaceText(c, small, "Enter", Enter.X + Enter.Width / 2,
                      Enter.Y + (Enter.Height - small.Height) / 2, SamplePaletteIndex::LightText,
                      RampIndex(SampleRamp::Ink, 1));
  return c.Picture();
}

// Frame `frame` of eight of a staff piece: the carved shaft with its band, lit by a glint that runs up it.
IndexedPictureToWrite StaffPiece(int piece, std::int32_t width, std::int32_t height, std::int32_t frame) {
  PictureCanvas c(width, height);
  const std::int32_t top = 2 + piece * 2;
  for (std::int32_t y = top; y < height - 2; ++y) {
    const std::int32_t x = width / 2 + (y - height / 2) / 6;
    const bool glint = std::abs(y - (height - 4 - frame * (height - 8) / 7)) < 2;
    for (std::int32_t d = -2; d <= 2; ++d)
      c.SetShade(x + d, y, glint ? SampleRamp::Brass : SampleRamp::Wood, (glint ? 230 : 150) - d * 20);
  }
  const std::int32_t band = piece == 0 ? top + 2 : height / 2;
  c.ShadeRect(width / 2 - 4, band, 9, 4, SampleRamp::Brass, 200);
  if (piece == 0) c.ShadeEllipse(width / 2 - 5, 0, 10, 9, SampleRamp::Heather, 200);
  c.Outline(RampIndex(SampleRamp::Ink, 1));
  return c.Picture();
}

// The fire gem, its heart pulsing from dull to bright over the eight frames and back.
IndexedPictureToWrite FireGem(std::int32_t width, std::int32_t height, std::int32_t frame) {
  PictureCanvas c(width, height);
  const std::int32_t pulse = 40 * KitSine(frame * 16) / 256;
  for (std::int32_t y = 4; y < height - 2; ++y) {
    const std::int32_t half = y < height / 3
                                  ? width / 2 - 2 - (height / 3 - y) / 2
                                  : std::max(1, (width / 2 - 2) * (height - 2 - y) / (height - height / 3));
    for (std::int32_t x = width / 2 - half; x < width / 2 + half; ++x)
      c.SetShade(x, y, SampleRamp::Blood, 170 + pulse + (x < width / 2 ? 30 : -20));
  }
  c.ShadeEllipse(width / 2 - 3, height / 3, 6, 6, SampleRamp::Flame, 200 + pulse);
  c.Outline(RampIndex(SampleRamp::Ink, 1));
  return c.Picture();
}

}  // namespace

SamplePainting PaintStoryPlaces(SamplePaintInput& input) {
  const SamplePictureEntry& entry = input.Entry;
  const std::string_view name = entry.Name;
  SamplePainting painting;
  if (name.starts_with("STORY")) painting.Frames.push_back(StoryPicture(name[5] - '0', input.Random));
  for (std::int32_t frame = 0; frame < entry.Frames && entry.Kind == SamplePictureKind::Dfa; ++frame) {
    if (name.starts_with("UMBRIX"))
      painting.Frames.push_back(StaffPiece(name[6] - '1', entry.Width, entry.Height, frame));
    if (name == "FIREGEM.DFA") painting.Frames.push_back(FireGem(entry.Width, entry.Height, frame));
  }
  RequireArgument(static_cast<std::int32_t>(painting.Frames.size()) == entry.Frames, "entry");
  return painting;
}

}  // namespace vuldo
