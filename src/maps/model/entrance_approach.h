// Building entrances: on which face of a building its door is, and from which open cell the player reaches
// it, so that no two entrances share a face.
//
// An entrance is a transition in a solid wall cell of an exterior map (or the exit of an interior). The
// resolver scans out from the door cell for the street or floor cell in front of it, assigns the faces so
// that each entrance has its own, and from a chosen approach places the interaction proxy before the wall
// and the player back on the street after leaving. Computed on demand from the package; a package keeps
// the whole answer in its index. Failures are invalid-operation errors with upper snake codes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maps/model/package.h"

namespace vuldo {

struct VuldoBuildingEntranceApproachV01 {
  std::string TransitionId;
  std::string LevelId;
  std::int32_t SourceX = 0;
  std::int32_t SourceY = 0;
  // The last solid cell before the approach; the door is on its face.
  std::int32_t FacadeX = 0;
  std::int32_t FacadeY = 0;
  std::int32_t ApproachX = 0;
  std::int32_t ApproachY = 0;
  std::int32_t DeltaX = 0;
  std::int32_t DeltaY = 0;
  // "N", "E", "S" or "W": the side of the facade on which the approach lies.
  std::string Direction;
  std::int32_t SourceToApproachDistance = 0;
  std::int32_t SolidRunLength = 0;
  std::string FacadeCellId;
  std::string ApproachCellId;
  std::string Authority;

  bool operator==(const VuldoBuildingEntranceApproachV01&) const = default;
};

struct VuldoBuildingEntranceApproachResolutionV01 {
  std::string TransitionId;
  std::string MapId;
  std::string MapFamilyId;
  std::int32_t CandidateDirectionCount = 0;
  std::int32_t MinimumApproachDistance = 0;
  // In order of preference.
  std::vector<VuldoBuildingEntranceApproachV01> Approaches;
  // Exactly one in a finished resolution.
  std::vector<VuldoBuildingEntranceApproachV01> SelectedApproaches;
  std::string Disposition;

  bool operator==(const VuldoBuildingEntranceApproachResolutionV01&) const = default;
};

// In map-frame cells, integer values at cell centres.
struct VuldoBuildingEntranceProxyPlacementV01 {
  double CenterX = 0;
  double CenterY = 0;
  // The proxy's depth runs along X.
  bool RotateQuarterTurn = false;
  double FirstRayHitDistanceFromApproachCenter = 0;
  double WallFaceDistanceFromApproachCenter = 0;
  double WallSeparation = 0;

  bool operator==(const VuldoBuildingEntranceProxyPlacementV01&) const = default;
};

struct VuldoBuildingReturnPlacementV01 {
  std::int32_t VuldoX = 0;
  std::int32_t VuldoY = 0;
  std::int32_t FacingHeading512 = 0;
  std::string ApproachCellId;
  std::string Authority;

  bool operator==(const VuldoBuildingReturnPlacementV01&) const = default;
};

using VuldoBuildingEntranceApproachesV01 =
    std::map<std::string, VuldoBuildingEntranceApproachResolutionV01, std::less<>>;

namespace VuldoBuildingEntranceApproachResolverV01 {

inline constexpr std::string_view ResolverId = "VULDO_BUILDING_ENTRANCE_APPROACH_RESOLVER_V01";
inline constexpr std::string_view DerivedDisposition = "DETERMINISTIC_UNIQUE_EXTERIOR_FACE_MATCH_V01";
inline constexpr std::string_view DeclaredDisposition = "SOURCE_DECLARED_EXTERIOR_APPROACH_V01";
inline constexpr std::string_view DirectionalEdgeDisposition = "SOURCE_DIRECTIONAL_EDGE_FACE_V01";
inline constexpr std::string_view CandidateAuthority = "CARDINAL_SOLID_RUN_TO_TRAVERSABLE_EXTERIOR_V01";
inline constexpr std::string_view DirectionalEdgeAuthority =
    "MAP1_TYPE_A_DECODED_SOURCE_FACE_PHYSICAL_PROXY_V01";
inline constexpr std::string_view DirectionalEdgeSourceFaceAuthority =
    "SOURCE_FACE_TRAVERSABLE_PREFERRED_V01";
inline constexpr std::string_view DirectionalEdgeOppositeFallbackAuthority =
    "OPPOSITE_FACE_TRAVERSABLE_FALLBACK_V01";
inline constexpr std::string_view PartialEdgeApproachAuthority = "MAP1_TYPE_A_PARTIAL_EDGE_CELL_APPROACH_V01";
inline constexpr std::string_view PalacePerimeterInwardAuthority = "PALACE_PERIMETER_INWARD_DECLARED_V01";
inline constexpr std::string_view ReciprocalReturnPlacementAuthority =
    "SOURCE_APPROACH_CELL_CENTER_FACING_AWAY_FROM_FACADE_V02";
// The classic interaction contact distance.
inline constexpr std::int32_t OriginalContactMaximumDistanceVuldoUnits = 220;
extern const std::string_view OriginalContactDistanceAuthority;

// The entrances of an exterior map, or the exits of an interior, on the active level (all levels when it is
// blank), by transition id; empty for any other map. Fails whole: no partial answer.
VuldoBuildingEntranceApproachesV01 ResolveAll(const VuldoNormalizedMapPackage& package,
                                              std::string_view active_level_id = {});

// The transition's resolution among all of the package's, from the package's index.
const VuldoBuildingEntranceApproachResolutionV01& Resolve(const VuldoNormalizedMapPackage& package,
                                                          const VuldoNormalizedTransition& transition);

// A slab `proxy_depth` deep standing `wall_separation` before the facade's wall face, on the approach side.
VuldoBuildingEntranceProxyPlacementV01 ResolveProxyPlacement(const VuldoBuildingEntranceApproachV01& approach,
                                                             double wall_thickness, double proxy_depth,
                                                             double wall_separation);

// Whether a body walks from the approach into the facade's cell: an edge whose door is drawn on the cell's
// far face, so that only the door itself stops the body, as a palace front on the town's rim does.
bool OpensIntoFacadeCell(const VuldoNormalizedMapPackage& package,
                         const VuldoBuildingEntranceApproachV01& approach);

// The centre of the approach cell, facing away from the facade.
VuldoBuildingReturnPlacementV01 ResolveReciprocalReturnPlacement(
    const VuldoBuildingEntranceApproachV01& approach);
VuldoBuildingReturnPlacementV01 ResolveReciprocalReturnPlacement(std::int32_t approach_x,
                                                                 std::int32_t approach_y,
                                                                 std::string_view direction,
                                                                 std::string_view approach_cell_id);

// "N" 256, "E" 128, "S" 0, "W" 384: heading 0 faces south.
std::int32_t FacingAwayFromFacadeHeading512(std::string_view direction);

}  // namespace VuldoBuildingEntranceApproachResolverV01
}  // namespace vuldo
