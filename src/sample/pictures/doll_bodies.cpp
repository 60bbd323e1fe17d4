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

// The axis of a weapon that hangs from the right hand, in 256ths of a pixel for each pixel down it: `Down`
// down and `Lean` out to the screen's left, away from the body (less than 0 leans in, over the leg).
struct Axis {
  std::int32_t Down;
  std::int32_t Lean;
};

// The figure of one sex: its middle, where the neck meets the shoulders, and how broad it is; and the axes
// of the weapons in its right hand, one for a bow, which reaches above the fist as well as below.
struct Build {
  std::int32_t Middle;
  std::int32_t NeckY;
  std::int32_t Shoulders;
  std::int32_t Waist;
  std::int32_t Hips;
  Axis Weapon;
  Axis Bow;
};

// A man's boots' figure stands beside his shin, so his weapon leans out some 13 degrees, left of it, and
// his bow some 30 degrees, so that its string, on the inner side, passes left of it too. A woman's boots'
// figure stands further out, so her weapon leans in some 5 degrees, right of it, and her bow some 33
// degrees, so that its upper limb leans out above the greaves' figure and left of the gauntlets'.
constexpr Build Man{255, 40, 22, 15, 17, {249, 60}, {222, 128}};
constexpr Build Woman{249, 38, 18, 12, 19, {255, -24}, {215, -139}};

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

// The weapon in the doll's right hand hangs from the fist at the doll's side, point or head down, as a
// weapon is held at rest. The equipment screen prints the armour ratings up the screen's left beside the
// body, and one of them beside the fist itself, so a weapon held up from the hand ran through them; below the
// fist only the boots' figure stands in the way, and each sex's axis leans past it. A hilt or haft passes
// through the fist, which shows between the part above it and the part below.
class HeldWeapon {
 public:
  HeldWeapon(PictureCanvas& canvas, Hands hands, Axis axis)
      : canvas_(canvas), x_(hands.Right), y_(hands.Y), down_(axis.Down), lean_(axis.Lean) {}

  // One row across the axis, `along` pixels down it, from `from` to `to` pixels towards the body from it;
  // lit on the outer side.
  void Row(std::int32_t along, std::int32_t from, std::int32_t to, SampleRamp ramp, std::int32_t level) {
    const std::int32_t width = to - from + 1;
    // In half pixels, so that the leaning rows leave no holes.
    for (std::int32_t a = 2 * along; a <= 2 * along + 1; ++a) {
      for (std::int32_t c = 2 * from; c <= 2 * to + 1; ++c) {
        const std::int32_t shade = width < 3 ? level : level + 40 - 80 * ((c >> 1) - from) / (width - 1);
        canvas_.SetShade(x_ + ((-lean_ * a + down_ * c + 256) >> 9),
                         y_ + ((down_ * a + lean_ * c + 256) >> 9), ramp, shade);
      }
    }
  }
  // A piece along the axis from `from` to `to`, `half` pixels either side of a line that bends `bend` pixels
  // towards the body by its far end, narrowing to a point over its last `taper` pixels.
  void Along(std::int32_t from, std::int32_t to, std::int32_t half, SampleRamp ramp, std::int32_t level,
             std::int32_t bend = 0, std::int32_t taper = 0) {
    const std::int32_t span = std::max(1, to - from);
    for (std::int32_t along = from; along <= to; ++along) {
      const std::int32_t offset = bend * (along - from) * (along - from) / (span * span);
      const std::int32_t h = taper > 0 && to - along < taper ? half * (to - along) / taper : half;
      Row(along, offset - h, offset + h, ramp, level);
    }
  }
  // A haft or a grip from `from` above the fist to `to` below it, left out where the fist closes on it.
  void Haft(std::int32_t from, std::int32_t to, std::int32_t half, SampleRamp ramp, std::int32_t level) {
    if (from < -FistReach) Along(from, -FistReach, half, ramp, level);
    if (to > FistReach) Along(FistReach, to, half, ramp, level);
  }
  // A ball of `radius` round the point `along` down the axis and `across` towards the body.
  void Ball(std::int32_t along, std::int32_t across, std::int32_t radius, SampleRamp ramp,
            std::int32_t level) {
    const std::int32_t x = x_ + ((-lean_ * along + down_ * across + 128) >> 8);
    const std::int32_t y = y_ + ((down_ * along + lean_ * across + 128) >> 8);
    canvas_.ShadeEllipse(x - radius, y - radius, 2 * radius + 1, 2 * radius + 1, ramp, level);
  }

