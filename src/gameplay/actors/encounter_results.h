// What the game did with one random encounter: the dispatcher's answer for a clock tick and, when an
// encounter came of it, the selection, placement and actors that were made, with the generator after it.
#pragma once

#include <cstdint>
#include <optional>

#include "population/encounters/encounter_actor_factory.h"
#include "population/encounters/encounter_dispatch.h"
#include "population/encounters/encounter_placement.h"
#include "population/encounters/encounter_selector.h"

namespace vuldo {

struct VuldoRandEncounterProductSpawnResultV01 {
  // The map's encounter event number before this encounter.
  std::int64_t EncounterEventSequence = 0;
  VuldoRandEncounterSelectionV01 Selection;
  VuldoRandEncounterPlacementBatchV01 Placement;
  VuldoEncounterActorMaterializationV01 Materialization;
  // The map's generator after the whole encounter.
  std::uint32_t RngPoststate = 0;
  std::uint64_t RngConsumptionCount = 0;

  bool operator==(const VuldoRandEncounterProductSpawnResultV01&) const = default;
};

struct VuldoRandEncounterProductDispatchResultV01 {
  VuldoRandEncounterDispatchResultV01 Dispatch;
  // Only when an encounter was made.
  std::optional<VuldoRandEncounterProductSpawnResultV01> Spawn;

  bool operator==(const VuldoRandEncounterProductDispatchResultV01&) const = default;
};

}  // namespace vuldo
