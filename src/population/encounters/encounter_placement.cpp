/*
 * Searches outward from the player for a free cell for each actor in turn. `Place` draws two raw
 * numbers an attempt, `SnapAround` turns each into a cell centre, and the cell is then tested
 * against the player, the map and the cells already taken. Each actor starts again at the
 * narrowest range, and a cell it wins is closed to later actors.
 */
#include "population/encounters/encounter_placement.h"

#include <set>

#include "base/error.h"

namespace vuldo::VuldoRandEncounterPlacementV01Runtime {
namespace {

constexpr std::string_view PlacementAuthority = "CLASSIC_SIGNED_OFFSET_SNAPPED_TO_CELL_CENTRE_REPRODUCED";
constexpr std::string_view BatchAuthority = "CLASSIC_SHIFTS_6_3_1_0_REPRODUCED_FAILING_CLOSED_AFTER_SHIFT_0";
constexpr std::int32_t CellShift = 7;
constexpr std::int32_t MaximumUnits = 0xFFFF;

using Cell = std::pair<std::int32_t, std::int32_t>;

}  // namespace

// The narrowing to 16 bits gives the sign: raw 0xFFFF is -1, so centre 1000 gives 999, masked to
// 896 and set to 960, the centre of cell 7. Near an edge it wraps: centre 100 with offset -512
// lands at 65088, in cell 508.
std::int32_t SnapAround(std::int32_t center, std::int32_t raw, std::int32_t shift) {
  const auto offset = static_cast<std::int32_t>(static_cast<std::int16_t>(static_cast<std::uint16_t>(raw)));
  return ((center + (offset >> shift)) & 0xFF80) | 0x40;
}

VuldoRandEncounterPlacementBatchV01 Place(std::int32_t actor_count, std::int32_t player_stored_x,
                                          std::int32_t player_stored_y,
                                          const std::vector<Cell>& occupied_cells,
                                          const TopologyTest& accepts_topology_cell,
                                          VuldoRandEncounterRngV01& rng) {
  RequireInRange(actor_count >= 1 && actor_count <= MaximumActors, "actorCount");
  RequireInRange(player_stored_x >= 0 && player_stored_x <= MaximumUnits && player_stored_y >= 0 &&
                     player_stored_y <= MaximumUnits,
                 "playerStoredX");
  if (!accepts_topology_cell) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "acceptsTopologyCell");

  VuldoRandEncounterPlacementBatchV01 batch;
  batch.PlacementId = PlacementId;
  batch.RngPrestate = rng.State;
  const std::uint64_t entry_count = rng.ConsumptionCount;
  std::set<Cell> taken(occupied_cells.begin(), occupied_cells.end());
  const Cell player_cell{player_stored_x >> CellShift, player_stored_y >> CellShift};

  for (std::int32_t ordinal = 0; ordinal < actor_count; ++ordinal) {
    bool placed = false;
    // The shift runs 6, 3, 1, 0, and a smaller shift means a wider range.
    for (std::int32_t shift = InitialShift; !placed; shift >>= 1) {
      for (std::int32_t attempt = 1; attempt <= AttemptsPerShift && !placed; ++attempt) {
        // X is drawn before Y; swapping them would change the placements a given generator state
        // yields.
        const std::int32_t raw_x = rng.NextUInt16();
        const std::int32_t raw_y = rng.NextUInt16();
        const std::int32_t x = SnapAround(player_stored_x, raw_x, shift);
        const std::int32_t y = SnapAround(player_stored_y, raw_y, shift);
        const Cell cell{x >> CellShift, y >> CellShift};
        if (cell == player_cell) {
          ++batch.RejectedPlayerCellCount;
        } else if (!accepts_topology_cell(cell.first, cell.second)) {
          // The first failing test alone is counted, and the cell is claimed last, so a refused
          // cell is never marked as taken.
          ++batch.RejectedTopologyCount;
        } else if (!taken.insert(cell).second) {
          ++batch.RejectedOccupancyCount;
        } else {
          batch.Placements.push_back(
              {ordinal, x, y, cell.first, cell.second, shift, attempt, std::string(PlacementAuthority)});
          placed = true;
        }
      }
      // This check also ends the search: halving 0 gives 0 again, so without it the loop would
      // never leave shift 0. An actor gets at most 160 attempts, or 320 draws.
      RequireOperation(placed || shift > 0, "RAND_ENCOUNTER_PLACEMENT_EXHAUSTED_FAIL_CLOSED:{}:{}:{}",
                       ordinal, player_cell.first, player_cell.second);
    }
  }

  batch.RngPoststate = rng.State;
  batch.RngConsumptionCount = rng.ConsumptionCount - entry_count;
  batch.AuthorityStatus = BatchAuthority;
  return batch;
}

}  // namespace vuldo::VuldoRandEncounterPlacementV01Runtime
