// The classic presentation profile: the fixed figures with which every map is shown the classic way.
//
// One map cell is one engine unit wide and one classic vertical unit is 1/128 of it; angles are in degrees
// and times in seconds. The scene builder, movement, the environment and the population presentation read
// their numbers from here rather than carry their own. There is one valid profile: a default-made one. A
// profile is checked with `ValidateRequired` before anything uses it; fields that the check leaves alone are
// taken as they stand.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/math.h"

namespace vuldo {

struct VuldoMapPresentationProfileV01 {
  static constexpr std::string_view RequiredProfileId = "VULDO_CLASSIC_MAP_PRESENTATION_PROFILE_V01";
  static constexpr std::string_view RequiredPresentationMode = "CLASSIC_ORIGINAL";
  // Where the door and light figures come from: a door moves at 1.3 steps a second and keeps a tenth in view.
  static constexpr float OriginalDoorAnimationSpeed = 1.3f;
  static constexpr float OriginalDoorMovementSeconds = 0.7692308f;
  static constexpr float OriginalDoorMinimumVisibleFraction = 0.1f;
  static constexpr float OriginalPlayerLightStartRadius = 1.171875f;
  static constexpr float OriginalPlayerLightEndRadius = 2.5f;

  std::string ProfileId{RequiredProfileId};
  std::string PresentationMode{RequiredPresentationMode};
  float PrismUnitsPerVuldoCell = 1.0f;
  float PrismUnitsPerOriginalVerticalUnit = 0.0078125f;
  // 100 classic units.
  float FloorToCeilingHeight = 0.78125f;
  float FloorThickness = 0.015625f;
  float CeilingThickness = 0.015625f;
  float WallThickness = 1.0f;
  float DoorWidth = 1.0f;
  float DoorHeight = 0.78125f;
  float DoorDepth = 0.03125f;
  float PlayerRadius = 0.2f;
  // 61 and 60 classic units.
  float PlayerHeight = 0.4765625f;
  float PlayerEyeHeight = 0.46875f;
  float PlayerStepHeight = 0.25f;
  float InteractionRange = 1.5f;
  float Gravity = -20.0f;
  float WalkSpeed = 2.0f;
  std::int32_t LogicalWidth = 320;
  std::int32_t LogicalHeight = 200;
  // The 3D view inside the classic screen; the rest is the interface strip.
  std::int32_t LogicalViewportHeight = 147;
  float DisplayCorrectedAspect = 1.3333334f;
  float PixelAspect = 1.2f;
  float ClassicVerticalFov = 60.0f;
  // 2·atan(tan(30°)·4/3).
  float ClassicHorizontalFov = 75.17818f;
  float NearClip = 0.015625f;
  float FarClip = 32.0f;
  float WallRepeatsPerCellX = 1.0f;
  float WallRepeatsPerWallHeight = 1.0f;
  float FloorRepeatsPerCell = 1.0f;
  float CeilingRepeatsPerCell = 1.0f;
  std::int32_t TransparentPaletteIndex = 0;
  float AlphaCutoff = 0.5f;
  // 250 and 575 classic units.
  float FogStart = 1.953125f;
  float FogEnd = 4.4921875f;
  engine::Color AmbientColor{0.0f, 0.0f, 0.0f, 1.0f};
  engine::Color FogColor{0.0f, 0.0f, 0.0f, 1.0f};
  // Interiors darken by distance from the eye, not by the engine's fog.
  bool UsePrismFogForInterior = false;
  // 150 and 320 classic units.
  float PlayerLightStartRadius = 1.171875f;
  float PlayerLightEndRadius = 2.5f;
  std::int32_t NormalLightTableLevelCount = 13;
  // −25 classic units: a liquid lies below the floor.
  float WetSurfaceY = -0.1953125f;
  float SwimmingMoveSpeedMultiplier = 0.25f;
  float SslivarSwimmingMoveSpeedMultiplier = 0.5f;
  float WetPlayerCollisionRadius = 0.015625f;
  float WetPlayerCollisionHeight = 0.03125f;
  float WetPlayerEyeLocalY = 0.0f;
  bool SwimmingAllowsJump = false;
  // 0.03125 a frame of 0.08 s.
  float ClimbSpeed = 0.390625f;
  // How far the feet may be from the cell edge for a climb out of a chasm to be offered.
  float ClimbGatherDistance = 0.23f;
  float WaterFrameDuration = 0.08f;
  float SwingDoorDegrees = -89.7f;
  float RaisingDoorVisibleFraction = 0.1f;
  float DoorMovementSeconds = 0.7692308f;
  bool TopologyFrozen = true;

  // Proves that the figures are the classic ones; the first that is not fails with invalid operation and
  // a message naming its group ("Vuldo camera profile mismatch." and so on). Floats compare approximately.
  void ValidateRequired() const;

  bool operator==(const VuldoMapPresentationProfileV01&) const = default;
};

// A profile made in code and proven classic; built once by the presentation assets of a session.
std::shared_ptr<const VuldoMapPresentationProfileV01> BuildPresentationProfile();

}  // namespace vuldo
