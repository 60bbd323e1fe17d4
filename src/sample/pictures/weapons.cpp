// The first-person weapons: the arm and what it holds, in six swings of five frames (chop, down-left,
// left, right, down-right, thrust; the third strikes) and three frames of drawing it, the last at rest; the
// bare hand's two punches; and the bow, drawn and loosed. Each frame is cut to what it shows and placed so
// that the arm ends on the bottom row of the view, row 146. The arm alone uses the skin ramp.

#include <algorithm>
#include <array>
#include <string_view>

#include "sample/pictures/kit.h"
#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

constexpr std::int32_t ViewWidth = 320;
constexpr std::int32_t ViewBottom = 146;

// The hand's place on the view and the way the weapon points from it (128 a turn, 0 to the right, 32 up).
struct Grip {
  std::int32_t X;
  std::int32_t Y;
  std::int32_t Angle;
};

struct Swing {
  Grip Start;
  Grip Strike;
  Grip End;
};

constexpr std::array<Swing, 6> Swings = {{
    {{215, 50, 40}, {165, 118, 6}, {175, 135, 0}},    // chop
    {{255, 55, 44}, {135, 118, 60}, {110, 132, 66}},  // down-left
    {{280, 95, 22}, {160, 92, 52}, {118, 104, 62}},   // left
    {{118, 100, 58}, {228, 92, 26}, {272, 104, 12}},  // right
    {{112, 55, 46}, {218, 118, 18}, {250, 130, 8}},   // down-right
    {{222, 128, 38}, {172, 84, 36}, {206, 114, 37}},  // thrust
}};

constexpr std::array<Grip, 3> Drawing = {{{252, 150, 44}, {236, 136, 42}, {220, 120, 40}}};
// Drawn, the sword rises to rest higher on the right, the fist about row 90, so that the hand still shows
// where the view stands the sword on the screen's bottom and the HUD covers the lower rows of its frames.
constexpr std::array<Grip, 3> SwordDrawing = {{{252, 150, 44}, {240, 120, 40}, {228, 90, 36}}};

struct Punch {
  Grip Start;
  Grip Strike;
  Grip End;
  bool LeftArm;
};

constexpr std::array<Punch, 2> Punches = {{
    {{232, 128, 0}, {176, 82, 0}, {214, 114, 0}, false},
    {{88, 128, 0}, {146, 82, 0}, {104, 114, 0}, true},
}};

Grip Between(const Grip& a, const Grip& b) {
  return {(a.X + b.X) / 2, (a.Y + b.Y) / 2, (a.Angle + b.Angle) / 2};
}

enum class Weapon : std::uint8_t { Hand, Sword, Staff, Hammer, Mace, Axe };

// A straight bar from (x0, y0) to (x1, y1), `half` pixels either side, lit on its upper left.
void Bar(PictureCanvas& canvas, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
         std::int32_t half, SampleRamp ramp, std::int32_t level) {
  for (std::int32_t offset = -half; offset <= half; ++offset) {
    const std::int32_t shade = level + (offset < 0 ? 40 : offset > 0 ? -40 : 0);
    const std::int32_t steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (std::int32_t i = 0; i <= steps; ++i) {
      const std::int32_t x = x0 + (x1 - x0) * i / std::max(1, steps);
      const std::int32_t y = y0 + (y1 - y0) * i / std::max(1, steps);
      // Across the bar: a step to the lower right of its line.
      const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
      canvas.SetShade(steep ? x + offset : x, steep ? y : y + offset, ramp, shade);
    }
  }
}

// Shades every pixel of the view that lies within `reach` pixels of the grip by `paint`, which is given the
// pixel's place along the weapon and across it (in 256ths of a pixel, across growing to the right of the
// weapon's line as it points away) and answers a ramp and level, or no level (below 0) to leave it.
template <typename Paint>
void PaintAlong(PictureCanvas& canvas, const Grip& grip, std::int32_t reach, Paint paint) {
  const std::int32_t c = KitCosine(grip.Angle);
  const std::int32_t s = -KitSine(grip.Angle);
  for (std::int32_t y = grip.Y - reach; y <= grip.Y + reach; ++y) {
    for (std::int32_t x = grip.X - reach; x <= grip.X + reach; ++x) {
      const std::int32_t dx = x - grip.X;
      const std::int32_t dy = y - grip.Y;
      const auto [ramp, level] = paint(c * dx + s * dy, c * dy - s * dx);
      if (level >= 0) canvas.SetShade(x, y, ramp, level);
    }
  }
}

enum class SwordPart : std::uint8_t { Hilt, Blade };