  // A sword: its blade `length` long and `half` either side of its middle, bending `bend` towards the body
  // (less than 0, away from it); a cross guard `guard` either side, or with `disc` a round guard of dark
  // iron. The fist closes on the grip under its pommel or cap, and the grip shows `grip` below the fist:
  // above it the sword would lie along the bare forearm. Four pixels or more keep the guard's outer end,
  // which the lean lifts, under the greaves' figure beside the fist.
  void Sword(std::int32_t length, std::int32_t half, std::int32_t guard, std::int32_t grip, std::int32_t bend,
             bool disc) {
    const std::int32_t guard_at = FistReach + 1 + grip;
    Haft(-FistReach - 1, guard_at - 1, 1, disc ? SampleRamp::Ink : SampleRamp::Umber, disc ? 150 : 120);
    if (disc) {
      Row(guard_at - 1, -guard + 1, guard - 1, SampleRamp::Stone, 110);
      Row(guard_at, -guard, guard, SampleRamp::Stone, 120);
    } else {
      Row(guard_at, -guard, guard, SampleRamp::Brass, 170);
      Ball(guard_at, -guard, 1, SampleRamp::Brass, 190);
      Ball(guard_at, guard, 1, SampleRamp::Brass, 190);
    }
    const std::int32_t root = guard_at + 1;
    Along(root, root + length, half, SampleRamp::Pale, 190, bend, half + 2);
    // The fuller of a broad straight blade; the bright edge of a curved one, on its outer side.
    if (bend == 0 && half >= 2)
      Along(root, root + length - half - 3, 0, SampleRamp::Pale, 240);
    else if (bend != 0)
      for (std::int32_t along = root; along < root + length - 1; ++along) {
        const std::int32_t offset = bend * (along - root) * (along - root) / (length * length);
        Row(along, offset - half, offset - half, SampleRamp::Pale, 245);
      }
    if (disc)
      Row(-FistReach - 1, -1, 1, SampleRamp::Stone, 140);
    else
      Ball(-FistReach - 2, 0, 2, SampleRamp::Brass, 180);
  }

  // An axe: its haft from `from` to `to`, and a blade on the outer side (with `double_bladed`, on both) whose
  // edge reaches `reach` from the haft over the `height` pixels before the haft's lower end.
  void Axe(std::int32_t from, std::int32_t to, std::int32_t reach, std::int32_t height, bool double_bladed) {
    Haft(from, to, 1, SampleRamp::Wood, 130);
    const std::int32_t middle = to - height / 2 - 1;
    for (std::int32_t along = to - height; along < to; ++along) {
      const std::int32_t d = std::abs(along - middle) * 16 / (height / 2 + 1);
      const std::int32_t edge = 3 + (reach - 3) * (256 - d * d) / 256;
      Row(along, -edge, -2, SampleRamp::Stone, 150);
      Row(along, -edge, -edge + 1, SampleRamp::Pale, 220);
      if (double_bladed) {
        Row(along, 2, edge, SampleRamp::Stone, 150);
        Row(along, edge - 1, edge, SampleRamp::Pale, 210);
      }
    }
  }

  // A bow in profile, its grip in the fist and its limbs `limb` long bending in, towards the body, by `bend`
  // at their tips, the string straight between them on the inner side: on the outer side it would run under
  // the greaves' figure beside the fist. The limbs leave the fist a little further out than a haft, so that
  // a limb that leans out over the figure passes above it.
  void Bow(std::int32_t limb, std::int32_t bend) {
    for (const std::int32_t side : {-1, 1}) {
      for (std::int32_t d = FistReach + 3; d <= limb; ++d) {
        const std::int32_t offset = bend * d * d / (limb * limb);
        const std::int32_t half = d < limb * 2 / 3 ? 1 : 0;
        Row(side * d, offset - half, offset + half, SampleRamp::Wood, 150);
      }
      Ball(side * limb, bend, 1, SampleRamp::Umber, 140);
    }
    for (std::int32_t d = -limb; d <= limb; ++d) Row(d, bend + 1, bend + 1, SampleRamp::Pale, 230);
  }

