/*
 * Turns the door cells of one level's MAP1 grid into door records, interactions, topology edges
 * and unresolved fields. BuildDoors collects locks and door cells, then for each door gathers the
 * neighbours inside the level, filters them into endpoint candidates, and lets the candidate count
 * and the source kind pick one of the three DoorSteps methods. That method completes the
 * DoorOutput begun by StartDoor. The methods write to the caller's region list and cell-to-region
 * table as they go, so a region made for one door is found again by a later one. The other lists
 * grow only once a door's step has returned.
 */
#include "maps/import/doors.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/import/surface_rules.h"
#include "maps/model/ids.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {
namespace {

// Returns the first cell at the position, or null when the list has none. Callers rely on the null
// to learn that a neighbour is off the level or was filtered out.
const VuldoNormalizedCell* Find(const std::vector<const VuldoNormalizedCell*>& cells, std::int32_t x,
                                std::int32_t y) {
  for (const VuldoNormalizedCell* cell : cells) {
    if (cell->X == x && cell->Y == y) return cell;
  }
  return nullptr;
}

// Takes the list by value, so the caller's order is untouched. Y is compared before X: the cell at
// 5,2 comes before the one at 4,3.
std::vector<const VuldoNormalizedCell*> ByRowThenColumn(std::vector<const VuldoNormalizedCell*> cells) {
  std::stable_sort(cells.begin(), cells.end(),
                   [](const auto* a, const auto* b) { return std::tie(a->Y, a->X) < std::tie(b->Y, b->X); });
  return cells;
}

std::string DescribeDoorNeighbor(const VuldoNormalizedCell& cell) {
  return fmt::format("{},{} floor={}/{} map={}/{} walkable={} solid={}", cell.X, cell.Y, cell.FloorKind,
                     cell.FloorWord, cell.MapKind, cell.MapWord, cell.WalkableWithoutDoors ? "True" : "False",
                     cell.Solid ? "True" : "False");
}

VuldoNormalizedRegion SingleCellRegion(std::string id, const VuldoNormalizedCell& cell,
                                       std::string classification) {
  VuldoNormalizedRegion region;
  region.RegionId = std::move(id);
  region.LevelId = cell.LevelId;
  region.CellCount = 1;
  region.FirstCellId = cell.CellId;
  region.Classification = std::move(classification);
  return region;
}

// Returns the id of the endpoint's region and makes a one-cell region when the cell has none. The
// candidate check runs before either container is changed, so a rejected endpoint leaves both as
// they were.
std::string EnsureDoorEndpointRegion(const LevelCells& level, const VuldoNormalizedCell& endpoint,
                                     RegionByCell& region_by_cell,
                                     std::vector<VuldoNormalizedRegion>& regions) {
  // A reference into the shared table, so the assignment below records the new region for later
  // doors too.
  std::size_t& region = region_by_cell[level.IndexOfCell(endpoint)];
  if (region != NoRegion) return regions[region].RegionId;
  RequireData(IsDoorEndpointCandidate(endpoint),
              "Door endpoint {} is not an ordinary or source-valid conditional endpoint.", endpoint.CellId);
  std::string id = ConditionalRegionId(endpoint.LevelId, endpoint.X, endpoint.Y);
  // The size is read before the push because it is the index the new region will get: with 7
  // regions the cell is given 7, and the push fills regions[7].
  region = regions.size();
  regions.push_back(SingleCellRegion(id, endpoint, "CONDITIONAL_TRAVERSAL_" + ToUpper(endpoint.FloorKind)));
  return id;
}

// Unlike an ordinary endpoint, the blocker is not entered in the cell-to-region table, so an
// earlier region for it is found by searching for its id. Two doors backed by the same solid cell
// share one region.
std::string EnsureSourceBlockingDoorRegion(const VuldoNormalizedCell& blocker,
                                           std::vector<VuldoNormalizedRegion>& regions) {
  std::string id = SourceBlockerRegionId(blocker.LevelId, blocker.X, blocker.Y);
  const bool made = std::any_of(regions.begin(), regions.end(),
                                [&](const VuldoNormalizedRegion& region) { return region.RegionId == id; });
  if (!made) regions.push_back(SingleCellRegion(id, blocker, "SOURCE_BLOCKING_GEOMETRY_DOOR_BACKING"));
  return id;
}

// The arguments are nearly all strings, so the compiler will not notice two of them swapped. The
// order is id, source word, field, observed value, reason, validation.
VuldoNormalizedUnresolvedField Unresolved(std::string field_id, const std::string& word, std::string field,
                                          std::string observed, std::string reason, std::string validation) {
  return {.FieldId = std::move(field_id),
          .SourceRecordId = word,
          .Field = std::move(field),
          .ObservedValue = std::move(observed),
          .Reason = std::move(reason),
          .RequiredValidation = std::move(validation)};
}

// What one door adds: itself, its interaction, an edge for an ordinary door, and its unresolved fields.
struct DoorOutput {
  VuldoNormalizedDoor Door;
  VuldoNormalizedInteraction Interaction;
  // Ordinary sets this for conditional traversals as well. The other two steps leave it empty, and
  // BuildDoors then adds no edge.
  std::optional<VuldoNormalizedTopologyEdge> Edge;
  std::vector<VuldoNormalizedUnresolvedField> Fields;
};

// The fields every door has, whatever its kind.
DoorOutput StartDoor(const LevelCells& level, const LayerCellReferenceMetadata& cell,
                     std::optional<std::int32_t> lock_level) {
  // The cell must carry a reference; BuildDoors picks only cells that do.
  const LayerReferenceMetadata& reference = *cell.Reference;
  DoorOutput out;
  VuldoNormalizedDoor& door = out.Door;
  door.DoorId = DoorId(level.LevelId, cell.X, cell.Y);
  door.LevelId = level.LevelId;
  door.X = cell.X;
  door.Y = cell.Y;
  // A missing type becomes UNKNOWN here and carries through to the movement family below, giving
  // VULDO_DOOR_MOVEMENT_UNKNOWN.
  door.DoorType = reference.DoorType.value_or("UNKNOWN");
  // Empty when no lock record names the cell, which stays distinct from a recorded level of 0.
  door.LockLevel = lock_level;
  door.OriginalSourceWord = reference.HexValue;
  // The texture with the role "Door" is preferred, then the first texture of whatever role.
  // TextureIdentity gets null when the reference has no textures.
  const auto texture = std::find_if(reference.Textures.begin(), reference.Textures.end(),
                                    [](const TextureReferenceMetadata& t) { return t.Role == "Door"; });
  door.VisualFamilyId = TextureIdentity(texture != reference.Textures.end() ? &*texture
                                        : reference.Textures.empty()        ? nullptr
                                                                            : &reference.Textures.front());
  door.MovementFamilyId = "VULDO_DOOR_MOVEMENT_" + ToUpper(door.DoorType);
  // State and Authority are left for the DoorSteps method to fill in, since they depend on the
  // kind of door.
  out.Interaction = {.InteractionId = InteractionId(door.DoorId),
                     .LevelId = door.LevelId,
                     .X = cell.X,
                     .Y = cell.Y,
                     .Kind = "DOOR",
                     .SourceRecordId = reference.HexValue};
  return out;
}

// The three kinds of door, over one level's cells and regions.
struct DoorSteps {
  // This and the next two members refer to the caller's objects, so a DoorSteps must not outlive
  // them. The methods are const yet still add regions, because constness does not reach through a
  // reference member.
  const LevelCells& Level;
  RegionByCell& RegionOfCell;
  std::vector<VuldoNormalizedRegion>& Regions;
  std::string Mif;
  std::string Inf;

