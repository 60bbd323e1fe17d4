// Where the player looks from. The view may stand a little behind the body's centre, so that a wall the
// body touches is not pressed into the view; what the player does and where the player is still start on
// the body's axis at the eye's height, as if the view stood there.
#pragma once

#include "engine/scene/camera.h"
#include "engine/scene/math.h"

namespace vuldo {

// The body's eye: the view's point moved forward onto the body's axis; the view's own point when the view
// stands on the axis or has no body.
engine::Vec3 BodyEyePoint(const engine::Camera& view);

// The ray through a screen point: along the view's ray through that point, so that it meets what lies under
// the pointer, but starting where it crosses the plane through the body's eye across the body's facing.
engine::Ray PointerRay(const engine::Camera& view, engine::Vec2 screen);

}  // namespace vuldo
