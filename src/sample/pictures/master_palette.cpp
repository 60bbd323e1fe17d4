/*
 * Builds the master palette by blending ramps from three keys, laying a few fixed colours over
 * them and then nudging repeats apart. The result is made once and shared; the eight-bit form is
 * scaled from it. The light table searches whichever palette it is handed, while the daylight ring
 * is blended from keys of its own and uses no palette.
 */
#include "sample/pictures/master_palette.h"

#include <algorithm>
#include <limits>

namespace vuldo {
namespace {

// The range depends on the table: six-bit components in the ramps and fixed colours, eight-bit in
// the day keys.
struct Rgb {
  int R;
  int G;
  int B;
};

// Dark lands on level 0 of the ramp, Middle on level 8 and Light on level 15.
struct RampKeys {
  Rgb Dark;
  Rgb Middle;
  Rgb Light;
};

// Dark keys lean blue, light keys lean warm.
constexpr std::array<RampKeys, 16> Ramps = {{
    {{0, 0, 0}, {5, 6, 9}, {14, 15, 19}},        // Ink
    {{3, 8, 6}, {14, 30, 10}, {40, 52, 26}},     // Leaf
    {{5, 7, 12}, {22, 24, 28}, {48, 48, 46}},    // Stone
    {{10, 12, 17}, {34, 36, 40}, {62, 62, 60}},  // Pale
    {{4, 2, 3}, {14, 9, 6}, {30, 22, 15}},       // Umber
    {{5, 6, 12}, {18, 22, 30}, {42, 46, 52}},    // Slate
    {{5, 3, 4}, {24, 14, 8}, {50, 38, 22}},      // Wood
    {{2, 6, 10}, {8, 24, 28}, {30, 50, 44}},     // Water
    {{10, 6, 7}, {38, 28, 14}, {60, 54, 36}},    // Sand
    {{6, 1, 5}, {36, 6, 6}, {62, 16, 12}},       // Blood
    {{6, 3, 12}, {28, 14, 34}, {54, 40, 56}},    // Heather
    {{4, 8, 20}, {18, 32, 54}, {46, 56, 63}},    // Sky
    {{8, 5, 3}, {34, 24, 6}, {62, 52, 24}},      // Brass
    {{14, 3, 3}, {50, 20, 4}, {63, 58, 20}},     // Flame
    {{12, 6, 7}, {42, 26, 18}, {62, 48, 38}},    // Skin
    {{14, 10, 9}, {44, 36, 24}, {62, 58, 46}},   // Parchment
}};

struct FixedColour {
  std::uint8_t Index;
  Rgb Colour;
};

// The indexes the game draws by number, where a ramp alone would not give the colour asked of them.
constexpr std::array<FixedColour, 5> FixedColours = {{
    {SamplePaletteIndex::BoxFill, {6, 7, 12}},
    {SamplePaletteIndex::BoxBrightRight, {34, 38, 48}},
    {SamplePaletteIndex::BoxRight, {18, 21, 31}},
    {SamplePaletteIndex::Gold, {54, 42, 10}},
    {SamplePaletteIndex::DarkRed, {40, 6, 8}},
}};

// Multiplies before it divides, so whole numbers keep the fraction until the end: from 5 to 22 at
// step 4 of 8 is 5 + 68 / 8 = 13. `steps` must not be 0.
int Mix(int a, int b, int step, int steps) { return a + (b - a) * step / steps; }

// Covers just the colours in the table above; other named indexes, such as the meters, keep their
// ramp colour and may be moved.
bool IsFixed(int index) {
  return std::any_of(FixedColours.begin(), FixedColours.end(),
                     [index](const FixedColour& fixed) { return fixed.Index == index; });
}

// Two ramps may meet on one colour; the later, unless the game draws it by number, moves by one step of
// blue (or red) until every colour is its own.
void SeparateRepeatedColours(std::array<std::uint8_t, 768>& palette) {
  const auto same = [&palette](int a, int b) {
    return std::equal(palette.begin() + a * 3, palette.begin() + a * 3 + 3, palette.begin() + b * 3);
  };
  // Starts at 1 so that index 0 stays black. The inner scan also runs past `index`, so a colour is
  // compared with higher twins as well as lower ones.
  for (int index = 1; index < 256; ++index) {
    const int moved = IsFixed(index) ? -1 : index;
    for (int earlier = 0; earlier < 256; ++earlier) {
      if (earlier == index || !same(earlier, index)) continue;
      // A fixed colour holds its place and its twin moves instead.
      const int target = moved >= 0 ? moved : earlier;
      const int channel = palette[target * 3 + 2] < 63 ? 2 : 0;
      ++palette[target * 3 + channel];
      // The moved colour may now match one already passed, so the scan starts again; the loop's
      // increment brings this back to 0.
      earlier = -1;
    }
  }
}

std::array<std::uint8_t, 768> MakeMasterPalette() {
  std::array<std::uint8_t, 768> palette{};
  const auto set = [&palette](int index, Rgb c) {
    palette[index * 3] = static_cast<std::uint8_t>(c.R);
    palette[index * 3 + 1] = static_cast<std::uint8_t>(c.G);
    palette[index * 3 + 2] = static_cast<std::uint8_t>(c.B);
  };
  for (int ramp = 0; ramp < 16; ++ramp) {
    const RampKeys& keys = Ramps[ramp];
    for (int level = 0; level < SampleRampLength; ++level) {
      const Rgb& from = level < 8 ? keys.Dark : keys.Middle;
      const Rgb& to = level < 8 ? keys.Middle : keys.Light;
      const int step = level < 8 ? level : level - 8;
      // The lower half takes eight steps and stops short of Middle, which level 8 supplies as step
      // 0; the upper half takes seven, so that level 15 reaches Light exactly.
      const int steps = level < 8 ? 8 : 7;
      set(ramp * SampleRampLength + level,
          {Mix(from.R, to.R, step, steps), Mix(from.G, to.G, step, steps), Mix(from.B, to.B, step, steps)});
    }
  }
  // Must follow the ramps, which would overwrite these, and precede the separation, which has to
  // see the final colours.
  for (const FixedColour& fixed : FixedColours) set(fixed.Index, fixed.Colour);
  SeparateRepeatedColours(palette);
  return palette;
}

// A weighted square, with green counting most and blue least. No root is taken, since callers need
// just the order.
int Distance(const std::array<std::uint8_t, 768>& palette, int index, int r, int g, int b) {
  const int dr = palette[index * 3] - r;
  const int dg = palette[index * 3 + 1] - g;
  const int db = palette[index * 3 + 2] - b;
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// `At` is a position on the ring of 256. The lookup needs keys in rising order, the first at 0 and
// no two alike.
struct RingKey {
  int At;
  Rgb Colour;
};

// Eight-bit sky colours around the day; the ring closes from the last key back to the first.
constexpr std::array<RingKey, 7> DayKeys = {{
    {0, {232, 150, 124}},    // dawn
    {36, {170, 178, 214}},   // early light
    {96, {96, 150, 226}},    // morning blue
    {128, {70, 128, 230}},   // noon
    {176, {104, 156, 222}},  // afternoon
    {224, {214, 150, 112}},  // sunset
    {240, {150, 96, 130}},   // dusk
}};

}  // namespace

const std::array<std::uint8_t, 768>& SampleMasterPalette() {
  static const std::array<std::uint8_t, 768> palette = MakeMasterPalette();
  return palette;
}

std::vector<std::uint8_t> SampleMasterPaletteEightBit() {
  std::vector<std::uint8_t> eight_bit;
  eight_bit.reserve(768);
  // Adding 31, half of 63 rounded down, rounds to nearest: 32 gives 8191 / 63 = 130, where plain
  // division would give 129.
  for (std::uint8_t c : SampleMasterPalette())
    eight_bit.push_back(static_cast<std::uint8_t>((c * 255 + 31) / 63));
  return eight_bit;
}

std::vector<std::uint8_t> MakeSampleLightTable(const std::array<std::uint8_t, 768>& palette) {
  constexpr int Rows = 13;
  std::vector<std::uint8_t> table(Rows * 256);
  for (int row = 0; row < Rows; ++row) {
    // Colour 0 is skipped and keeps the zero that the vector starts with.
    for (int colour = 1; colour < 256; ++colour) {
      // Row 0 leaves the colour as it is, row 6 turns 63 into 31, and row 12 is black.
      const int r = palette[colour * 3] * (12 - row) / 12;
      const int g = palette[colour * 3 + 1] * (12 - row) / 12;
      const int b = palette[colour * 3 + 2] * (12 - row) / 12;
      int best = 1;
      int best_distance = std::numeric_limits<int>::max();
      for (int candidate = 1; candidate < 256; ++candidate) {
        const int distance = Distance(palette, candidate, r, g, b);
        // The strict comparison gives a tie to the lowest index.
        if (distance < best_distance) {
          best = candidate;
          best_distance = distance;
        }
      }
      table[row * 256 + colour] = static_cast<std::uint8_t>(best);
    }
  }
  return table;
}

std::vector<std::uint8_t> MakeSampleDaylightRing(bool dreary) {
  std::vector<std::uint8_t> ring(768);
  for (int entry = 0; entry < 256; ++entry) {
    std::size_t key = 0;
    while (key + 1 < DayKeys.size() && DayKeys[key + 1].At <= entry) ++key;
    const RingKey& from = DayKeys[key];
    const RingKey& to = DayKeys[(key + 1) % DayKeys.size()];
    // Adding 256 carries the blend across the end of the ring: entry 250 lies between the keys at
    // 240 and 0, so the span is 16 and the step 10.
    const int span = (to.At - from.At + 256) % 256;
    const int step = (entry - from.At + 256) % 256;
    Rgb c{Mix(from.Colour.R, to.Colour.R, step, span), Mix(from.Colour.G, to.Colour.G, step, span),
          Mix(from.Colour.B, to.Colour.B, step, span)};
    if (dreary) {
      // The weights add up to 10, so grey stays in range; dawn's 232, 150, 124 gives 172. Blue
      // then gains 6, held at 255 because the cast to a byte would wrap.
      const int grey = (c.R * 3 + c.G * 6 + c.B) / 10;
      c = {grey, grey, grey + 6 > 255 ? 255 : grey + 6};
    }
    ring[entry * 3] = static_cast<std::uint8_t>(c.R);
    ring[entry * 3 + 1] = static_cast<std::uint8_t>(c.G);
    ring[entry * 3 + 2] = static_cast<std::uint8_t>(c.B);
  }
  return ring;
}

}  // namespace vuldo
