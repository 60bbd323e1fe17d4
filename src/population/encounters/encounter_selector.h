// Which encounter comes: a level drawn around the character's level, the two rows that a selector table
// gives that level, and one of them by a low bit of the generator.
//
// All randomness of random encounters (dispatch, selection, placement) comes from one classic generator that
// the controller resumes from the playable map state, passes through the three steps and stores back; the
// number and order of draws of each step is part of its contract. These rolls take the draw modulo the span,
// unlike `VuldoRpgRngV01::NextBelow`.
//
// A failed selection leaves the generator advanced by the draws made before the failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/random/rpg_rng.h"
#include "population/encounters/encounter_actor_factory.h"
#include "population/encounters/encounter_registry.h"

namespace vuldo {

using VuldoRandEncounterRngV01 = VuldoRpgRngV01;

struct VuldoRandEncounterSelectionV01 {
  std::string SelectorId;
  std::int32_t TableIndex = 0;         // 0..13
  std::int32_t StoredPlayerLevel = 0;  // 0..255, as passed in
  std::int32_t InitialTargetCenter = 0;
  std::int32_t AcceptedTargetCenter = 0;
  std::int32_t SelectedLevel = 0;
  std::int32_t FirstMatchingRowIndex = 0;
  std::int32_t SecondMatchingRowIndex = 0;
  std::int32_t ChoiceBit = 0;  // 0 takes the first row, 1 the second
  VuldoSourceEncounterDefinitionV02 Definition;
  std::uint32_t RngPrestate = 0;
  std::uint32_t RngPoststate = 0;
  std::uint64_t RngConsumptionCount = 0;  // draws made by this selection
  std::string AuthorityStatus;

  bool operator==(const VuldoRandEncounterSelectionV01&) const = default;
};

namespace VuldoRandEncounterRollsV01 {

// One draw reduced modulo the span: minimum..maximum_exclusive - 1. An empty span fails, naming
// "maximumExclusive", before any draw.
std::int32_t RangeExclusive(VuldoRandEncounterRngV01& rng, std::int32_t minimum,
                            std::int32_t maximum_exclusive);

// 0 without a draw for 0; below 9 one draw, 0..maximum - 1; from 9 on a bell-shaped sum of dice, rolled
// again while above the maximum. A negative maximum fails, naming "maximumInclusive".
std::int32_t RollCappedInclusive(VuldoRandEncounterRngV01& rng, std::int32_t maximum_inclusive);

// 0..center, most likely near the centre: a capped roll of twice the centre, folded back above the centre.
// A centre below 1 fails, naming "center"; one of 2^30 or more is an overflow.
std::int32_t RollMirrored(VuldoRandEncounterRngV01& rng, std::int32_t center);

}  // namespace VuldoRandEncounterRollsV01

namespace VuldoRandEncounterSelectorV01 {

inline constexpr std::string_view SelectorId = "VULDO_RAND_ENCOUNTER_SELECTOR_V01";
inline constexpr std::int32_t TableCount = 14;
// The level roll is tried again until it reaches half its centre; a generator that can never get there
// (state 0 draws only 0) fails with "RAND_ENCOUNTER_LEVEL_DID_NOT_TERMINATE" after this many rolls.
inline constexpr std::int32_t MaximumLevelRolls = 65536;

// Draws, in order: one for the centre, those of the level rolls, at most one to adjust the level, one for
// the choice bit. `floor_at_stored_level` (set while resting) keeps the level within 2 of the stored level;
// where that is above the highest level the table gives two rows, that highest level is taken instead.
// A level that the table gives fewer than two rows fails with
// "RAND_ENCOUNTER_LEVEL_REQUIRES_TWO_SOURCE_ROWS:" table ":" level ":" found. Argument errors name
// "tableIndex" (0..13) and "storedPlayerLevel" (0..255).
VuldoRandEncounterSelectionV01 Select(const VuldoAcceptedEncounterRegistryV01& registry,
                                      std::int32_t table_index, std::int32_t stored_player_level,
                                      bool floor_at_stored_level, VuldoRandEncounterRngV01& rng);

}  // namespace VuldoRandEncounterSelectorV01
}  // namespace vuldo
