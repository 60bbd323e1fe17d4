// A player who stands still at a point with no camera: no eye, nothing in view, nothing hit.
#pragma once

#include "gameplay/controller/player_view.h"

namespace vuldo::testing {

class StillView : public PlayerView {
 public:
  VuldoPoint2 PlayerPoint() const override { return Point; }
  std::int32_t CameraHeading() const override { return 0; }
  std::optional<engine::Ray> EyeRay() const override { return std::nullopt; }
  bool InView(engine::Vec3) const override { return false; }
  bool ClearLine(engine::Vec3) const override { return false; }
  std::optional<engine::RayHit> AimRay(float, bool) const override { return std::nullopt; }
  std::optional<engine::RayHit> AimSphere(float, float, bool) const override { return std::nullopt; }
  bool IsPlayer(const engine::Collider&) const override { return false; }
  bool WalkingOn() const override { return false; }

  VuldoPoint2 Point{1000, 2000};
};

}  // namespace vuldo::testing
