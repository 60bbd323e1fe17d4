#include "shell/frame/blow_sign.h"

#include <algorithm>
#include <cmath>

#include "engine/interface/painter.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"

namespace vuldo {
namespace {

// Below this share of the full sideways, forwards or backwards reach an edge stays dark, and it glows fully
// at `Dead + Span`: a side lights from some 12 degrees off the line of sight and fully from 44, the top
// fully within 46 degrees of it and not beyond 78, and behind lights from some 100 degrees and fully from
// 134.
constexpr float Dead = 0.2f;
constexpr float Span = 0.5f;
// How deep the glow reaches into the view: a side as a share of the view's width, at most of its height; the
// top and bottom as a share of its height, at most of its width. Deep and strong enough to be seen out of
// the corner of the eye over dark stone, red brick or a lit floor.
constexpr float SideOfWidth = 0.13f;
constexpr float SideOfHeight = 0.3f;
constexpr float EndOfHeight = 0.14f;
constexpr float EndOfWidth = 0.13f;
constexpr int Strips = 16;
// A bright red, lighter than the dungeon's red brick, nearly opaque at the edge.
constexpr engine::Color Red{1.0f, 0.14f, 0.08f, 0.9f};
// Each lit edge carries an arrowhead pointing out of the view towards the creature, deep gold in a
// near-black rim, so that its shape reads over the red glow, red brick or a lit floor. Its length and margin
// from the edge are shares of the view's height, its base a share of its length.
constexpr float ArrowOfHeight = 0.1f;
constexpr float ArrowBaseOfLength = 1.5f;
constexpr float ArrowMarginOfHeight = 0.012f;
constexpr float RimPixels = 4.0f;
constexpr int ArrowSteps = 12;
// Below this share of an edge's full reach it carries no arrow: the side of a creature well behind it, say.
// The arrow stays solid while the glow fades to half, and fades out with its last half, so that its shape
// still reads after the red has gone faint.
constexpr float ArrowFrom = 0.5f;
constexpr float ArrowSolidFrom = 0.5f;
// A deep gold, not a pale one: over the red and a lit floor a pale fill reads as washed out.
constexpr engine::Color Fill{1.0f, 0.8f, 0.16f, 1.0f};
constexpr engine::Color Rim{0.06f, 0.0f, 0.0f, 0.95f};
// The arrow on the top edge keeps this far to the side of what it must leave clear, the compass.
constexpr float ClearPixels = 6.0f;

float Reach(float share) { return std::clamp((share - Dead) / Span, 0.0f, 1.0f); }

// A solid arrowhead in steps, its tip at `tip` and pointing along `out` (a unit step along x or y), `length`
// long and `base` wide where it ends, in `color`.
void AddArrow(std::vector<BlowSign::Band>& bands, engine::Vec2 tip, engine::Vec2 out, float length,
              float base, engine::Color color) {
  const float step = length / ArrowSteps;
  for (int i = 0; i < ArrowSteps; ++i) {
    const float near = step * static_cast<float>(i);
    const float half = base / 2.0f * static_cast<float>(i + 1) / ArrowSteps;
    engine::ScreenRect rect;
    if (out.x == 0.0f) {
      const float y = out.y > 0.0f ? tip.y - near - step : tip.y + near;
      rect = {tip.x - half, y, 2.0f * half, step};
    } else {
      const float x = out.x > 0.0f ? tip.x - near - step : tip.x + near;
      rect = {x, tip.y - half, step, 2.0f * half};
    }
    bands.push_back({rect, color});
  }
}

// The arrowhead at `tip` with its near-black rim, for a glow as strong as `strength`.
void AddRimmedArrow(std::vector<BlowSign::Band>& bands, engine::Vec2 tip, engine::Vec2 out, float length,
                    float strength) {
  strength = std::min(strength / ArrowSolidFrom, 1.0f);
  const float base = length * ArrowBaseOfLength;
  // The rim's arrowhead lies round the red one: its tip further out, longer and wider.
  AddArrow(bands, tip + out * (RimPixels * 1.8f), out, length + RimPixels * 3.2f, base + RimPixels * 4.0f,
           {Rim.R, Rim.G, Rim.B, Rim.A * strength});
  AddArrow(bands, tip, out, length, base, {Fill.R, Fill.G, Fill.B, Fill.A * strength});
}

}  // namespace

std::optional<float> BlowBearing(engine::Vec3 eye, engine::Vec3 forward, engine::Vec3 attacker) {
  engine::Vec3 to = attacker - eye;
  to.y = 0.0f;
  forward.y = 0.0f;
  if (glm::length(to) < 1e-4f || glm::length(forward) < 1e-4f) return std::nullopt;
  to = glm::normalize(to);
  forward = glm::normalize(forward);
  // The eye's right across the floor, as a node turned about the vertical has it (+Z ahead, +X right).
  const engine::Vec3 right{forward.z, 0.0f, -forward.x};
  return std::atan2(glm::dot(right, to), glm::dot(forward, to));
}

WorldViewport::BlowSide SideOfBearing(std::optional<float> bearing) {
  using Side = WorldViewport::BlowSide;
  if (!bearing) return Side::Unknown;
  const float across = std::sin(*bearing);
  if (std::abs(across) < 0.34f) return std::cos(*bearing) > 0.0f ? Side::Ahead : Side::Unknown;
  return across > 0.0f ? Side::Right : Side::Left;
}

bool InPicture(const engine::Camera& camera, engine::Vec3 attacker, const engine::ScreenRect& world,
               float screen_width, float screen_height) {
  const engine::Vec3 seen = camera.WorldToViewportPoint(attacker);
  if (seen.z <= 0.0f) return false;
  // The camera's viewport is a share of the screen with its origin at the bottom left.
  const engine::Rect viewport = camera.Viewport();
  const float x = (viewport.X + seen.x * viewport.Width) * screen_width;
  const float y = (1.0f - (viewport.Y + seen.y * viewport.Height)) * screen_height;
  return world.Contains({x, y});
}

void BlowSign::Strike(engine::Vec3 attacker, engine::Vec3 picture, double unscaled_time) {
  attacker_ = attacker;
  picture_ = picture;
  struck_at_ = unscaled_time;
}

float BlowSign::Strength(double unscaled_time) const {
  if (!struck_at_) return 0.0f;
  const double since = unscaled_time - *struck_at_;
  if (since < 0.0 || since >= FadeSeconds) return 0.0f;
  return static_cast<float>(since <= HoldSeconds ? 1.0 : (FadeSeconds - since) / (FadeSeconds - HoldSeconds));
}

BlowSign::Glow BlowSign::At(double unscaled_time, float bearing, bool in_picture,
                            std::optional<float> across_view) const {
  const float strength = Strength(unscaled_time);
  if (strength <= 0.0f) return {};
  const float across = std::sin(bearing);
  const float left = Reach(-across);
  const float right = Reach(across);
  // One out of the picture and not far to a side lies below it, or behind.
  const float below = in_picture ? 0.0f : 1.0f - std::max(left, right);
  const bool ahead = std::cos(bearing) > 0.0f;
  return {.Left = strength * left,
          .Right = strength * right,
          .Top = in_picture ? strength * Reach(std::cos(bearing)) : 0.0f,
          .Bottom = strength * std::max(Reach(-std::cos(bearing)), below),
          .Across = ahead && across_view ? std::optional<float>(std::clamp(*across_view, 0.0f, 1.0f))
                                         : std::nullopt,
          .Strength = strength};
}

BlowSign::Glow BlowSign::At(double unscaled_time, const engine::Camera& camera,
                            const engine::ScreenRect& world, float screen_width, float screen_height) const {
  if (Strength(unscaled_time) <= 0.0f) return {};
  const engine::Node& eye = camera.GetNode();
  const std::optional<float> bearing = BlowBearing(eye.Position(), eye.Forward(), attacker_);
  if (!bearing) return {};
  const bool in_picture = InPicture(camera, picture_, world, screen_width, screen_height);
  // Where across the view a creature ahead stands, in the picture or at the feet under the interface.
  std::optional<float> across;
  if (const engine::Vec3 seen = camera.WorldToViewportPoint(attacker_); seen.z > 0.0f && world.Width > 0.0f) {
    const engine::Rect viewport = camera.Viewport();
    const float x = (viewport.X + seen.x * viewport.Width) * screen_width;
    if (x >= world.X && x <= world.X + world.Width) across = (x - world.X) / world.Width;
  }
  return At(unscaled_time, *bearing, in_picture, across);
}

std::vector<BlowSign::Band> BlowSign::Bands(const Glow& glow, const engine::ScreenRect& world,
                                            const engine::ScreenRect& panel,
                                            const engine::ScreenRect& keep_clear) {
  std::vector<Band> bands;
  if (!glow.Any() || world.Width <= 0.0f || world.Height <= 0.0f) return bands;
  // The view goes on down beside a panel narrower than itself that stands on its foot.
  const float bottom = world.Y + world.Height;
  const bool beside = panel.Height > 0.0f && panel.Width > 0.0f && std::abs(panel.Y - bottom) < 1.0f &&
                      (panel.X > world.X + 0.5f || panel.X + panel.Width < world.X + world.Width - 0.5f);
  const float left_foot = beside ? std::max(world.X, panel.X) : world.X;
  const float right_foot =
      beside ? std::min(world.X + world.Width, panel.X + panel.Width) : world.X + world.Width;
  const float strip_bottom = beside ? panel.Y + panel.Height : bottom;
  const float side = std::min(world.Width * SideOfWidth, world.Height * SideOfHeight) / Strips;
  const float end = std::min(world.Height * EndOfHeight, world.Width * EndOfWidth) / Strips;
  for (int i = 0; i < Strips; ++i) {
    // Full at the edge and most of the way in, falling off towards the middle of the view.
    const float into = static_cast<float>(i) / Strips;
    const float alpha = Red.A * (1.0f - into * into);
    const auto add = [&](float strength, engine::ScreenRect rect) {
      if (strength > 0.0f && rect.Width > 0.0f)
        bands.push_back({rect, {Red.R, Red.G, Red.B, alpha * strength}});
    };
    const float across = side * static_cast<float>(i);
    const float down = end * static_cast<float>(i);
    // A side runs down the strip beside the panel; under the panel the interface covers it.
    add(glow.Left, {world.X + across, world.Y, side, strip_bottom - world.Y});
    add(glow.Right, {world.X + world.Width - across - side, world.Y, side, strip_bottom - world.Y});
    add(glow.Top, {world.X, world.Y + down, world.Width, end});
    if (!beside) {
      add(glow.Bottom, {world.X, bottom - down - end, world.Width, end});
      continue;
    }
    // The bottom follows the view's foot: over the panel, and at the foot of each strip beside it.
    add(glow.Bottom, {left_foot, bottom - down - end, right_foot - left_foot, end});
    add(glow.Bottom, {world.X, strip_bottom - down - end, left_foot - world.X, end});
    add(glow.Bottom, {right_foot, strip_bottom - down - end, world.X + world.Width - right_foot, end});
  }
  // The arrowheads, over the glow: a side's at its middle; the top's over the creature, beside the compass;
  // the bottom's under the creature at the feet or, for one behind, two in the middle. An edge carries one
  // while its creature lies well to its side, however far the glow has faded.
  const auto arrowed = [&glow](float edge) {
    return glow.Strength > 0.0f && edge >= ArrowFrom * glow.Strength;
  };
  const float length = world.Height * ArrowOfHeight;
  const float margin = world.Height * ArrowMarginOfHeight + RimPixels * 2.0f;
  const float half = length * ArrowBaseOfLength / 2.0f + RimPixels * 2.0f;
  const float middle = world.Y + world.Height / 2.0f;
  const float centre = world.X + world.Width / 2.0f;
  const auto across = [&](float x) { return std::clamp(x, world.X + half, world.X + world.Width - half); };
  if (arrowed(glow.Left))
    AddRimmedArrow(bands, {world.X + margin, middle}, {-1.0f, 0.0f}, length, glow.Strength);
  if (arrowed(glow.Right))
    AddRimmedArrow(bands, {world.X + world.Width - margin, middle}, {1.0f, 0.0f}, length, glow.Strength);
  if (arrowed(glow.Top)) {
    float x = across(glow.Across ? world.X + *glow.Across * world.Width : centre);
    const float tip = world.Y + margin;
    // Beside the compass, on the creature's side of its middle, so that the two never read as one.
    if (keep_clear.Width > 0.0f && x + half > keep_clear.X && x - half < keep_clear.X + keep_clear.Width &&
        tip < keep_clear.Y + keep_clear.Height && tip + length > keep_clear.Y)
      x = x >= keep_clear.X + keep_clear.Width / 2.0f ? keep_clear.X + keep_clear.Width + half + ClearPixels
                                                      : keep_clear.X - half - ClearPixels;
    AddRimmedArrow(bands, {across(x), tip}, {0.0f, -1.0f}, length, glow.Strength);
  }
  if (arrowed(glow.Bottom)) {
    const float x = across(glow.Across ? world.X + *glow.Across * world.Width : centre);
    const float foot = x >= left_foot && x <= right_foot ? bottom : strip_bottom;
    AddRimmedArrow(bands, {x, foot - margin}, {0.0f, 1.0f}, length, glow.Strength);
    if (!glow.Across)
      AddRimmedArrow(bands, {x, foot - margin - length * 0.7f}, {0.0f, 1.0f}, length, glow.Strength);
  }
  return bands;
}

void BlowSign::Draw(const Glow& glow, const engine::ScreenRect& world, const engine::ScreenRect& panel,
                    const engine::ScreenRect& keep_clear, engine::Painter& painter) {
  for (const Band& band : Bands(glow, world, panel, keep_clear)) painter.FillRect(band.Rect, band.Color);
}

}  // namespace vuldo