 private:
  // How far along the axis the fist holds, either side of its middle.
  static constexpr std::int32_t FistReach = 4;

  PictureCanvas& canvas_;
  std::int32_t x_;
  std::int32_t y_;
  std::int32_t down_;
  std::int32_t lean_;
};

// Weapon `frame` (0-17), in the classic order of the weapons: each of its own kind and length, so that a
// dagger and a broadsword, or a katana and a saber, read apart on the doll.
void DrawWeaponInHand(PictureCanvas& canvas, const Build& b, std::int32_t frame) {
  const bool bow = frame >= 16;
  HeldWeapon weapon(canvas, HandsOf(b), bow ? b.Bow : b.Weapon);
  // The fist hangs some 60 pixels above the ground: the longest blades reach down by the feet, and the staff,
  // held by its head, stands on the ground.
  switch (frame) {
    case 0:  // staff, held by its head
      weapon.Haft(-6, 61, 1, SampleRamp::Wood, 150);
      weapon.Ball(-7, 0, 3, SampleRamp::Wood, 180);
      break;
    case 1:  // dagger
      weapon.Sword(9, 1, 3, 4, 0, false);
      break;
    case 2:  // shortsword
      weapon.Sword(22, 2, 5, 4, 0, false);
      break;
    case 3:  // broadsword
      weapon.Sword(36, 3, 7, 4, 0, false);
      break;
    case 4:  // saber
      weapon.Sword(36, 2, 4, 4, -5, false);
      break;
    case 5:  // longsword
      weapon.Sword(40, 2, 8, 6, 0, false);
      break;
    case 6:  // claymore
      weapon.Sword(43, 3, 10, 9, 0, false);
      break;
    case 7:  // tanto
      weapon.Sword(12, 1, 3, 4, -2, true);
      break;
    case 8:  // wakizashi
      weapon.Sword(24, 1, 3, 5, -3, true);
      break;
    case 9:  // katana
      weapon.Sword(38, 1, 4, 7, -5, true);
      break;
    case 10:  // dai-katana
      weapon.Sword(44, 2, 4, 10, -6, true);
      break;
    case 11:  // mace: a flanged iron head on a short haft
      weapon.Haft(-6, 40, 1, SampleRamp::Wood, 130);
      weapon.Ball(46, 0, 6, SampleRamp::Stone, 170);
      for (const std::int32_t across : {-7, 7}) weapon.Ball(46, across, 1, SampleRamp::Pale, 210);
      weapon.Ball(53, 0, 1, SampleRamp::Pale, 210);
      break;
    case 12:  // flail: a spiked ball that hangs on a chain from the end of its haft, a little out from it
      weapon.Haft(-8, 28, 1, SampleRamp::Wood, 130);
      for (const auto& [along, across] : {std::pair{30, -1}, {32, -2}, {34, -3}, {36, -4}, {38, -5}})
        weapon.Ball(along, across, 1, SampleRamp::Stone, 190);
      weapon.Ball(44, -6, 4, SampleRamp::Stone, 160);
      for (const auto& [along, across] : {std::pair{49, -6}, {44, -11}, {44, -1}})
        weapon.Ball(along, across, 1, SampleRamp::Pale, 210);
      break;
    case 13:  // war hammer: a block of iron across a long haft, a spike behind it
      weapon.Haft(-10, 50, 1, SampleRamp::Wood, 130);
      for (std::int32_t along = 48; along <= 56; ++along) weapon.Row(along, -9, 6, SampleRamp::Stone, 170);
      for (std::int32_t along = 50; along <= 54; ++along)
        weapon.Row(along, 7, 7 + 3 - std::abs(along - 52), SampleRamp::Stone, 150);
      weapon.Along(57, 60, 1, SampleRamp::Stone, 180, 0, 2);
      break;
    case 14:  // war axe
      weapon.Axe(-8, 56, 12, 18, false);
      break;
    case 15:  // battle axe: a blade on either side of its haft, and a spike below them
      weapon.Axe(-6, 57, 11, 15, true);
      weapon.Along(58, 60, 1, SampleRamp::Stone, 180, 0, 2);
      break;
    case 16:  // short bow
      weapon.Bow(34, 9);
      break;
    default:  // long bow
      weapon.Bow(48, 10);
      break;
  }
}

