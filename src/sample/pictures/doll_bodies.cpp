// The paper doll: "CHARBK0r.IMG" (men) and "CHRBKF0r.IMG" (women) are a body in the people's skin under
// the neck of the character sheet's head box, before a homeland of sky and land; the garments (the short and
// the long shirt, the trousers) and the Sslivar helm are cut from the same figure drawn on the whole screen,
// and placed back on it by their offsets, so each lies on the body wherever the body is.

#include <algorithm>
#include <array>
#include <string_view>

#include "sample/pictures/kit.h"
#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

constexpr std::int32_t ScreenWidth = 320;
constexpr std::int32_t ScreenHeight = 200;

// The figure of one sex: its middle, where the neck meets the shoulders, and how broad it is.
struct Build {
  std::int32_t Middle;
  std::int32_t NeckY;
  std::int32_t Shoulders;
  std::int32_t Waist;
  std::int32_t Hips;
};

constexpr Build Man{255, 40, 22, 15, 17};
constexpr Build Woman{249, 38, 18, 12, 19};

// A rounded limb: balls from one end to the other, `r0` thick at the first and `r1` at the second.
void Limb(PictureCanvas& canvas, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
          std::int32_t r0, std::int32_t r1, SampleRamp ramp, std::int32_t level) {
  const std::int32_t steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
  for (std::int32_t i = 0; i <= steps; ++i) {
    const std::int32_t x = x0 + (x1 - x0) * i / steps;
    const std::int32_t y = y0 + (y1 - y0) * i / steps;
    const std::int32_t r = r0 + (r1 - r0) * i / steps;
    canvas.ShadeEllipse(x - r, y - r, 2 * r + 1, 2 * r + 1, ramp, level);
  }
}

// The torso between shoulders and hips, as rows of shaded width.
void Torso(PictureCanvas& canvas, const Build& b, std::int32_t top, std::int32_t bottom, SampleRamp ramp,
           std::int32_t level) {
  const std::int32_t shoulder_y = b.NeckY + 8;
  const std::int32_t waist_y = b.NeckY + 48;
  const std::int32_t hip_y = b.NeckY + 62;
  for (std::int32_t y = top; y < bottom; ++y) {
    std::int32_t half = b.Shoulders;
    if (y < shoulder_y)
      half = b.Shoulders - (shoulder_y - y) * 2;
    else if (y < waist_y)
      half = b.Shoulders + (b.Waist - b.Shoulders) * (y - shoulder_y) / (waist_y - shoulder_y);
    else if (y < hip_y)
      half = b.Waist + (b.Hips - b.Waist) * (y - waist_y) / (hip_y - waist_y);
    else
      half = b.Hips;
    for (std::int32_t x = b.Middle - half; x <= b.Middle + half; ++x) {
      // Lit from the upper left: brighter on the left, darker towards the right edge.
      const std::int32_t lit = level + 30 - (x - (b.Middle - half)) * 60 / (2 * half + 1);
      canvas.SetShade(x, y, ramp, lit);
    }
  }
}

void Arms(PictureCanvas& canvas, const Build& b, std::int32_t reach, SampleRamp ramp, std::int32_t level) {
  const std::int32_t shoulder_y = b.NeckY + 12;
  const std::int32_t elbow_y = b.NeckY + 12 + (reach * 34) / 70;
  const std::int32_t hand_y = b.NeckY + 12 + reach;
  for (const std::int32_t side : {-1, 1}) {
    const std::int32_t sx = b.Middle + side * (b.Shoulders + 1);
    const std::int32_t ex = b.Middle + side * (b.Shoulders + 9);
    const std::int32_t hx = b.Middle + side * (b.Shoulders + 14);
    Limb(canvas, sx, shoulder_y, ex, std::min(elbow_y, hand_y), 6, 5, ramp, level);
    if (hand_y > elbow_y) Limb(canvas, ex, elbow_y, hx, hand_y, 5, 4, ramp, level);
  }
}

void Legs(PictureCanvas& canvas, const Build& b, std::int32_t from_y, std::int32_t to_y, SampleRamp ramp,
          std::int32_t level) {
  for (const std::int32_t side : {-1, 1}) {
    const std::int32_t hip_x = b.Middle + side * (b.Hips - 8);
    const std::int32_t foot_x = b.Middle + side * (b.Hips - 5);
    Limb(canvas, hip_x, from_y, foot_x, to_y, 9, 6, ramp, level);
  }
}

// The bare body in the people's skin, from the neck to the feet on row 184.
void Body(PictureCanvas& canvas, const Build& b, const SampleSkin& skin) {
  canvas.ShadeRect(b.Middle - 5, b.NeckY - 6, 11, 14, skin.Ramp, skin.Level - 20);
  Arms(canvas, b, 70, skin.Ramp, skin.Level);
  Torso(canvas, b, b.NeckY + 4, b.NeckY + 66, skin.Ramp, skin.Level);
  Legs(canvas, b, b.NeckY + 64, 178, skin.Ramp, skin.Level);
  for (const std::int32_t side : {-1, 1}) {
    const std::int32_t foot_x = b.Middle + side * (b.Hips - 5);
    canvas.ShadeEllipse(foot_x - 8 + side * 2, 176, 16, 8, skin.Ramp, skin.Level - 10);
  }
}

