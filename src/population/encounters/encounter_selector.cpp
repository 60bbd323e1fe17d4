/*
 * Turns one generator and one character level into an encounter choice. `Select` checks its
 * arguments, rolls a level through `RollMirrored`, which rests on `RollCappedInclusive`, adjusts
 * that level, scans the selector table for its first two rows, and lets the low bit of a last draw
 * pick between them. Every step advances the same generator through a reference, so adding,
 * dropping or moving a draw changes all that follows it, including the state left for the caller.
 */
#include "population/encounters/encounter_selector.h"

#include <algorithm>
#include <vector>

#include "base/error.h"

namespace vuldo {
namespace {

constexpr std::string_view SelectionAuthority =
    "CLASSIC_LEVEL_SCAN_FIRST_TWO_ROWS_AND_LOW_BIT_CHOICE_REPRODUCED";
constexpr std::int32_t HighestSelectorLevel = 24;

struct RowPair {
  std::int32_t Found = 0;
  std::int32_t First = 0;
  std::int32_t Second = 0;
};

// `Found` says how many of the two indexes are valid. An unset index stays 0, which is also a real
// row, so callers must test `Found` before they use `First` or `Second`.
RowPair FirstTwoRows(const std::vector<std::int32_t>& table, std::int32_t level) {
  RowPair pair;
  for (std::size_t r = 0; r < table.size() && pair.Found < 2; ++r) {
    if (table[r] != level) continue;
    (pair.Found == 0 ? pair.First : pair.Second) = static_cast<std::int32_t>(r);
    ++pair.Found;
  }
  return pair;
}

// The highest level that the table gives at least two rows; the registry's rows hold levels 0..24.
std::int32_t HighestLevelWithTwoRows(const std::vector<std::int32_t>& table, std::int32_t table_index) {
  // Makes no draw, so the fallback leaves the draw count as it is.
  for (std::int32_t level = HighestSelectorLevel; level >= 0; --level)
    if (FirstTwoRows(table, level).Found == 2) return level;
  Throw(ErrorKind::InvalidOperation, fmt::format("RAND_ENCOUNTER_LEVEL_REQUIRES_TWO_SOURCE_ROWS:{}:{}:{}",
                                                 table_index, HighestSelectorLevel, 0));
}

}  // namespace

namespace VuldoRandEncounterRollsV01 {

std::int32_t RangeExclusive(VuldoRandEncounterRngV01& rng, std::int32_t minimum,
                            std::int32_t maximum_exclusive) {
  return rng.NextOriginalRangeExclusive(minimum, maximum_exclusive);
}

std::int32_t RollCappedInclusive(VuldoRandEncounterRngV01& rng, std::int32_t maximum_inclusive) {
  RequireInRange(maximum_inclusive >= 0, "maximumInclusive");
  if (maximum_inclusive == 0) return 0;
  return rng.RollOriginalCapped(maximum_inclusive);
}

std::int32_t RollMirrored(VuldoRandEncounterRngV01& rng, std::int32_t center) {
  RequireInRange(center >= 1, "center");
  // Keeps `2 * center` within 32 bits: 2^30 - 1 doubles to 2,147,483,646, while 2^30 would
  // overflow.
  if (center >= (1 << 30)) Throw(ErrorKind::Overflow, "ARITHMETIC_OVERFLOW:RollMirrored");
  const std::int32_t a = RollCappedInclusive(rng, 2 * center);
  // With centre 5 the capped roll has maximum 10: a roll of 4 stays 4, 7 folds to 3 and 10 folds
  // to 0.
  return a <= center ? a : 2 * center - a;
}

}  // namespace VuldoRandEncounterRollsV01

namespace VuldoRandEncounterSelectorV01 {

VuldoRandEncounterSelectionV01 Select(const VuldoAcceptedEncounterRegistryV01& registry,
                                      std::int32_t table_index, std::int32_t stored_player_level,
                                      bool floor_at_stored_level, VuldoRandEncounterRngV01& rng) {
  using namespace VuldoRandEncounterRollsV01;
  RequireInRange(table_index >= 0 && table_index < TableCount, "tableIndex");
  RequireInRange(stored_player_level >= 0 && stored_player_level <= 255, "storedPlayerLevel");

  VuldoRandEncounterSelectionV01 selection;
  selection.SelectorId = SelectorId;
  selection.TableIndex = table_index;
  selection.StoredPlayerLevel = stored_player_level;
  selection.RngPrestate = rng.State;
  const std::uint64_t entry_count = rng.ConsumptionCount;

  const std::int32_t centre_draw = rng.NextUInt16() & 3;
  // Stored level 5 with a centre draw of 3 gives 6 + 3 = 9. The result lies in 1..23, so
  // `RollMirrored` accepts it.
  const std::int32_t initial_centre = std::min(stored_player_level + 1, 20) + centre_draw;
  std::int32_t accepted_centre = initial_centre;
  std::int32_t level = RollMirrored(rng, initial_centre);
  // Centre 9 gives half 4, and rolls are repeated with centre 8 rather than 9. Centre 1 gives half
  // 0, so the loop is never entered and no centre of 0 is rolled.
  const std::int32_t half = initial_centre / 2;
  if (level < half) {
    accepted_centre = 2 * half;
    std::int32_t rolls = 0;
    while (level < half) {
      RequireOperation(rolls < MaximumLevelRolls, "RAND_ENCOUNTER_LEVEL_DID_NOT_TERMINATE");
      level = RollMirrored(rng, accepted_centre);
      ++rolls;
    }
  }

  const std::vector<std::int32_t>& table =
      registry.Registry().EncounterTableLevelSelectors[static_cast<std::size_t>(table_index)];
  if (level == 0) {
    level = 1;
  } else if (stored_player_level == 0 && level > 1) {
    level = rng.NextUInt16() % 3;
  }
  // A stored level of 0 never meets the floor, so at most one of the two draws is taken.
  if (floor_at_stored_level && level < stored_player_level) {
    // Stored level 10 and a draw of 7 give 10 - 7 % 3 = 9. The draw is taken even when the result
    // is above 24 and the fallback replaces it.
    const std::int32_t lowered = stored_player_level - rng.NextUInt16() % 3;
    // Selector levels end at 24, so a high character resting would otherwise always miss.
    level = lowered > HighestSelectorLevel ? HighestLevelWithTwoRows(table, table_index) : lowered;
  }

  // The rows are looked up before the choice bit is drawn, so a level without two rows fails with
  // that draw still unused.
  const RowPair rows = FirstTwoRows(table, level);
  RequireOperation(rows.Found == 2, "RAND_ENCOUNTER_LEVEL_REQUIRES_TWO_SOURCE_ROWS:{}:{}:{}", table_index,
                   level, rows.Found);
  const std::int32_t choice_bit = rng.NextUInt16() & 1;

  selection.InitialTargetCenter = initial_centre;
  selection.AcceptedTargetCenter = accepted_centre;
  selection.SelectedLevel = level;
  selection.FirstMatchingRowIndex = rows.First;
  selection.SecondMatchingRowIndex = rows.Second;
  selection.ChoiceBit = choice_bit;
  selection.Definition = registry.DefinitionAtRow(choice_bit == 0 ? rows.First : rows.Second);
  selection.RngPoststate = rng.State;
  selection.RngConsumptionCount = rng.ConsumptionCount - entry_count;
  selection.AuthorityStatus = SelectionAuthority;
  return selection;
}

}  // namespace VuldoRandEncounterSelectorV01
}  // namespace vuldo