  // Two endpoints: a connector, ordinary when both are open ground.
  void Ordinary(DoorOutput& out, const std::vector<const VuldoNormalizedCell*>& candidates) const {
    VuldoNormalizedDoor& door = out.Door;
    // At cannot return null here: BuildDoors keeps only doors whose own cell exists in the level.
    // The same holds in OneSided.
    const DoorEndpoints endpoints = SelectDoorEndpoints(*Level.At(door.X, door.Y), candidates);
    const VuldoNormalizedCell& a = *endpoints.A;
    const VuldoNormalizedCell& b = *endpoints.B;
    door.Orientation = endpoints.Orientation;
    door.EndpointA = a.CellId;
    door.EndpointB = b.CellId;
    // A is resolved before B, so when both need a new region, A's comes first in the list.
    door.RegionA = EnsureDoorEndpointRegion(Level, a, RegionOfCell, Regions);
    door.RegionB = EnsureDoorEndpointRegion(Level, b, RegionOfCell, Regions);
    door.InitialState = "CLOSED_FOR_VALIDATION";
    door.Authority =
        Mif + " MAP1 door word; " + Inf + " texture table; orientation derived from valid opposite neighbors";
    // A single endpoint that is not walkable makes the whole door conditional. Open ground on one
    // side and a DryChasm on the other gives a DOOR_CONDITIONAL_TRAVERSAL edge and a second
    // unresolved field.
    const bool ordinary = a.WalkableWithoutDoors && b.WalkableWithoutDoors;
    out.Edge = VuldoNormalizedTopologyEdge{
        .EdgeId = DoorEdgeId(door.DoorId),
        .LevelId = door.LevelId,
        .FromCellId = a.CellId,
        .ToCellId = b.CellId,
        .Kind = ordinary ? "DOOR" : "DOOR_CONDITIONAL_TRAVERSAL",
        .TraversalState = ordinary ? "CLOSED_OR_OPEN" : "REQUIRES_SPECIAL_MOVEMENT_OR_HAZARD_ENTRY",
        .DoorId = door.DoorId};
    out.Interaction.State = "BOUNDED_OPEN_CLOSE";
    out.Interaction.Authority = "MAP1 door descriptor";
    const std::string& word = door.OriginalSourceWord;
    out.Fields.push_back(Unresolved(
        "unresolved:" + door.DoorId + ":behavior", word, "complete_door_behavior", "type=" + door.DoorType,
        "timing, sound, key, lockpicking and save-state parity are not established",
        "original-runtime controlled door differential"));
    if (!ordinary) {
      out.Fields.push_back(Unresolved(
          "unresolved:" + door.DoorId + ":conditional-traversal", word, "conditional_door_endpoint",
          a.FloorKind + "->" + b.FloorKind,
          "source door adjoins a non-ordinary hazard surface; ordinary reachability must not cross it",
          "source-backed hazard, levitation, falling and actor-capability authority"));
    }
  }

