// The doors of a level: each door word of MAP1 with the two cells it connects and their regions, a door edge
// in the topology for an ordinary door, its interaction and its open questions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maps/import/level_topology.h"
#include "maps/model/doors.h"
#include "maps/model/package_root.h"
#include "source/maps/layer_reference.h"
#include "source/maps/mif_interactions.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {

// Open ground, or an open dry or lava chasm: a cell a door may lead to.
bool IsDoorEndpointCandidate(const VuldoNormalizedCell& cell);

struct DoorEndpoints {
  const VuldoNormalizedCell* A = nullptr;
  const VuldoNormalizedCell* B = nullptr;
  std::string Orientation;
};
// An ordinary door's endpoints among its candidates: west and east, else north and south, else the first two
// by Y, then X. Invalid data with fewer than two candidates.
DoorEndpoints SelectDoorEndpoints(const VuldoNormalizedCell& door,
                                  const std::vector<const VuldoNormalizedCell*>& candidates);
// A one-sided door: its one candidate as the approach and, as B, the solid cell straight across the door.
// Nothing when the door is not so.
std::optional<DoorEndpoints> TrySelectSourceIsolatedDoorEndpoints(
    const VuldoNormalizedCell& door, const std::vector<const VuldoNormalizedCell*>& adjacent,
    const std::vector<const VuldoNormalizedCell*>& candidates);

// Appends the level's doors, by Y then X, with their edges, interactions, unresolved fields and the regions
// their endpoints need; `region_by_cell` gains the endpoint regions. Invalid data for a door of a map that is
// not a template with fewer than two endpoints and no solid cell behind its one approach.
void BuildDoors(const LevelCells& level, const std::vector<LayerCellReferenceMetadata>& map1_cells,
                RegionByCell& region_by_cell, std::vector<VuldoNormalizedRegion>& regions,
                const std::vector<MifInteractionMetadata>& interactions, std::int32_t level_index,
                std::string_view mif_authority, std::string_view inf_authority, std::string_view source_kind,
                std::vector<VuldoNormalizedDoor>& doors, std::vector<VuldoNormalizedTopologyEdge>& edges,
                std::vector<VuldoNormalizedInteraction>& interaction_descriptors,
                std::vector<VuldoNormalizedUnresolvedField>& unresolved);

}  // namespace vuldo::VuldoNormalizedMapImporterV02
