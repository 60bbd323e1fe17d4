// Where the player looks from. The view may stand a little behind the body's centre, so that a wall the
// body touches is not pressed into the view; what the player does and where the player is still start on
// the body's axis at the eye's height, as if the view stood there.
#pragma once

#include <vector>

#include "engine/collision/collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace vuldo {

// The body's eye: the view's point moved forward onto the body's axis; the view's own point when the view
// stands on the axis or has no body.
engine::Vec3 BodyEyePoint(const engine::Camera& view);

// The ray through a screen point: along the view's ray through that point, so that it meets what lies under
// the pointer, but starting where it crosses the plane through the body's eye across the body's facing.
engine::Ray PointerRay(const engine::Camera& view, engine::Vec2 screen);

// Stands the view on its node behind the body's axis, `Farthest` behind where the way behind is clear, so
// that a wall that the body touches lies 0.55 ahead and shows some four fifths of its height, not a few
// giant bricks. A swept sphere keeps the view `Clearance` off whatever stands behind, the player's own
// colliders passed over; what it touches where it starts holds the view only when the way back leans into
// it, so that a swimmer's slim body pressed into a wall ahead still stands the view back from the wall's
// face. Backed into a wall, the view comes in at once, and it eases back out at `Easing`
// units a second, so that it does not jump as a turn sweeps past a corner. Runs after the frame's
// movement, before the frame is drawn; it changes only the view's distance behind the axis.
class ViewSetBack final : public engine::Component {
 public:
  static constexpr float Farthest = 0.35f;
  static constexpr float Clearance = 0.05f;
  static constexpr float Easing = 1.0f;

  ViewSetBack() : Component({.AfterUpdate = engine::AfterUpdateBand::Camera}) {}
  void OnAfterUpdate() override;
  // How far the view stands behind the axis now.
  float Current() const { return set_back_; }

 private:
  float set_back_ = -1.0f;
  std::vector<engine::RayHit> hits_;
};

}  // namespace vuldo