  // One approach with solid ground behind the door: shown and worked, but connecting nothing.
  void OneSided(DoorOutput& out, const std::vector<const VuldoNormalizedCell*>& adjacent,
                const std::vector<const VuldoNormalizedCell*>& candidates) const {
    VuldoNormalizedDoor& door = out.Door;
    // At most one candidate arrives here. With none, or with no solid cell opposite the one there
    // is, the result is empty and the import fails below.
    const std::optional<DoorEndpoints> isolated =
        TrySelectSourceIsolatedDoorEndpoints(*Level.At(door.X, door.Y), adjacent, candidates);
    if (!isolated) {
      std::vector<std::string> lines;
      // The neighbours are sorted so that the message does not depend on the order in which they
      // were gathered.
      for (const VuldoNormalizedCell* cell : ByRowThenColumn(adjacent))
        lines.push_back(DescribeDoorNeighbor(*cell));
      Throw(ErrorKind::InvalidData,
            fmt::format("Door at {}:{},{} has fewer than two source-valid ordinary or conditional endpoints. "
                        "Adjacent source cells: {}",
                        door.LevelId, door.X, door.Y, Join(lines, "; ")));
    }
    const VuldoNormalizedCell& approach = *isolated->A;
    const VuldoNormalizedCell& blocker = *isolated->B;
    door.Orientation = isolated->Orientation;
    door.EndpointA = approach.CellId;
    door.EndpointB = blocker.CellId;
    door.RegionA = EnsureDoorEndpointRegion(Level, approach, RegionOfCell, Regions);
    // The blocker needs its own method: it is not an endpoint candidate, so
    // EnsureDoorEndpointRegion would reject it if it had no region yet.
    door.RegionB = EnsureSourceBlockingDoorRegion(blocker, Regions);
    door.InitialState = "CLOSED_SOURCE_ISOLATED_NONTRAVERSABLE";
    door.Authority =
        Mif + " MAP1 fixed-map source-isolated door; " + Inf +
        " texture table; orientation derived from the unique source-valid approach and its exact "
        "opposite blocking cell; no traversal edge fabricated";
    out.Interaction.State = "BOUNDED_OPEN_CLOSE_SOURCE_ISOLATED";
    out.Interaction.Authority =
        "MAP1 exact fixed-map door descriptor with one source-valid approach and solid opposite backing";
    out.Fields.push_back(
        Unresolved("unresolved:" + door.DoorId + ":source-isolated-presentation", door.OriginalSourceWord,
                   "source_isolated_door_presentation", approach.CellId + "->" + blocker.CellId,
                   "the exact source grid proves this door is not a two-region topology connector",
                   "bounded private original-runtime presentation and interaction differential for "
                   "source-isolated fixed doors"));
  }