// Shield `frame` (25-28) on the left arm, each of its own shape: the buckler and the round shield discs,
// the kite a rounded top that tapers to a point, and the tower tall and square-sided under a curved top. A
// wooden face lit from the upper left inside an iron rim, with a brass boss.
void DrawShield(PictureCanvas& canvas, Hands hands, std::int32_t frame) {
  struct Shape {
    std::int32_t Width;
    std::int32_t Height;
    std::int32_t Boss;
  };
  constexpr Shape Shapes[] = {{30, 30, 9}, {42, 42, 11}, {40, 64, 9}, {44, 70, 9}};
  const std::int32_t kind = std::clamp(frame - 25, 0, 3);
  const auto [w, h, boss] = Shapes[kind];
  const std::int32_t left = hands.Left + 2 - w / 2;
  const std::int32_t top = hands.Y - 24 - h / 2;
  // Whether the pixel (x, y) of the shield's box lies on it, in twice its coordinates: `across` from the
  // middle column, `down` from the top edge.
  const auto on = [&](std::int32_t x, std::int32_t y) {
    if (x < 0 || x >= w || y < 0 || y >= h) return false;
    const std::int64_t across = std::abs(2 * x + 1 - w);
    const std::int64_t down = 2 * y + 1;
    switch (kind) {
      case 2: {
        // The top a half ellipse a quarter of the height deep; below it the sides close to a point, with a
        // width of w t (2 - t) at t, the share of the taper still to go.
        const std::int64_t cap = h / 2;
        if (down <= cap)
          return across * across * cap * cap + (down - cap) * (down - cap) * w * w <= w * w * cap * cap;
        const std::int64_t taper = 2 * h - cap;
        const std::int64_t to_go = 2 * h - down;
        return across * taper * taper <= w * to_go * (2 * taper - to_go);
      }
      case 3: {
        const std::int64_t cap = h / 4;
        return down > cap ||
               across * across * cap * cap + (down - cap) * (down - cap) * w * w <= w * w * cap * cap;
      }
      default:
        return across * across + (down - h) * (down - h) <= std::int64_t{w} * w;
    }
  };
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      if (!on(x, y)) continue;
      bool rim = false;
      for (std::int32_t dy = -2; dy <= 2 && !rim; ++dy)
        for (std::int32_t dx = -2; dx <= 2 && !rim; ++dx)
          rim = std::abs(dx) + std::abs(dy) <= 2 && !on(x + dx, y + dy);
      // From +48 on the upper left to -48 on the lower right.
      const std::int32_t light = -((2 * x + 1 - w) * 48 / w + (2 * y + 1 - h) * 48 / h);
      canvas.SetShade(left + x, top + y, rim ? SampleRamp::Stone : SampleRamp::Wood,
                      (rim ? 150 : 120) + light);
    }
  }
  const std::int32_t boss_y = kind == 2 ? top + h / 3 : top + h / 2;
  canvas.ShadeEllipse(left + w / 2 - boss / 2, boss_y - boss / 2, boss, boss, SampleRamp::Brass, 170);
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
    DrawWeaponInHand(canvas, b, frame);
  else if (frame >= 25 && frame <= 28)
    DrawShield(canvas, HandsOf(b), frame);
  else
    DrawArmour(canvas, b, female, frame);
  canvas.Outline(canvas.Shade(0, 0, SampleRamp::Ink, 40));
  if (frame == 16 || frame == 17) {
    // A bow's limb and string pass behind the arm that holds it: drawn over the bare forearm, they would
    // read as a second arm beside it.
    PictureCanvas arm(ScreenWidth, ScreenHeight);
    Arms(arm, b, 70, SampleRamp::Skin, 120);
    for (std::int32_t y = 0; y < ScreenHeight; ++y)
      for (std::int32_t x = 0; x < ScreenWidth; ++x)
        if (arm.At(x, y) != 0) canvas.Set(x, y, 0);
  }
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
