/*
 * Turns destination ids into typed destinations and settles the cell on which a transition's
 * player stands. Each parser refuses a blank id, finds its marker, then checks the pieces around
 * it and raises a coded error on any mismatch. A parsed cell destination is the input of the
 * arrival step, which looks the cell up in the package index and, when it cannot be walked on,
 * searches its four neighbours. A separate pair of functions decides when an incoming heading is
 * kept and checks its range. Nothing here holds state between calls.
 */
#include "maps/state/destinations.h"

#include <vector>

#include "base/error.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "maps/model/ids.h"
#include "maps/model/package.h"
#include "maps/model/package_index.h"
#include "source/coordinate_bridge.h"

namespace vuldo {
namespace VuldoMapTransitionDestinationRuntimeV01 {
namespace {

void RequireId(std::string_view destination_id) {
  RequireOperation(!IsBlank(destination_id), "TRANSITION_DESTINATION_ID_REQUIRED");
}

// The place of the one marker of an id that has text on both sides of it; npos otherwise.
std::size_t SingleInnerMarker(std::string_view id, std::string_view marker) {
  // With the marker ":arrival:", the id "M:arrival:X" gives 1. ":arrival:X" fails because the
  // marker is at 0, "M:arrival:" because nothing follows it, and "M:arrival:A:arrival:B" because
  // the first and last places, 1 and 11, differ.
  const std::size_t at = id.find(marker);
  if (at == std::string_view::npos || at < 1 || id.rfind(marker) != at) return std::string_view::npos;
  if (at + marker.size() >= id.size()) return std::string_view::npos;
  return at;
}

VuldoMapPositionV01 CellCentre(std::int32_t x, std::int32_t y) {
  const auto point = VuldoCoordinateBridgeV01::CanonicalCellCenterToVuldoUnits(x, y);
  return {point.X, point.Y};
}

}  // namespace

VuldoMapArrivalDestinationV01 ParseMapArrival(std::string_view destination_id) {
  RequireId(destination_id);
  const std::size_t at = SingleInnerMarker(destination_id, ":arrival:");
  RequireOperation(at != std::string_view::npos, "TRANSITION_MAP_ARRIVAL_DESTINATION_FORMAT_INVALID");
  return {std::string(destination_id.substr(0, at)), std::string(destination_id)};
}

VuldoMapRuntimeReturnDestinationV01 ParseRuntimeReturn(std::string_view destination_id) {
  RequireId(destination_id);
  constexpr std::string_view marker = ":runtime-return:";
  const std::size_t at = SingleInnerMarker(destination_id, marker);
  RequireOperation(at != std::string_view::npos, "TRANSITION_RUNTIME_RETURN_DESTINATION_FORMAT_INVALID");
  const std::string_view parent = destination_id.substr(0, at);
  const std::string_view interior = destination_id.substr(at + marker.size());
  // The marker search only proves that each side has at least one character. A side made of spaces
  // alone gets that far and is refused here under its own code.
  RequireOperation(!IsBlank(parent) && !IsBlank(interior),
                   "TRANSITION_RUNTIME_RETURN_DESTINATION_CANONICAL_ID_REQUIRED");
  return {std::string(parent), std::string(interior)};
}

VuldoMapCellDestinationV01 ParseCell(std::string_view destination_id) {
  RequireId(destination_id);
  constexpr std::string_view marker = ":cell:";
  const std::size_t c = destination_id.rfind(marker);
  RequireOperation(c != std::string_view::npos && c != 0, "TRANSITION_CELL_DESTINATION_FORMAT_INVALID");
  // The level marker must end at or before the cell marker.
  const std::size_t l = c >= 2 ? destination_id.rfind(":L", c - 2) : std::string_view::npos;
  // For "M:L000:cell:05:07" the cell marker is at 6, so the level search starts at 4 and finds
  // ":L" at 1. The map id is then "M" and the level id "M:L000". Both searches run from the right,
  // so a map id that itself contains ":L" keeps its earlier part whole.
  RequireOperation(l != std::string_view::npos && l >= 1 && l < c,
                   "TRANSITION_CELL_DESTINATION_FORMAT_INVALID");

  const std::vector<std::string_view> parts = Split(destination_id.substr(c + marker.size()), ':');
  std::optional<std::int32_t> x;
  std::optional<std::int32_t> y;
  if (parts.size() == 2) {
    // Blanks and a leading '+' read as the number; the canonical form below refuses them.
    const auto read = [](std::string_view text) {
      text = Trim(text);
      if (!text.empty() && text.front() == '+') text.remove_prefix(1);
      return TryParseInteger<std::int32_t>(text);
    };
    x = read(parts[0]);
    y = read(parts[1]);
  }
  // A wrong number of parts leaves both values absent, so it fails here together with unreadable
  // and negative numbers.
  RequireOperation(x && y && *x >= 0 && *y >= 0, "TRANSITION_CELL_DESTINATION_COORDINATES_INVALID");

  const std::string_view level_id = destination_id.substr(0, c);
  // Building the id again from the numbers and comparing whole texts admits one spelling per cell:
  // "M:L000:cell:5:7" reads as 5 and 7 but is rebuilt with "05:07" and refused. The loose reading
  // above depends on this check.
  RequireOperation(VuldoNormalizedMapImporterV02::CellIdInLevel(level_id, *x, *y) == destination_id,
                   "TRANSITION_CELL_DESTINATION_CANONICAL_ID_REQUIRED");
  return {std::string(destination_id.substr(0, l)),
          std::string(level_id),
          std::string(destination_id),
          *x,
          *y,
          CellCentre(*x, *y)};
}

bool IsWalkable(const VuldoNormalizedCell& cell) {
  return !cell.Solid && (cell.WalkableWithoutDoors || cell.WalkableWhenDoorOpen);
}

VuldoMapTransitionArrivalV01 ResolveArrival(const VuldoNormalizedMapPackage& package,
                                            const VuldoMapCellDestinationV01& destination) {
  const VuldoNormalizedMapPackageIndex& index = package.Index();
  RequireOperation(package.Identity.MapId == destination.MapId && index.FindLevel(destination.LevelId),
                   "TRANSITION_ARRIVAL_PACKAGE_IDENTITY_MISMATCH");
  const VuldoNormalizedCell* nominal = index.FindCell(destination.CellId);
  RequireOperation(nominal != nullptr, "TRANSITION_NOMINAL_CELL_NOT_FOUND");
  if (IsWalkable(*nominal)) {
    return {destination.CellId,
            destination.CellId,
            destination.CellX,
            destination.CellY,
            CellCentre(destination.CellX, destination.CellY),
            std::string(NominalCellWalkable)};
  }
  // The cardinal neighbours by Y, then X.
  constexpr int kSteps[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
  // Holds the last walkable neighbour seen, so it means something only once the count is known to
  // be exactly one.
  const VuldoNormalizedCell* approach = nullptr;
  int candidates = 0;
  for (const auto& [dx, dy] : kSteps) {
    // The sum is made in 64 bits because a neighbour of a cell at INT32_MAX would overflow 32.
    // From column 0 the step to the left gives -1 and is skipped before the narrowing cast.
    const std::int64_t x = std::int64_t{destination.CellX} + dx;
    const std::int64_t y = std::int64_t{destination.CellY} + dy;
    if (x < 0 || y < 0 || x > INT32_MAX || y > INT32_MAX) continue;
    const VuldoNormalizedCell* cell =
        index.CellAt(destination.LevelId, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    if (cell == nullptr || !IsWalkable(*cell)) continue;
    ++candidates;
    approach = cell;
  }
  RequireOperation(candidates == 1, "TRANSITION_UNIQUE_WALKABLE_APPROACH_REQUIRED:{}:{}", nominal->CellId,
                   candidates);
  return {destination.CellId,
          approach->CellId,
          approach->X,
          approach->Y,
          CellCentre(approach->X, approach->Y),
          std::string(UniqueCardinalApproach)};
}

}  // namespace VuldoMapTransitionDestinationRuntimeV01

namespace VuldoRandomDungeonArrivalFacingRuntimeV01 {

// All three conditions must hold. The anchor is recognised by its ending alone, so the map id in
// front of the suffix plays no part in the answer.
bool RequiresIncomingHeadingPreservation(std::string_view map_family, std::string_view arrival_anchor_id,
                                         bool place_player_at_arrival) {
  return place_player_at_arrival && map_family == RandomDungeonMapFamily && !IsBlank(arrival_anchor_id) &&
         arrival_anchor_id.ends_with(WorldTravelArrivalSuffix);
}

std::int32_t ResolveRequiredIncomingHeading(std::string_view map_family, std::string_view arrival_anchor_id,
                                            bool place_player_at_arrival, std::int32_t incoming_heading) {
  // Callers must ask the predicate above first: calling this for an arrival it does not cover is
  // an error, not a pass-through of the heading.
  RequireOperation(
      RequiresIncomingHeadingPreservation(map_family, arrival_anchor_id, place_player_at_arrival),
      "RANDOM_DUNGEON_INCOMING_HEADING_POLICY_NOT_APPLICABLE");
  RequireOperation(incoming_heading >= 0 && incoming_heading <= 511,
                   "RANDOM_DUNGEON_INCOMING_HEADING_OUTSIDE_SOURCE_DOMAIN");
  return incoming_heading;
}

}  // namespace VuldoRandomDungeonArrivalFacingRuntimeV01
}  // namespace vuldo