  // A template's door on its edge: the second endpoint comes with the composition.
  void TemplateEdge(DoorOutput& out, const std::vector<const VuldoNormalizedCell*>& candidates) const {
    VuldoNormalizedDoor& door = out.Door;
    const std::string required(kTemplateContextRequired);
    // The marker is written first and replaced only if a candidate exists. A template door with no
    // open neighbour keeps it in all of these fields and adds no region.
    door.EndpointA = required;
    door.RegionA = required;
    door.Orientation = required;
    if (!candidates.empty()) {
      const VuldoNormalizedCell& endpoint = *ByRowThenColumn(candidates).front();
      door.EndpointA = endpoint.CellId;
      door.RegionA = EnsureDoorEndpointRegion(Level, endpoint, RegionOfCell, Regions);
      // An endpoint in the door's own column lies above or below it, so the passage runs north to
      // south. For a door at 0,4 an endpoint at 0,3 gives north-south, and one at 1,4 gives
      // east-west.
      door.Orientation = endpoint.X == door.X ? "PASSAGE_NORTH_SOUTH_TEMPLATE_CONTEXT_REQUIRED"
                                              : "PASSAGE_EAST_WEST_TEMPLATE_CONTEXT_REQUIRED";
    }
    door.EndpointB = required;
    door.RegionB = required;
    door.HingeEndpoint = required;
    door.InitialState = "TEMPLATE_COMPOSITION_CONTEXT_REQUIRED";
    door.Authority =
        Mif +
        " MAP1 template-edge door; the second endpoint is supplied only by an explicit source generator "
        "composition context";
    out.Interaction.State = "TEMPLATE_COMPOSITION_CONTEXT_REQUIRED";
    out.Interaction.Authority = "MAP1 source template door descriptor";
    // EndpointA is read after the branch above, so the observed value starts with a real cell id
    // or, without a candidate, with the marker.
    out.Fields.push_back(
        Unresolved("unresolved:" + door.DoorId + ":composition-endpoint", door.OriginalSourceWord,
                   "template_door_endpoint", door.EndpointA + "->TEMPLATE_CONTEXT_REQUIRED",
                   "the source template edge is intentionally incomplete before generator composition",
                   "selected source generator/template composition context"));
  }
};

}  // namespace

// The result points at the same cells as the candidate list and owns none of them, so those cells
// must outlive it.
DoorEndpoints SelectDoorEndpoints(const VuldoNormalizedCell& door,
                                  const std::vector<const VuldoNormalizedCell*>& candidates) {
  const std::int32_t x = door.X;
  const std::int32_t y = door.Y;
  const VuldoNormalizedCell* west = Find(candidates, x - 1, y);
  const VuldoNormalizedCell* east = Find(candidates, x + 1, y);
  // Tested first, so a door with all four sides open is always given an east-west passage.
  if (west && east) return {west, east, "PASSAGE_EAST_WEST"};
  const VuldoNormalizedCell* north = Find(candidates, x, y - 1);
  const VuldoNormalizedCell* south = Find(candidates, x, y + 1);
  if (north && south) return {north, south, "PASSAGE_NORTH_SOUTH"};
  // A pair found above already proves two candidates, so the count matters only here, where it
  // guards the two reads from the sorted list.
  RequireData(candidates.size() >= 2,
              "Door at {},{} has fewer than two source-valid ordinary or conditional endpoints.", x, y);
  const auto sorted = ByRowThenColumn(candidates);
  // Reached when no two candidates face each other. For a door at 5,5 with candidates at 6,5 and
  // 5,4, A is 5,4 and B is 6,5, because the lower row sorts first.
  return {sorted[0], sorted[1], "BOUNDED_NEIGHBOR_PAIR"};
}

std::optional<DoorEndpoints> TrySelectSourceIsolatedDoorEndpoints(
    const VuldoNormalizedCell& door, const std::vector<const VuldoNormalizedCell*>& adjacent,
    const std::vector<const VuldoNormalizedCell*>& candidates) {
  if (candidates.size() != 1) return std::nullopt;
  const VuldoNormalizedCell* approach = candidates.front();
  // Mirrors the approach through the door. For a door at 5,5 approached from 4,5, X is 2*5-4 = 6
  // and Y is 2*5-5 = 5, so the cell behind is 6,5.
  const VuldoNormalizedCell* behind = Find(adjacent, 2 * door.X - approach->X, 2 * door.Y - approach->Y);
  // Null means the door stands on the level's edge with nothing behind it. That does not count as
  // solid backing.
  if (behind == nullptr || !behind->Solid) return std::nullopt;
  return DoorEndpoints{
      approach, behind,
      approach->X == door.X ? "PASSAGE_NORTH_SOUTH_SOURCE_ISOLATED" : "PASSAGE_EAST_WEST_SOURCE_ISOLATED"};
}

