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

// Linen under everything: a wrap about the hips and the tops of the legs, and for a woman a band across the
// breast. The creation sheet shows the body without garments; in play the shirt and trousers hide it.
void Underclothes(PictureCanvas& canvas, const Build& b, bool female) {
  constexpr SampleRamp Linen = SampleRamp::Wood;
  constexpr std::int32_t Level = 100;
  Torso(canvas, b, b.NeckY + 54, b.NeckY + 66, Linen, Level);
  const std::int32_t from_y = b.NeckY + 64;
  const std::int32_t to_y = b.NeckY + 76;
  for (const std::int32_t side : {-1, 1}) {
    // Along the leg's own line and thickness, as far as the wrap reaches.
    const std::int32_t hip_x = b.Middle + side * (b.Hips - 8);
    const std::int32_t foot_x = b.Middle + side * (b.Hips - 5);
    for (std::int32_t y = from_y; y <= to_y; ++y) {
      const std::int32_t x = hip_x + (foot_x - hip_x) * (y - from_y) / (178 - from_y);
      const std::int32_t r = 9 - 3 * (y - from_y) / (178 - from_y);
      for (std::int32_t dx = -r; dx <= r; ++dx)
        canvas.SetShade(x + dx, y, Linen, Level + 20 - (dx + r) * 40 / (2 * r + 1));
    }
  }
  if (female) Torso(canvas, b, b.NeckY + 16, b.NeckY + 30, Linen, Level);
}

