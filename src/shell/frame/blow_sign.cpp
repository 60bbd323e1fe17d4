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
// Within this share of the sideways reach, some 3 degrees, a creature behind stands straight behind.
constexpr float StraightBehind = 0.05f;
// Behind, the side away from the creature lights as well, from some 41 degrees off straight behind and
// fully within 18 of it, so that a blow from behind lights the bottom and both sides and reads as behind,
// not as one from the side that glows alone.
constexpr float FarSideDead = 0.75f;
constexpr float FarSideSpan = 0.2f;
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

float Reach(float share) { return std::clamp((share - Dead) / Span, 0.0f, 1.0f); }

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

void BlowSign::Strike(engine::Vec3 attacker, double unscaled_time) {
  attacker_ = attacker;
  struck_at_ = unscaled_time;
}

float BlowSign::Strength(double unscaled_time) const {
  if (!struck_at_) return 0.0f;
  const double since = unscaled_time - *struck_at_;
  if (since < 0.0 || since >= FadeSeconds) return 0.0f;
  return static_cast<float>(since <= HoldSeconds ? 1.0 : (FadeSeconds - since) / (FadeSeconds - HoldSeconds));
}

BlowSign::Glow BlowSign::At(double unscaled_time, float bearing, bool in_picture) const {
  const float strength = Strength(unscaled_time);
  if (strength <= 0.0f) return {};
  const float across = std::sin(bearing);
  float left = Reach(-across);
  float right = Reach(across);
  // One out of the picture and not far to a side lies below it, or behind.
  const float below = in_picture ? 0.0f : 1.0f - std::max(left, right);
  // One behind lights the side to turn to as well, both sides straight behind, so that it does not read as
  // one at the feet, which lights the bottom alone.
  const float back = Reach(-std::cos(bearing));
  const float far_side = std::clamp((-std::cos(bearing) - FarSideDead) / FarSideSpan, 0.0f, 1.0f);
  right = std::max(right, across >= -StraightBehind ? back : far_side);
  left = std::max(left, across <= StraightBehind ? back : far_side);
  return {.Left = strength * left,
          .Right = strength * right,
          .Top = in_picture ? strength * Reach(std::cos(bearing)) : 0.0f,
          .Bottom = strength * std::max(Reach(-std::cos(bearing)), below)};
}

BlowSign::Glow BlowSign::At(double unscaled_time, const engine::Camera& camera,
                            const engine::ScreenRect& world, float screen_width, float screen_height) const {
  if (Strength(unscaled_time) <= 0.0f) return {};
  const engine::Node& eye = camera.GetNode();
  const std::optional<float> bearing = BlowBearing(eye.Position(), eye.Forward(), attacker_);
  if (!bearing) return {};
  return At(unscaled_time, *bearing, InPicture(camera, attacker_, world, screen_width, screen_height));
}

std::vector<BlowSign::Band> BlowSign::Bands(const Glow& glow, const engine::ScreenRect& world,
                                            const engine::ScreenRect& panel) {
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
  return bands;
}

void BlowSign::Draw(const Glow& glow, const engine::ScreenRect& world, const engine::ScreenRect& panel,
                    engine::Painter& painter) {
  for (const Band& band : Bands(glow, world, panel)) painter.FillRect(band.Rect, band.Color);
}

}  // namespace vuldo