using Shade = std::pair<SampleRamp, std::int32_t>;
constexpr Shade None = {SampleRamp::Ink, -1};

// The sword, its grip in the fist: a brass pommel below the fist and a leather-bound grip through it (the
// hilt); a brass crossguard on the knuckles and a steel blade with a dark fuller down its middle, bevels lit
// on the upper left and shaded on the lower right, and a bright edge, narrowing to the point.
void DrawSword(PictureCanvas& canvas, const Grip& grip, SwordPart part) {
  constexpr std::int32_t Px = 256;
  constexpr std::int32_t GuardAt = 13 * Px;
  constexpr std::int32_t BladeFrom = 16 * Px;
  constexpr std::int32_t TaperFrom = 72 * Px;
  constexpr std::int32_t Tip = 90 * Px;
  if (part == SwordPart::Hilt) {
    PaintAlong(canvas, grip, 24, [](std::int32_t along, std::int32_t across) -> Shade {
      // The pommel, a ball lit on its upper left.
      const std::int32_t pd = along + 15 * Px;
      if (pd * pd + across * across <= (4 * Px) * (4 * Px))
        return {SampleRamp::Brass, 200 - (across - pd) / 40};
      // The grip, wound with leather in bands.
      if (along >= -12 * Px && along < GuardAt && std::abs(across) <= 2 * Px)
        return {SampleRamp::Wood, ((along / Px) % 3 == 0 ? 90 : 130) - across / 20};
      return None;
    });
    return;
  }
  PaintAlong(canvas, grip, 92, [](std::int32_t along, std::int32_t across) -> Shade {
    // The crossguard, its arms ending in knobs.
    if (std::abs(along - GuardAt) <= 2 * Px && std::abs(across) <= 12 * Px)
      return {SampleRamp::Brass, (along > GuardAt ? 225 : 165) - std::abs(across) / 64};
    for (const std::int32_t side : {-13 * Px, 13 * Px}) {
      const std::int32_t kd = along - GuardAt;
      const std::int32_t ka = across - side;
      if (kd * kd + ka * ka <= (3 * Px) * (3 * Px)) return {SampleRamp::Brass, 210 - (ka - kd) / 40};
    }
    if (along <= GuardAt + 2 * Px || along > Tip) return None;
    // Half the blade's width: four pixels at the guard, three where it begins to narrow, none at the point.
    const std::int32_t half = along < TaperFrom ? 4 * Px - (along - BladeFrom) * Px / (TaperFrom - BladeFrom)
                                                : 3 * (Tip - along) / ((Tip - TaperFrom) / Px);
    if (std::abs(across) > half) return None;
    const std::int32_t t = half > 0 ? across * 100 / half : 0;  // -100 on the lit edge to 100 on the other
    const std::int32_t brighter_to_the_point = (along - BladeFrom) / (Px * 3);
    if (t <= -70) return {SampleRamp::Pale, 236};
    if (t >= 75) return {SampleRamp::Stone, 200};
    if (std::abs(t) <= 22 && along < TaperFrom - 6 * Px) return {SampleRamp::Stone, 96};
    if (t < 0) return {SampleRamp::Pale, 176 + brighter_to_the_point};
    return {SampleRamp::Stone, 136 + brighter_to_the_point};
  });
}

void DrawWeapon(PictureCanvas& canvas, Weapon weapon, const Grip& grip) {
  const std::int32_t c = KitCosine(grip.Angle);
  const std::int32_t s = -KitSine(grip.Angle);
  const auto along = [&](std::int32_t distance, std::int32_t across) {
    return std::pair{grip.X + (c * distance - s * across) / 256, grip.Y + (s * distance + c * across) / 256};
  };
  const auto bar = [&](std::int32_t from, std::int32_t to, std::int32_t half, SampleRamp ramp,
                       std::int32_t level) {
    const auto [x0, y0] = along(from, 0);
    const auto [x1, y1] = along(to, 0);
    Bar(canvas, x0, y0, x1, y1, half, ramp, level);
  };
  switch (weapon) {
    case Weapon::Hand:
    case Weapon::Sword:  // drawn in two parts about the fist by DrawSword
      return;
    case Weapon::Staff: {
      bar(-40, 90, 2, SampleRamp::Wood, 150);
      const auto [tx, ty] = along(92, 0);
      canvas.ShadeEllipse(tx - 5, ty - 5, 11, 11, SampleRamp::Sky, 210);
      break;
    }
    case Weapon::Hammer: {
      bar(-10, 52, 2, SampleRamp::Wood, 140);
      const auto [hx0, hy0] = along(52, -12);
      const auto [hx1, hy1] = along(52, 12);
      Bar(canvas, hx0, hy0, hx1, hy1, 6, SampleRamp::Stone, 170);
      break;
    }
    case Weapon::Mace: {
      bar(-10, 42, 2, SampleRamp::Wood, 140);
      const auto [mx, my] = along(48, 0);
      canvas.ShadeEllipse(mx - 8, my - 8, 17, 17, SampleRamp::Stone, 180);
      for (const std::int32_t spike : {-10, 10}) {
        const auto [sx, sy] = along(48, spike);
        canvas.ShadeEllipse(sx - 2, sy - 2, 5, 5, SampleRamp::Pale, 200);
      }
      break;
    }
    case Weapon::Axe: {
      bar(-10, 58, 2, SampleRamp::Wood, 140);
      for (std::int32_t d = 40; d < 60; ++d) {
        const std::int32_t reach = 16 - std::abs(d - 50);
        const auto [ax0, ay0] = along(d, 2);
        const auto [ax1, ay1] = along(d, 2 + reach);
        Bar(canvas, ax0, ay0, ax1, ay1, 0, SampleRamp::Pale, 170 + (d - 40) * 3);
      }
      break;
    }
  }
}

