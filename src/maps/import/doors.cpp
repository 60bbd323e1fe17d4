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

const VuldoNormalizedCell* Find(const std::vector<const VuldoNormalizedCell*>& cells, std::int32_t x,
                                std::int32_t y) {
  for (const VuldoNormalizedCell* cell : cells) {
    if (cell->X == x && cell->Y == y) return cell;
  }
  return nullptr;
}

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

std::string EnsureDoorEndpointRegion(const VuldoNormalizedCell& endpoint, RegionByCell& region_by_cell,
                                     std::vector<VuldoNormalizedRegion>& regions) {
  if (const auto found = region_by_cell.find(endpoint.CellId); found != region_by_cell.end())
    return found->second;
  RequireData(IsDoorEndpointCandidate(endpoint),
              "Door endpoint {} is not an ordinary or source-valid conditional endpoint.", endpoint.CellId);
  std::string id = ConditionalRegionId(endpoint.LevelId, endpoint.X, endpoint.Y);
  regions.push_back(SingleCellRegion(id, endpoint, "CONDITIONAL_TRAVERSAL_" + ToUpper(endpoint.FloorKind)));
  region_by_cell.emplace(endpoint.CellId, id);
  return id;
}

std::string EnsureSourceBlockingDoorRegion(const VuldoNormalizedCell& blocker,
                                           std::vector<VuldoNormalizedRegion>& regions) {
  std::string id = SourceBlockerRegionId(blocker.LevelId, blocker.X, blocker.Y);
  const bool made = std::any_of(regions.begin(), regions.end(),
                                [&](const VuldoNormalizedRegion& region) { return region.RegionId == id; });
  if (!made) regions.push_back(SingleCellRegion(id, blocker, "SOURCE_BLOCKING_GEOMETRY_DOOR_BACKING"));
  return id;
}

VuldoNormalizedUnresolvedField Unresolved(std::string field_id, const std::string& word, std::string field,
                                          std::string observed, std::string reason, std::string validation) {
  return {.FieldId = std::move(field_id),
          .SourceRecordId = word,
          .Field = std::move(field),
          .ObservedValue = std::move(observed),
          .Reason = std::move(reason),
          .RequiredValidation = std::move(validation)};
}

}  // namespace

DoorEndpoints SelectDoorEndpoints(const VuldoNormalizedCell& door,
                                  const std::vector<const VuldoNormalizedCell*>& candidates) {
  const std::int32_t x = door.X;
  const std::int32_t y = door.Y;
  const VuldoNormalizedCell* west = Find(candidates, x - 1, y);
  const VuldoNormalizedCell* east = Find(candidates, x + 1, y);
  if (west && east) return {west, east, "PASSAGE_EAST_WEST"};
  const VuldoNormalizedCell* north = Find(candidates, x, y - 1);
  const VuldoNormalizedCell* south = Find(candidates, x, y + 1);
  if (north && south) return {north, south, "PASSAGE_NORTH_SOUTH"};
  RequireData(candidates.size() >= 2,
              "Door at {},{} has fewer than two source-valid ordinary or conditional endpoints.", x, y);
  const auto sorted = ByRowThenColumn(candidates);
  return {sorted[0], sorted[1], "BOUNDED_NEIGHBOR_PAIR"};
}

std::optional<DoorEndpoints> TrySelectSourceIsolatedDoorEndpoints(
    const VuldoNormalizedCell& door, const std::vector<const VuldoNormalizedCell*>& adjacent,
    const std::vector<const VuldoNormalizedCell*>& candidates) {
  if (candidates.size() != 1) return std::nullopt;
  const VuldoNormalizedCell* approach = candidates.front();
  const VuldoNormalizedCell* behind = Find(adjacent, 2 * door.X - approach->X, 2 * door.Y - approach->Y);
  if (behind == nullptr || !behind->Solid) return std::nullopt;
  return DoorEndpoints{
      approach, behind,
      approach->X == door.X ? "PASSAGE_NORTH_SOUTH_SOURCE_ISOLATED" : "PASSAGE_EAST_WEST_SOURCE_ISOLATED"};
}