// The homeland: a sky of the people's ramp over a ridge of land, with no index 0, since the picture is
// opaque.
void Homeland(PictureCanvas& canvas, int race) {
  constexpr std::array<SampleRamp, 8> Lands = {SampleRamp::Leaf,  SampleRamp::Sand, SampleRamp::Pale,
                                               SampleRamp::Slate, SampleRamp::Leaf, SampleRamp::Leaf,
                                               SampleRamp::Sand,  SampleRamp::Water};
  const SampleRamp land = Lands[static_cast<std::size_t>(race)];
  for (std::int32_t y = 0; y < ScreenHeight; ++y) {
    for (std::int32_t x = 0; x < ScreenWidth; ++x) {
      const std::int32_t ridge =
          120 + KitSine((x + race * 23) * 2) * 10 / 256 + KitSine(x * 5 + race * 9) * 4 / 256;
      if (y < ridge)
        canvas.SetShade(x, y, SampleRamp::Sky, 210 - y * 90 / 120);
      else
        canvas.SetShade(x, y, land, 120 - (y - ridge) * 70 / 80);
    }
  }
}

// Cloth over the body: a shirt with short or long sleeves, or trousers.
enum class Garment : std::uint8_t { ShortShirt, LongShirt, Trousers };

void Dress(PictureCanvas& canvas, const Build& b, Garment garment) {
  if (garment == Garment::Trousers) {
    Torso(canvas, b, b.NeckY + 58, b.NeckY + 66, SampleRamp::Umber, 120);
    Legs(canvas, b, b.NeckY + 64, 170, SampleRamp::Umber, 120);
    return;
  }
  const SampleRamp cloth = garment == Garment::ShortShirt ? SampleRamp::Pale : SampleRamp::Heather;
  const std::int32_t level = garment == Garment::ShortShirt ? 150 : 130;
  Arms(canvas, b, garment == Garment::ShortShirt ? 18 : 58, cloth, level);
  Torso(canvas, b, b.NeckY + 6, b.NeckY + 60, cloth, level);
  // A collar and a seam down the front.
  canvas.Line(b.Middle - 5, b.NeckY + 6, b.Middle, b.NeckY + 12, canvas.Shade(0, 0, cloth, level - 70));
  canvas.Line(b.Middle + 5, b.NeckY + 6, b.Middle, b.NeckY + 12, canvas.Shade(0, 0, cloth, level - 70));
  canvas.Line(b.Middle, b.NeckY + 12, b.Middle, b.NeckY + 58, canvas.Shade(0, 0, cloth, level - 50));
}

// The Sslivar helm: a crested cap over the head box of the sex.
void Helm(PictureCanvas& canvas, std::int32_t x, std::int32_t y) {
  canvas.ShadeEllipse(x + 2, y + 6, 30, 20, SampleRamp::Brass, 160);
  canvas.ShadeRect(x + 15, y, 4, 12, SampleRamp::Blood, 150);
}

// The part of a whole-screen drawing inside the entry's rectangle, placed at the entry's offsets.
IndexedPictureToWrite Cut(const PictureCanvas& canvas, const SamplePictureEntry& entry) {
  IndexedPictureToWrite picture{
      .Width = entry.Width, .Height = entry.Height, .XOffset = entry.XOffset, .YOffset = entry.YOffset};
  picture.Indices.resize(static_cast<std::size_t>(entry.Width * entry.Height));
  for (std::int32_t y = 0; y < entry.Height; ++y)
    for (std::int32_t x = 0; x < entry.Width; ++x)
      picture.Indices[static_cast<std::size_t>(y * entry.Width + x)] =
          canvas.At(entry.XOffset + x, entry.YOffset + y);
  return picture;
}

}  // namespace

SamplePainting PaintDollBodies(SamplePaintInput& input) {
  const SamplePictureEntry& entry = input.Entry;
  const std::string_view name = entry.Name;
  SamplePainting painting;
  if (name.starts_with("CHARBK") || name.starts_with("CHRBKF")) {
    const bool female = name.starts_with("CHRBKF");
    const int race = name[7] - '0';
    PictureCanvas canvas(ScreenWidth, ScreenHeight);
    Homeland(canvas, race);
    PictureCanvas body(ScreenWidth, ScreenHeight);
    Body(body, female ? Woman : Man, PeopleSkin(race));
    body.Outline(body.Shade(0, 0, SampleRamp::Ink, 40));
    for (std::int32_t y = 0; y < ScreenHeight; ++y)
      for (std::int32_t x = 0; x < ScreenWidth; ++x)
        if (body.At(x, y) != 0) canvas.Set(x, y, body.At(x, y));
    painting.Frames.push_back(canvas.Picture());
    if (entry.EmbeddedPalette) {
      // The Sarrak's own palette carries their skin at 144-159, where the first-person hands find it (an
      // index 224-239 of a hand takes the entry 80 below): the skin ramp three steps darker.
      const auto& master = SampleMasterPalette();
      std::vector<std::uint8_t> palette(master.begin(), master.end());
      for (std::size_t i = 0; i < SampleRampLength; ++i) {
        const std::size_t from = RampIndex(SampleRamp::Skin, 0) + (i < 3 ? 0 : i - 3);
        for (std::size_t c = 0; c < 3; ++c) palette[(144 + i) * 3 + c] = master[from * 3 + c];
      }
      painting.SixBitPalette = std::move(palette);
    }
    return painting;
  }
  PictureCanvas canvas(ScreenWidth, ScreenHeight);
  const bool female = name.starts_with('F') || name.starts_with('1');
  const Build& build = female ? Woman : Man;
  if (name.ends_with("SLVHELM.IMG")) {
    Helm(canvas, entry.XOffset, entry.YOffset);
  } else {
    const Garment garment = name.substr(1, 5) == "PANTS" ? Garment::Trousers
                            : name[1] == 'S'             ? Garment::ShortShirt
                                                         : Garment::LongShirt;
    Dress(canvas, build, garment);
  }
  canvas.Outline(canvas.Shade(0, 0, SampleRamp::Ink, 40));
  painting.Frames.push_back(Cut(canvas, entry));
  return painting;
}

}  // namespace vuldo
