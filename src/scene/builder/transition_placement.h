// Where the trigger volumes of a map's transitions lie, and how the two halves of a city gate are laid on
// the faces of their wall boxes.
//
// Pure arithmetic in the local space of a transition object, which stands at (X, 1, Y) of the map frame
// (x east, y up, z south, one unit a cell). A wall that is walked into gets a slab across the face toward its
// approach, reaching 0.1 into the wall cell and 0.15 into the approach cell; a visible contact marker gets a
// slab just in front of its cell's north edge. Failures are invalid-operation errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "maps/model/transitions.h"

namespace vuldo {

struct MapSceneTriggerBox {
  float CenterX = 0.0f;
  float CenterY = 0.0f;
  float CenterZ = 0.0f;
  float SizeX = 1.0f;
  float SizeY = 1.0f;
  float SizeZ = 1.0f;

  bool operator==(const MapSceneTriggerBox&) const = default;
};

// One gate half's partner image, and whether the half itself is the right one.
struct MapScenePairedGateAsset {
  std::string_view PartnerAssetId;
  bool SourceIsRight = false;
};

// The two faces of a gate box that show the pair's halves; every other face keeps the wall's own image.
// Faces are the submeshes of the gate box: 0 +z, 1 -z, 2 -x, 3 +x, 4 +y, 5 -y.
struct MapScenePairedGateFaces {
  std::int32_t FirstFace = 0;
  bool FirstShowsRight = false;
  std::int32_t SecondFace = 1;
  bool SecondShowsRight = false;

  bool operator==(const MapScenePairedGateFaces&) const = default;
};

namespace MapSceneTransitionPlacement {

inline constexpr float SpecialWallContactTriggerWidth = 1.0f;
inline constexpr float SpecialWallContactTriggerHeight = 2.0f;
inline constexpr float ContactTransitionTriggerDepth = 0.25f;
inline constexpr float ContactTransitionTriggerSolidOverlap = 0.1f;
inline constexpr float ContactTransitionTriggerApproachOverlap = 0.15f;
// The distance from the wall cell's centre to the slab's centre: 0.5 + 0.15 - 0.25 / 2.
inline constexpr float FaceSlabOffset = 0.525f;
inline constexpr float ContactTransitionVisualCenterOffset = -0.4f;
inline constexpr float ContactTransitionVisualWidth = 0.6f;
inline constexpr float ContactTransitionVisualHeight = 2.0f;
inline constexpr float ContactTransitionVisualDepth = 0.15f;
// The single-precision value of (-0.5 - 0.15 + 0.25 / 2) - (-0.4), used as it stands.
inline constexpr float ContactTriggerCenterOffset = -0.12499997f;
inline constexpr float InteriorEntranceTriggerSize = 0.8f;

inline constexpr float BuildingEntranceProxyWidth = 1.25f;
inline constexpr float BuildingEntranceProxyHeight = 2.0f;
inline constexpr float BuildingEntranceProxyDepth = 0.08f;
inline constexpr float PalaceBuildingEntranceProxyDepth = 0.4f;
inline constexpr float BuildingEntranceProxyWallSeparation = 0.01f;

// A slab across the face of the wall cell (x, y) that the cardinal neighbour (ax, ay) touches.
MapSceneTriggerBox FaceSlab(std::int32_t x, std::int32_t y, std::int32_t ax, std::int32_t ay);

// The slab toward the declared approach of a wall walked into, when the approach is one cardinal step away
// and its direction letter agrees; else "SPECIAL_WALL_CONTACT_METADATA_INVALID:<transition id>".
MapSceneTriggerBox SpecialWallTrigger(const VuldoNormalizedTransition& transition);

// The trigger of a visible marker whose local z scale is `depth_scale`, in the marker's own local units:
// as wide and high as the marker, and from 0.15 outside its cell's -z edge to 0.1 inside it.
// "CONTACT_TRANSITION_VISUAL_DEPTH_INVALID" for a scale that is not finite and above 0.
MapSceneTriggerBox ContactTrigger(float depth_scale);

// The texture identity of a visible marker: the asset, with "#frame:0" unless it already names a frame.
std::string VisibleTextureIdentity(std::string_view source_asset_id);

// The city gate halves ("DLGT.IMG" with "DRGT.IMG" and their four variants), exact.
std::optional<MapScenePairedGateAsset> TryResolvePairedGateAsset(std::string_view source_asset_id);

// For a gate wall at (x, y) whose partner half stands at (partner_x, partner_y), one step away: a pair along
// x shows its halves on the +z and -z faces, a pair along z on the -x and +x faces. The box's sides show
// their pictures mirrored from outside, and the halves are assigned to match, so the two boxes read as one
// gate from both sides.
MapScenePairedGateFaces PairedGateFaces(std::int32_t x, std::int32_t y, std::int32_t partner_x,
                                        std::int32_t partner_y);

}  // namespace MapSceneTransitionPlacement
}  // namespace vuldo