void DrawArm(PictureCanvas& canvas, const Grip& grip, bool left_arm) {
  const std::int32_t elbow_x = grip.X + (left_arm ? -40 : 40);
  const std::int32_t elbow_y = ViewBottom + 20;
  for (std::int32_t i = 0; i <= 32; ++i) {
    const std::int32_t x = grip.X + (elbow_x - grip.X) * i / 32;
    const std::int32_t y = grip.Y + (elbow_y - grip.Y) * i / 32;
    canvas.ShadeEllipse(x - 12, y - 11, 24, 23, SampleRamp::Skin, 150);
  }
  canvas.ShadeEllipse(grip.X - 13, grip.Y - 11, 26, 22, SampleRamp::Skin, 190);
  // Knuckles and the line of the fingers.
  for (std::int32_t k = 0; k < 4; ++k) {
    canvas.ShadeEllipse(grip.X - 11 + k * 6, grip.Y - 11, 6, 6, SampleRamp::Skin, 210);
    canvas.FillRect(grip.X - 7 + k * 6, grip.Y - 5, 1, 8, RampIndex(SampleRamp::Skin, 7));
  }
}

// The frame's picture: drawn on the view, then cut to what it shows down to row 146, and placed there.
IndexedPictureToWrite DrawFrame(Weapon weapon, const Grip& grip, bool left_arm) {
  PictureCanvas canvas(ViewWidth, ViewBottom + 1);
  // A weapon held up shows behind the fist; one held low, in front of it. The sword's guard and blade stand
  // on the knuckles either way, and only its hilt goes behind.
  const bool behind = grip.Angle >= 16 && grip.Angle <= 80;
  if (weapon == Weapon::Sword) {
    if (behind) DrawSword(canvas, grip, SwordPart::Hilt);
    DrawArm(canvas, grip, left_arm);
    if (!behind) DrawSword(canvas, grip, SwordPart::Hilt);
    DrawSword(canvas, grip, SwordPart::Blade);
  } else {
    if (behind) DrawWeapon(canvas, weapon, grip);
    DrawArm(canvas, grip, left_arm);
    if (!behind) DrawWeapon(canvas, weapon, grip);
  }
  canvas.Outline(RampIndex(SampleRamp::Ink, 1));
  std::int32_t left = ViewWidth;
  std::int32_t right = -1;
  std::int32_t top = ViewBottom + 1;
  for (std::int32_t y = 0; y <= ViewBottom; ++y) {
    for (std::int32_t x = 0; x < ViewWidth; ++x) {
      if (canvas.At(x, y) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
    }
  }
  IndexedPictureToWrite frame{
      .Width = right - left + 1, .Height = ViewBottom - top + 1, .XOffset = left, .YOffset = top};
  for (std::int32_t y = top; y <= ViewBottom; ++y) {
    for (std::int32_t x = left; x <= right; ++x) frame.Indices.push_back(canvas.At(x, y));
  }
  return frame;
}

// The bow held upright in the left hand before the view, drawn with an arrow nocked (`drawn`) or just
// loosed, the string straight and the right hand gone. The entry's rectangle of the view is cut out.
IndexedPictureToWrite DrawBow(const SamplePictureEntry& entry, bool drawn) {
  PictureCanvas canvas(ViewWidth, ViewBottom + 1);
  constexpr Grip Hold = {150, 104, 32};
  constexpr std::int32_t TopY = 60;
  constexpr std::int32_t Reach = ViewBottom - Hold.Y + 8;
  // The limbs bend away from the archer: their tips lie to the right of the grip.
  const auto limb_x = [&](std::int32_t y) {
    const std::int32_t t = std::abs(y - Hold.Y) * 256 / (Hold.Y - TopY);
    return Hold.X + t * t * 18 / 65536;
  };
  const std::int32_t tip_top_x = limb_x(TopY);
  const std::int32_t tip_bottom_y = Hold.Y + Reach;
  const std::int32_t tip_bottom_x = limb_x(tip_bottom_y);
  const Grip nock = drawn ? Grip{204, 136, 0} : Grip{(tip_top_x + tip_bottom_x) / 2, Hold.Y, 0};
  canvas.Line(tip_top_x, TopY, nock.X, nock.Y, RampIndex(SampleRamp::Pale, 12));
  canvas.Line(nock.X, nock.Y, tip_bottom_x, tip_bottom_y, RampIndex(SampleRamp::Pale, 10));
  for (std::int32_t y = TopY; y <= tip_bottom_y; ++y) {
    const std::int32_t x = limb_x(y);
    const std::int32_t half = std::abs(y - Hold.Y) < 40 ? 2 : 1;
    for (std::int32_t dx = -half; dx <= half; ++dx)
      canvas.SetShade(x + dx, y, SampleRamp::Wood, 150 + (dx < 0 ? 50 : dx > 0 ? -40 : 0));
  }
  canvas.ShadeEllipse(tip_top_x - 2, TopY - 2, 5, 5, SampleRamp::Pale, 190);
  DrawArm(canvas, Hold, true);
  if (drawn) {
    // The arrow from the nock to its head past the grip, its fletching by the right hand.
    Bar(canvas, nock.X, nock.Y, Hold.X + 10, Hold.Y - 10, 0, SampleRamp::Wood, 190);
    // The head, a barb pointing up and away past the bow.
    for (std::int32_t i = 0; i < 7; ++i) {
      canvas.Line(Hold.X + 3 + i, Hold.Y - 18, Hold.X + 3, Hold.Y - 18 + i,
                  RampIndex(SampleRamp::Stone, i < 3 ? 14 : 10));
    }
    for (std::int32_t i = 0; i < 10; ++i) {
      canvas.Set(nock.X - 8 - i, nock.Y - 12 - i, RampIndex(SampleRamp::Blood, 10));
      canvas.Set(nock.X - 4 - i, nock.Y - 13 - i, RampIndex(SampleRamp::Blood, 12));
    }
    DrawArm(canvas, nock, false);
  }
  canvas.Outline(RampIndex(SampleRamp::Ink, 1));
  IndexedPictureToWrite frame{.Width = entry.Width, .Height = entry.Height};
  RequireArgument(entry.YOffset + entry.Height == ViewBottom + 1, "entry");
  for (std::int32_t y = 0; y < entry.Height; ++y) {
    for (std::int32_t x = 0; x < entry.Width; ++x)
      frame.Indices.push_back(canvas.At(entry.XOffset + x, entry.YOffset + y));
  }
  return frame;
}

Weapon WeaponOf(std::string_view name) {
  if (name == "SWORD.CIF") return Weapon::Sword;
  if (name == "STAFF.CIF") return Weapon::Staff;
  if (name == "HAMMER.CIF") return Weapon::Hammer;
  if (name == "MACE.CIF") return Weapon::Mace;
  if (name == "AXE.CIF") return Weapon::Axe;
  RequireArgument(name == "HAND.CIF", "entry");
  return Weapon::Hand;
}

}  // namespace

SamplePainting PaintWeapons(SamplePaintInput& input) {
  SamplePainting painting;
  if (input.Entry.Name == "ARROWHLF.CFA") {
    for (const bool drawn : {true, false}) painting.Frames.push_back(DrawBow(input.Entry, drawn));
    return painting;
  }
  const Weapon weapon = WeaponOf(input.Entry.Name);
  const auto five = [&](const Grip& start, const Grip& strike, const Grip& end, bool left_arm) {
    for (const Grip& grip : {start, Between(start, strike), strike, Between(strike, end), end}) {
      painting.Frames.push_back(DrawFrame(weapon, grip, left_arm));
    }
  };
  if (weapon == Weapon::Hand) {
    for (const Punch& punch : Punches) five(punch.Start, punch.Strike, punch.End, punch.LeftArm);
  } else {
    for (const Swing& swing : Swings) five(swing.Start, swing.Strike, swing.End, false);
  }
  for (const Grip& grip : weapon == Weapon::Sword ? SwordDrawing : Drawing)
    painting.Frames.push_back(DrawFrame(weapon, grip, false));
  return painting;
}

}  // namespace vuldo
