/*
 * Computes trigger boxes and gate face choices from cells, scales and asset names, keeping no
 * state, so calls can come in any order. SpecialWallTrigger validates a declared approach before
 * handing both cells to FaceSlab, which checks nothing itself. For gates, one lookup finds the
 * partner image and a separate comparison of the two cells picks the half each face shows.
 */
#include "scene/builder/transition_placement.h"

#include <array>
#include <cmath>
#include <utility>

#include "base/error.h"

namespace vuldo::MapSceneTransitionPlacement {
namespace {

// (left, right) halves of each city gate.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kGatePairs{{
    {"DLGT.IMG", "DRGT.IMG"},
    {"DLGTD.IMG", "DRGTD.IMG"},
    {"XDLGTD.IMG", "XDRGTD.IMG"},
    {"T_DLGT.IMG", "T_DRGT.IMG"},
    {"TZDLGT.IMG", "TZDRGT.IMG"},
}};

}  // namespace

MapSceneTriggerBox FaceSlab(std::int32_t x, std::int32_t y, std::int32_t ax, std::int32_t ay) {
  MapSceneTriggerBox box;
  box.CenterX = static_cast<float>(ax - x) * FaceSlabOffset;
  box.CenterZ = static_cast<float>(ay - y) * FaceSlabOffset;
  box.SizeY = SpecialWallContactTriggerHeight;
  // The thin side follows the approach axis: for ax = x + 1 the slab spans 0.4 to 0.65 along x.
  if (ax == x) {
    box.SizeX = SpecialWallContactTriggerWidth;
    box.SizeZ = ContactTransitionTriggerDepth;
  } else {
    box.SizeX = ContactTransitionTriggerDepth;
    box.SizeZ = SpecialWallContactTriggerWidth;
  }
  return box;
}

MapSceneTriggerBox SpecialWallTrigger(const VuldoNormalizedTransition& transition) {
  std::string_view letter;
  if (transition.SourceApproachX && transition.SourceApproachY) {
    const std::int32_t dx = *transition.SourceApproachX - transition.X;
    const std::int32_t dy = *transition.SourceApproachY - transition.Y;
    for (const auto& step : VuldoMapTransitionVocabularyV01::Directions)
      if (step.DeltaX == dx && step.DeltaY == dy) letter = step.Direction;
  }
  // The letter stays empty when a coordinate is absent or the step is not a listed one, so passing
  // this check also makes the dereferences below valid.
  const bool valid =
      transition.ActivationPolicy == VuldoMapTransitionVocabularyV01::ForwardCollisionSpecialWall &&
      !letter.empty() && transition.SourceApproachDirection == letter;
  RequireOperation(valid, "SPECIAL_WALL_CONTACT_METADATA_INVALID:{}", transition.TransitionId);
  return FaceSlab(transition.X, transition.Y, *transition.SourceApproachX, *transition.SourceApproachY);
}

MapSceneTriggerBox ContactTrigger(float depth_scale) {
  RequireOperation(std::isfinite(depth_scale) && depth_scale > 0.0f,
                   "CONTACT_TRANSITION_VISUAL_DEPTH_INVALID");
  MapSceneTriggerBox box;
  // The marker's scale multiplies these back: at 0.15 the size 0.25 / 0.15 becomes 0.25 again.
  box.CenterZ = ContactTriggerCenterOffset / depth_scale;
  box.SizeZ = ContactTransitionTriggerDepth / depth_scale;
  return box;
}

std::string VisibleTextureIdentity(std::string_view source_asset_id) {
  std::string identity(source_asset_id);
  if (identity.find('#') == std::string::npos) identity += "#frame:0";
  return identity;
}

std::optional<MapScenePairedGateAsset> TryResolvePairedGateAsset(std::string_view source_asset_id) {
  for (const auto& [left, right] : kGatePairs) {
    // The returned partner name views the static table, so it outlives the argument.
    if (source_asset_id == left) return MapScenePairedGateAsset{right, false};
    if (source_asset_id == right) return MapScenePairedGateAsset{left, true};
  }
  return std::nullopt;
}

MapScenePairedGateFaces PairedGateFaces(std::int32_t x, std::int32_t y, std::int32_t partner_x,
                                        std::int32_t partner_y) {
  // From x = 5 with the partner at 6, face 0 shows left and face 1 right; the partner's own call
  // gives the reverse. Equal x is taken as a pair along z.
  if (partner_x != x) return {0, partner_x < x, 1, x < partner_x};
  return {2, partner_y < y, 3, y < partner_y};
}

}  // namespace vuldo::MapSceneTransitionPlacement
