// Where an encounter's actors appear: for each actor a random offset from the player, tried 40 times within
// 4 cells, then 32, 128 and 256 cells, snapped to a cell centre and refused in the player's own cell, in a
// cell the map refuses, or in a cell already taken.
//
// Positions are classic world units, 128 to a cell, unsigned 16 bits, so the search wraps around a square of
// 512 × 512 cells. Two draws an attempt, also when the placement fails.
//
// Placement can run out in ordinary play (swimming far from land, a tight dungeon): callers must expect
// "RAND_ENCOUNTER_PLACEMENT_EXHAUSTED_FAIL_CLOSED:" actor ":" player cell X ":" player cell Y, which
// discards the whole batch and leaves the generator advanced.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "population/encounters/encounter_selector.h"

namespace vuldo {

struct VuldoRandEncounterPlacementV01 {
  std::int32_t ActorOrdinal = 0;
  std::int32_t StoredX = 0;  // world units, always a cell centre (low 7 bits 64)
  std::int32_t StoredY = 0;
  std::int32_t CellX = 0;  // 0..511
  std::int32_t CellY = 0;
  std::int32_t Shift = 0;               // 6, 3, 1 or 0
  std::int32_t AttemptWithinShift = 0;  // 1..40
  std::string AuthorityStatus;

  bool operator==(const VuldoRandEncounterPlacementV01&) const = default;
};

struct VuldoRandEncounterPlacementBatchV01 {
  std::string PlacementId;
  std::vector<VuldoRandEncounterPlacementV01> Placements;  // in actor order
  std::uint32_t RngPrestate = 0;
  std::uint32_t RngPoststate = 0;
  std::uint64_t RngConsumptionCount = 0;
  std::int32_t RejectedPlayerCellCount = 0;
  std::int32_t RejectedTopologyCount = 0;
  std::int32_t RejectedOccupancyCount = 0;
  std::string AuthorityStatus;

  bool operator==(const VuldoRandEncounterPlacementBatchV01&) const = default;
};

namespace VuldoRandEncounterPlacementV01Runtime {

inline constexpr std::string_view PlacementId = "VULDO_RAND_ENCOUNTER_PLACEMENT_V01";
inline constexpr std::int32_t InitialShift = 6;
inline constexpr std::int32_t AttemptsPerShift = 40;
inline constexpr std::int32_t MaximumActors = 8;

// Whether an actor may stand in the cell (x, y).
using TopologyTest = std::function<bool(std::int32_t cell_x, std::int32_t cell_y)>;

// Places `actor_count` (1..8, "actorCount") actors around the player (0..65535 each, "playerStoredX"),
// keeping clear of `occupied_cells`, which is not changed. A missing test fails naming
// "acceptsTopologyCell".
VuldoRandEncounterPlacementBatchV01 Place(
    std::int32_t actor_count, std::int32_t player_stored_x, std::int32_t player_stored_y,
    const std::vector<std::pair<std::int32_t, std::int32_t>>& occupied_cells,
    const TopologyTest& accepts_topology_cell, VuldoRandEncounterRngV01& rng);

// ((centre + (low 16 bits of `raw` as a signed number, shifted right arithmetically by `shift`)) AND 0xFF80)
// OR 0x40: the centre of the cell an offset lands in, within 16 bits.
std::int32_t SnapAround(std::int32_t center, std::int32_t raw, std::int32_t shift);

}  // namespace VuldoRandEncounterPlacementV01Runtime
}  // namespace vuldo