// Serves both as the filter in BuildDoors and as the check in EnsureDoorEndpointRegion, so a
// change here affects which doors are accepted and which regions can be made.
bool IsDoorEndpointCandidate(const VuldoNormalizedCell& cell) {
  // Walkable cells pass at once; the solid, map and floor tests decide only for the rest.
  if (cell.WalkableWithoutDoors) return true;
  if (cell.Solid) return false;
  if (cell.MapKind != "Empty" && cell.MapKind != "EntityOrFlat") return false;
  return cell.FloorKind == "DryChasm" || cell.FloorKind == "LavaChasm";
}

void BuildDoors(const LevelCells& level, const std::vector<LayerCellReferenceMetadata>& map1_cells,
                RegionByCell& region_by_cell, std::vector<VuldoNormalizedRegion>& regions,
                const std::vector<MifInteractionMetadata>& interactions, std::int32_t level_index,
                std::string_view mif_authority, std::string_view inf_authority, std::string_view source_kind,
                std::vector<VuldoNormalizedDoor>& doors, std::vector<VuldoNormalizedTopologyEdge>& edges,
                std::vector<VuldoNormalizedInteraction>& interaction_descriptors,
                std::vector<VuldoNormalizedUnresolvedField>& unresolved) {
  // Lock levels by X, Y, taken only from the groups that belong to this level.
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> lock_levels;
  for (const MifInteractionMetadata& group : interactions) {
    if (group.LevelIndex != level_index) continue;
    // try_emplace keeps the first record for a cell: locks of level 5 and then 9 at the same
    // position leave 5.
    for (const MifLockRecordMetadata& lock : group.Locks)
      lock_levels.try_emplace({lock.X, lock.Y}, lock.LockLevel);
  }
  // These point into map1_cells, which stays unchanged for the whole call.
  std::vector<const LayerCellReferenceMetadata*> door_cells;
  for (const LayerCellReferenceMetadata& cell : map1_cells) {
    // A MAP1 grid larger than the level's has no cells out there, and no doors either.
    if (cell.Reference && cell.Reference->Kind == "Door" && level.At(cell.X, cell.Y) != nullptr) {
      door_cells.push_back(&cell);
    }
  }
  // This order fixes more than the order of the doors: edges, interactions, unresolved fields and
  // newly made regions are all appended as the doors are visited.
  std::stable_sort(door_cells.begin(), door_cells.end(),
                   [](const auto* a, const auto* b) { return std::tie(a->Y, a->X) < std::tie(b->Y, b->X); });

  DoorSteps steps{level, region_by_cell, regions, std::string(mif_authority), std::string(inf_authority)};
  for (const LayerCellReferenceMetadata* door_cell : door_cells) {
    const auto lock = lock_levels.find({door_cell->X, door_cell->Y});
    DoorOutput out =
        StartDoor(level, *door_cell, lock != lock_levels.end() ? std::optional(lock->second) : std::nullopt);
    // Positions outside the level are dropped, so a door on the edge has fewer neighbours.
    // OneSided needs this unfiltered list because its blocking cell is not a candidate.
    std::vector<const VuldoNormalizedCell*> adjacent;
    for (const CellPosition position : Neighbors(door_cell->X, door_cell->Y)) {
      if (const VuldoNormalizedCell* cell = level.At(position.X, position.Y)) adjacent.push_back(cell);
    }
    std::vector<const VuldoNormalizedCell*> candidates;
    for (const VuldoNormalizedCell* cell : adjacent) {
      if (IsDoorEndpointCandidate(*cell)) candidates.push_back(cell);
    }
    // Two candidates are enough whatever the source kind, so a template's inner door is handled as
    // an ordinary one. Below two, a template door waits for its composition, while a door of
    // another source kind must be one-sided or the import fails.
    if (candidates.size() >= 2) {
      steps.Ordinary(out, candidates);
    } else if (source_kind != "SOURCE_TEMPLATE") {
      steps.OneSided(out, adjacent, candidates);
    } else {
      steps.TemplateEdge(out, candidates);
    }
    // The parts are moved out only now, because the step above reads the door's id, type and
    // source word while building the edge and the fields.
    doors.push_back(std::move(out.Door));
    if (out.Edge) edges.push_back(std::move(*out.Edge));
    interaction_descriptors.push_back(std::move(out.Interaction));
    unresolved.insert(unresolved.end(), std::make_move_iterator(out.Fields.begin()),
                      std::make_move_iterator(out.Fields.end()));
  }
}

}  // namespace vuldo::VuldoNormalizedMapImporterV02