// The body in the people's skin, from the neck to the feet on row 184, in its underclothes.
void Body(PictureCanvas& canvas, const Build& b, const SampleSkin& skin, bool female) {
  canvas.ShadeRect(b.Middle - 5, b.NeckY - 6, 11, 14, skin.Ramp, skin.Level - 20);
  Arms(canvas, b, 70, skin.Ramp, skin.Level);
  Torso(canvas, b, b.NeckY + 4, b.NeckY + 66, skin.Ramp, skin.Level);
  Legs(canvas, b, b.NeckY + 64, 178, skin.Ramp, skin.Level);
  for (const std::int32_t side : {-1, 1}) {
    const std::int32_t foot_x = b.Middle + side * (b.Hips - 5);
    canvas.ShadeEllipse(foot_x - 8 + side * 2, 176, 16, 8, skin.Ramp, skin.Level - 10);
  }
  Underclothes(canvas, b, female);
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

// The equipment layers lie over the doll on the right of the screen, from x 172 on.
constexpr std::int32_t LayerX = 172;
constexpr std::int32_t LayerWidth = ScreenWidth - LayerX;

// Where the doll's hands hang. The doll faces the viewer, so its right hand is on the screen's left, where
// the ratings of the game put the right arm.
struct Hands {
  std::int32_t Right = 0;
  std::int32_t Left = 0;
  std::int32_t Y = 0;
};

Hands HandsOf(const Build& b) {
  return {.Right = b.Middle - b.Shoulders - 14, .Left = b.Middle + b.Shoulders + 14, .Y = b.NeckY + 12 + 70};
}

// Weapon `frame` (0-17): a blade in the right hand, longer for the larger weapons.
void DrawBlade(PictureCanvas& canvas, Hands hands, std::int32_t frame) {
  const std::int32_t length = 50 + frame * 3;
  for (std::int32_t t = 0; t < 3; ++t)
    canvas.Line(hands.Right - 1 + t, hands.Y - 5, hands.Right + 7 + t, hands.Y - 5 - length,
                canvas.Shade(0, 0, SampleRamp::Pale, 200 - t * 30));
  canvas.ShadeRect(hands.Right - 8, hands.Y - 7, 17, 4, SampleRamp::Brass, 140);
}

// Shield `frame` (25-28) on the left arm, larger for the later ones.
void DrawShield(PictureCanvas& canvas, Hands hands, std::int32_t frame) {
  const std::int32_t grow = (frame - 25) * 4;
  const std::int32_t w = 36 + grow;
  const std::int32_t h = 50 + grow;
  const std::int32_t cx = hands.Left + 2;
  const std::int32_t cy = hands.Y - 24;
  canvas.ShadeEllipse(cx - w / 2, cy - h / 2, w, h, SampleRamp::Wood, 120);
  canvas.ShadeEllipse(cx - 5, cy - 5, 11, 11, SampleRamp::Brass, 170);
}

// A piece of plate, chain or leather: its material's colour and level, and the colour of its seams.
struct Material {
  bool Plate = false;
  bool Chain = false;
  SampleRamp Ramp = SampleRamp::Wood;
  std::int32_t Level = 0;
  std::uint8_t Seam = 0;
};

void DrawCuirass(PictureCanvas& canvas, const Build& b, const Material& m) {
  Build armour = b;
  armour.Shoulders += 2;
  armour.Waist += 2;
  armour.Hips += 2;
  Torso(canvas, armour, b.NeckY + 5, b.NeckY + 62, m.Ramp, m.Level);
  canvas.FillRect(b.Middle - armour.Hips, b.NeckY + 50, 2 * armour.Hips + 1, 1, m.Seam);
  if (m.Plate) canvas.Line(b.Middle, b.NeckY + 8, b.Middle, b.NeckY + 49, canvas.Shade(0, 0, m.Ramp, 240));
}

void DrawGauntlets(PictureCanvas& canvas, Hands hands, const Material& m) {
  for (const std::int32_t hx : {hands.Left, hands.Right}) {
    canvas.ShadeEllipse(hx - 6, hands.Y - 6, 13, 13, m.Ramp, m.Level);
    canvas.ShadeRect(hx - 6, hands.Y - 12, 13, 6, m.Ramp, m.Level - 20);
  }
}

void DrawGreaves(PictureCanvas& canvas, const Build& b, const Material& m) {
  for (const std::int32_t side : {-1, 1}) {
    const std::int32_t hip_x = b.Middle + side * (b.Hips - 8);
    const std::int32_t foot_x = b.Middle + side * (b.Hips - 5);
    const std::int32_t from_y = b.NeckY + 64;
    const auto at = [&](std::int32_t y) { return hip_x + (foot_x - hip_x) * (y - from_y) / (178 - from_y); };
    Limb(canvas, at(b.NeckY + 74), b.NeckY + 74, at(166), 166, 10, 8, m.Ramp, m.Level);
    canvas.FillRect(at(b.NeckY + 104) - 8, b.NeckY + 104, 17, 1, m.Seam);
  }
}

// The pauldron on the screen's right (`side` 1, the left pauldron) or left (-1).
void DrawPauldron(PictureCanvas& canvas, const Build& b, const Material& m, std::int32_t side) {
  const std::int32_t x = b.Middle + side * (b.Shoulders + 1);
  canvas.ShadeEllipse(x - 9, b.NeckY + 3, 19, 16, m.Ramp, m.Level + 10);
  canvas.FillRect(x - 8, b.NeckY + 13, 17, 1, m.Seam);
}

// Over the head box of the sex: a cap down to the brow with cheek guards, the face left clear.
void DrawHelm(PictureCanvas& canvas, const Material& m, bool female) {
  const std::int32_t x = female ? 236 : 245;
  const std::int32_t y = female ? 10 : 13;
  constexpr std::int32_t W = 27;
  canvas.ShadeEllipse(x - 2, y - 3, W + 4, 26, m.Ramp, m.Level + 10);
  canvas.ShadeRect(x - 2, y + 10, 5, 16, m.Ramp, m.Level);
  canvas.ShadeRect(x + W - 3, y + 10, 5, 16, m.Ramp, m.Level - 20);
  for (std::int32_t yy = y + 12; yy < y + 24; ++yy)
    for (std::int32_t xx = x + 3; xx < x + W - 3; ++xx) canvas.Set(xx, yy, 0);
  canvas.FillRect(x - 2, y + 10, W + 4, 1, m.Seam);
  if (m.Plate) canvas.ShadeRect(x + W / 2 - 1, y + 10, 3, 8, m.Ramp, m.Level);
}

void DrawBoots(PictureCanvas& canvas, const Build& b, const Material& m) {
  for (const std::int32_t side : {-1, 1}) {
    const std::int32_t foot_x = b.Middle + side * (b.Hips - 5);
    canvas.ShadeRect(foot_x - 7, 158, 15, 18, m.Ramp, m.Level);
    canvas.ShadeEllipse(foot_x - 9 + side * 2, 172, 18, 12, m.Ramp, m.Level - 10);
    canvas.FillRect(foot_x - 7, 160, 15, 1, m.Seam);
  }
}

// The grain of the material: rings of mail, stitches along leather, nothing on polished plate.
void AddGrain(PictureCanvas& canvas, const Material& m) {
  for (std::int32_t y = 0; y < ScreenHeight; ++y) {
    for (std::int32_t x = LayerX; x < ScreenWidth; ++x) {
      if (canvas.At(x, y) == 0) continue;
      if (m.Chain && (x + 2 * y) % 4 == 0) canvas.Set(x, y, canvas.Shade(x, y, m.Ramp, m.Level - 45));
      if (!m.Plate && !m.Chain && y % 9 == 0 && x % 3 == 0)
        canvas.Set(x, y, canvas.Shade(x, y, m.Ramp, m.Level + 60));
    }
  }
}

// Armour `frame`: plate 18-24, chain 29-35 and leather 36-42, each set the seven pieces in the classic order
// (cuirass, gauntlets, greaves, left and right pauldron, helm, boots), shaped over the limbs they cover.
void DrawArmour(PictureCanvas& canvas, const Build& b, bool female, std::int32_t frame) {
  Material m;
  m.Plate = frame <= 24;
  m.Chain = frame >= 29 && frame <= 35;
  const std::int32_t piece = frame - (m.Plate ? 18 : m.Chain ? 29 : 36);
  m.Ramp = m.Plate ? SampleRamp::Pale : m.Chain ? SampleRamp::Stone : SampleRamp::Wood;
  m.Level = m.Plate ? 180 : m.Chain ? 140 : 110;
  m.Seam = canvas.Shade(0, 0, m.Ramp, m.Level - 70);
  switch (piece) {
    case 0:
      DrawCuirass(canvas, b, m);
      break;
    case 1:
      DrawGauntlets(canvas, HandsOf(b), m);
      break;
    case 2:
      DrawGreaves(canvas, b, m);
      break;
    case 3:
    case 4:
      DrawPauldron(canvas, b, m, piece == 3 ? 1 : -1);
      break;
    case 5:
      DrawHelm(canvas, m, female);
      break;
    default:
      DrawBoots(canvas, b, m);
      break;
  }
  AddGrain(canvas, m);
}

// One frame of "0EQUIP.CIF" or "1EQUIP.CIF", drawn over the figure of its sex, in the colour and grain of
// its material: a weapon, a shield or a piece of armour.
IndexedPictureToWrite EquipmentLayer(const Build& b, bool female, std::int32_t frame) {
  PictureCanvas canvas(ScreenWidth, ScreenHeight);
  if (frame <= 17)
    DrawBlade(canvas, HandsOf(b), frame);
  else if (frame >= 25 && frame <= 28)
    DrawShield(canvas, HandsOf(b), frame);
  else
    DrawArmour(canvas, b, female, frame);
  canvas.Outline(canvas.Shade(0, 0, SampleRamp::Ink, 40));
  return Cut(canvas, {.Width = LayerWidth, .Height = ScreenHeight, .XOffset = LayerX});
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
    Body(body, female ? Woman : Man, PeopleSkin(race), female);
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

SamplePainting PaintEquipmentLayers(SamplePaintInput& input) {
  const SamplePictureEntry& entry = input.Entry;
  RequireArgument(entry.Width == LayerWidth && entry.Height == ScreenHeight, "entry");
  const bool female = entry.Name.starts_with('1');
  SamplePainting painting;
  for (std::int32_t frame = 0; frame < entry.Frames; ++frame)
    painting.Frames.push_back(EquipmentLayer(female ? Woman : Man, female, frame));
  return painting;
}

}  // namespace vuldo