bool IsDoorEndpointCandidate(const VuldoNormalizedCell& cell) {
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
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> lock_levels;
  for (const MifInteractionMetadata& group : interactions) {
    if (group.LevelIndex != level_index) continue;
    for (const MifLockRecordMetadata& lock : group.Locks)
      lock_levels.try_emplace({lock.X, lock.Y}, lock.LockLevel);
  }
  std::vector<const LayerCellReferenceMetadata*> door_cells;
  for (const LayerCellReferenceMetadata& cell : map1_cells) {
    // A MAP1 grid larger than the level's has no cells out there, and no doors either.
    if (cell.Reference && cell.Reference->Kind == "Door" && level.At(cell.X, cell.Y) != nullptr) {
      door_cells.push_back(&cell);
    }
  }
  std::stable_sort(door_cells.begin(), door_cells.end(),
                   [](const auto* a, const auto* b) { return std::tie(a->Y, a->X) < std::tie(b->Y, b->X); });

  const std::string mif(mif_authority);
  const std::string inf(inf_authority);
  for (const LayerCellReferenceMetadata* door_cell : door_cells) {
    const std::int32_t x = door_cell->X;
    const std::int32_t y = door_cell->Y;
    const LayerReferenceMetadata& reference = *door_cell->Reference;
    std::vector<const VuldoNormalizedCell*> adjacent;
    for (const CellPosition position : Neighbors(x, y)) {
      if (const VuldoNormalizedCell* cell = level.At(position.X, position.Y)) adjacent.push_back(cell);
    }
    std::vector<const VuldoNormalizedCell*> candidates;
    for (const VuldoNormalizedCell* cell : adjacent) {
      if (IsDoorEndpointCandidate(*cell)) candidates.push_back(cell);
    }

    VuldoNormalizedDoor door;
    door.DoorId = DoorId(level.LevelId, x, y);
    door.LevelId = level.LevelId;
    door.X = x;
    door.Y = y;
    door.DoorType = reference.DoorType.value_or("UNKNOWN");
    if (const auto lock = lock_levels.find({x, y}); lock != lock_levels.end()) door.LockLevel = lock->second;
    door.OriginalSourceWord = reference.HexValue;
    const TextureReferenceMetadata* texture = nullptr;
    for (const TextureReferenceMetadata& candidate : reference.Textures) {
      if (candidate.Role == "Door") {
        texture = &candidate;
        break;
      }
    }
    if (texture == nullptr && !reference.Textures.empty()) texture = &reference.Textures.front();
    door.VisualFamilyId = TextureIdentity(texture);
    door.MovementFamilyId = "VULDO_DOOR_MOVEMENT_" + ToUpper(door.DoorType);
    const std::string& word = reference.HexValue;
    VuldoNormalizedInteraction interaction{.InteractionId = InteractionId(door.DoorId),
                                           .LevelId = level.LevelId,
                                           .X = x,
                                           .Y = y,
                                           .Kind = "DOOR",
                                           .SourceRecordId = word};
    std::vector<VuldoNormalizedUnresolvedField> fields;
    std::optional<VuldoNormalizedTopologyEdge> edge;

    const VuldoNormalizedCell& door_cell_record = *level.At(x, y);
    if (candidates.size() >= 2) {
      const DoorEndpoints endpoints = SelectDoorEndpoints(door_cell_record, candidates);
      const VuldoNormalizedCell* a = endpoints.A;
      const VuldoNormalizedCell* b = endpoints.B;
      door.Orientation = endpoints.Orientation;
      door.EndpointA = a->CellId;
      door.EndpointB = b->CellId;
      door.RegionA = EnsureDoorEndpointRegion(*a, region_by_cell, regions);
      door.RegionB = EnsureDoorEndpointRegion(*b, region_by_cell, regions);
      door.InitialState = "CLOSED_FOR_VALIDATION";
      door.Authority = mif + " MAP1 door word; " + inf +
                       " texture table; orientation derived from valid opposite neighbors";
      const bool ordinary = a->WalkableWithoutDoors && b->WalkableWithoutDoors;
      edge = VuldoNormalizedTopologyEdge{
          .EdgeId = DoorEdgeId(door.DoorId),
          .LevelId = level.LevelId,
          .FromCellId = a->CellId,
          .ToCellId = b->CellId,
          .Kind = ordinary ? "DOOR" : "DOOR_CONDITIONAL_TRAVERSAL",
          .TraversalState = ordinary ? "CLOSED_OR_OPEN" : "REQUIRES_SPECIAL_MOVEMENT_OR_HAZARD_ENTRY",
          .DoorId = door.DoorId};
      interaction.State = "BOUNDED_OPEN_CLOSE";
      interaction.Authority = "MAP1 door descriptor";
      fields.push_back(Unresolved("unresolved:" + door.DoorId + ":behavior", word, "complete_door_behavior",
                                  "type=" + door.DoorType,
                                  "timing, sound, key, lockpicking and save-state parity are not established",
                                  "original-runtime controlled door differential"));
      if (!ordinary) {
        fields.push_back(Unresolved(
            "unresolved:" + door.DoorId + ":conditional-traversal", word, "conditional_door_endpoint",
            a->FloorKind + "->" + b->FloorKind,
            "source door adjoins a non-ordinary hazard surface; ordinary reachability must not cross it",
            "source-backed hazard, levitation, falling and actor-capability authority"));
      }
    } else if (source_kind != "SOURCE_TEMPLATE") {
      const std::optional<DoorEndpoints> isolated =
          TrySelectSourceIsolatedDoorEndpoints(door_cell_record, adjacent, candidates);
      if (!isolated) {
        std::vector<std::string> lines;
        for (const VuldoNormalizedCell* cell : ByRowThenColumn(adjacent))
          lines.push_back(DescribeDoorNeighbor(*cell));
        Throw(
            ErrorKind::InvalidData,
            fmt::format("Door at {}:{},{} has fewer than two source-valid ordinary or conditional endpoints. "
                        "Adjacent source cells: {}",
                        level.LevelId, x, y, Join(lines, "; ")));
      }
      const VuldoNormalizedCell& approach = *isolated->A;
      const VuldoNormalizedCell* blocker = isolated->B;
      door.Orientation = isolated->Orientation;
      door.EndpointA = approach.CellId;
      door.EndpointB = blocker->CellId;
      door.RegionA = EnsureDoorEndpointRegion(approach, region_by_cell, regions);
      door.RegionB = EnsureSourceBlockingDoorRegion(*blocker, regions);
      door.InitialState = "CLOSED_SOURCE_ISOLATED_NONTRAVERSABLE";
      door.Authority =
          mif + " MAP1 fixed-map source-isolated door; " + inf +
          " texture table; orientation derived from the unique source-valid approach and its exact "
          "opposite blocking cell; no traversal edge fabricated";
      interaction.State = "BOUNDED_OPEN_CLOSE_SOURCE_ISOLATED";
      interaction.Authority =
          "MAP1 exact fixed-map door descriptor with one source-valid approach and solid opposite backing";
      fields.push_back(
          Unresolved("unresolved:" + door.DoorId + ":source-isolated-presentation", word,
                     "source_isolated_door_presentation", approach.CellId + "->" + blocker->CellId,
                     "the exact source grid proves this door is not a two-region topology connector",
                     "bounded private original-runtime presentation and interaction differential for "
                     "source-isolated fixed "
                     "doors"));
    } else {
      const std::string required(kTemplateContextRequired);
      door.EndpointA = required;
      door.RegionA = required;
      door.Orientation = required;
      if (!candidates.empty()) {
        const VuldoNormalizedCell& endpoint = *ByRowThenColumn(candidates).front();
        door.EndpointA = endpoint.CellId;
        door.RegionA = EnsureDoorEndpointRegion(endpoint, region_by_cell, regions);
        door.Orientation = endpoint.X == x ? "PASSAGE_NORTH_SOUTH_TEMPLATE_CONTEXT_REQUIRED"
                                           : "PASSAGE_EAST_WEST_TEMPLATE_CONTEXT_REQUIRED";
      }
      door.EndpointB = required;
      door.RegionB = required;
      door.HingeEndpoint = required;
      door.InitialState = "TEMPLATE_COMPOSITION_CONTEXT_REQUIRED";
      door.Authority =
          mif +
          " MAP1 template-edge door; the second endpoint is supplied only by an explicit source generator "
          "composition context";
      interaction.State = "TEMPLATE_COMPOSITION_CONTEXT_REQUIRED";
      interaction.Authority = "MAP1 source template door descriptor";
      fields.push_back(
          Unresolved("unresolved:" + door.DoorId + ":composition-endpoint", word, "template_door_endpoint",
                     door.EndpointA + "->TEMPLATE_CONTEXT_REQUIRED",
                     "the source template edge is intentionally incomplete before generator composition",
                     "selected source generator/template composition context"));
    }
    doors.push_back(std::move(door));
    if (edge) edges.push_back(std::move(*edge));
    interaction_descriptors.push_back(std::move(interaction));
    unresolved.insert(unresolved.end(), std::make_move_iterator(fields.begin()),
                      std::make_move_iterator(fields.end()));
  }
}

}  // namespace vuldo::VuldoNormalizedMapImporterV02
