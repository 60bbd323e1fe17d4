/*
 * Makes the default profile and tests it group by group against the classic figures, stopping at
 * the first group that differs. Callers receive it as a pointer to const, so it cannot be altered
 * through that pointer after the check.
 */
#include "scene/presentation/profile.h"

#include "base/error.h"
#include "base/numbers/approximate.h"

namespace vuldo {
namespace {

// The message is passed as an argument to "{}", so braces in it would not be taken as format
// fields.
void Check(bool ok, const char* message) { RequireOperation(ok, "{}", message); }

}  // namespace

void VuldoMapPresentationProfileV01::ValidateRequired() const {
  const auto near = [](float value, float expected) { return ApproximatelyEqual(value, expected); };
  Check(ProfileId == RequiredProfileId, "Composite presentation profile ID mismatch.");
  Check(PresentationMode == RequiredPresentationMode, "Only CLASSIC_ORIGINAL is accepted by V01.");
  Check(TopologyFrozen, "Presentation profile cannot mutate topology.");
  Check(near(PrismUnitsPerVuldoCell, 1.0f) && near(FloorToCeilingHeight, 0.78125f),
        "Vuldo spatial profile mismatch.");
  Check(
      LogicalWidth == 320 && LogicalHeight == 200 && LogicalViewportHeight == 147 && near(PixelAspect, 1.2f),
      "Vuldo camera profile mismatch.");
  // The cutoff is held to an open range, not to one value; 0, 1 and NaN all fail.
  Check(TransparentPaletteIndex == 0 && AlphaCutoff > 0.0f && AlphaCutoff < 1.0f,
        "Vuldo palette/transparency profile mismatch.");
  Check(near(PlayerLightStartRadius, OriginalPlayerLightStartRadius) &&
            near(PlayerLightEndRadius, OriginalPlayerLightEndRadius) && NormalLightTableLevelCount == 13,
        "Vuldo interior player-light profile mismatch.");
  Check(
      !UsePrismFogForInterior,
      "Vuldo interiors use player-centered distance darkness; Prism weather fog must remain disabled unless "
      "explicit map state enables it.");
  Check(near(WetSurfaceY, -0.1953125f) && near(SwimmingMoveSpeedMultiplier, 0.25f) &&
            near(SslivarSwimmingMoveSpeedMultiplier, 0.5f) && near(WetPlayerCollisionRadius, 0.015625f) &&
            near(WetPlayerCollisionHeight, 0.03125f) && near(WetPlayerEyeLocalY, 0.0f) && !SwimmingAllowsJump,
        "Vuldo Ghidra-owned wet-chasm profile mismatch.");
  // Speed is checked through its product with the frame time: 0.390625 × 0.08 = 0.03125, or 4
  // classic units a frame. Changing either figure alone fails.
  Check(near(WaterFrameDuration, 0.08f) && near(ClimbSpeed * WaterFrameDuration, 0.03125f) &&
            ClimbGatherDistance > 0.0f,
        "Vuldo Ghidra-owned wet vertical convergence mismatch.");
  // The door sizes need only be positive. The eye, 0.46875 up, must stay under the ceiling at
  // 0.78125.
  Check(DoorWidth > 0.0f && DoorHeight > 0.0f && DoorDepth > 0.0f && FloorToCeilingHeight > PlayerEyeHeight,
        "Vuldo presentation dimensions are invalid.");
  // One step at 1.3 steps a second takes 1 / 1.3 = 0.7692308 s.
  Check(near(RaisingDoorVisibleFraction, OriginalDoorMinimumVisibleFraction) &&
            near(DoorMovementSeconds, OriginalDoorMovementSeconds),
        "Vuldo original door animation profile mismatch.");
}

std::shared_ptr<const VuldoMapPresentationProfileV01> BuildPresentationProfile() {
  auto profile = std::make_shared<VuldoMapPresentationProfileV01>();
  profile->ValidateRequired();
  return profile;
}

}  // namespace vuldo
