/*
 * Chooses cells for quest actors and finds the key tied to a monster's cell. Both cell selectors
 * use `FreeCell` as their test of a usable cell. The target selector finishes its checks before it
 * draws from a local generator, so equal inputs give the same cell; the rescue selector scans in a
 * fixed order without draws. Occupied cells are only read here, so a caller that places several
 * actors has to add each chosen cell before it asks for the next.
 */
#include "population/plans/palace_quest_cells.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "base/error.h"
#include "base/random/rpg_rng.h"
#include "maps/model/package_index.h"
#include "rules/items/door_keys.h"

namespace vuldo::VuldoPopulationCompilerV02 {
namespace {

constexpr std::int32_t MaximumTargetDraws = 65536;

// Null stands alike for a cell that the index lacks, one whose map word is not empty, and an
// occupied one.
const VuldoNormalizedCell* FreeCell(const VuldoNormalizedMapPackage& package,
                                    const VuldoNormalizedLevel& level, std::int32_t x, std::int32_t y,
                                    const OccupiedCells& occupied) {
  const VuldoNormalizedCell* cell = package.Index().CellAt(level.LevelId, x, y);
  if (cell == nullptr || !IsEmptyMapWord(cell->MapWord) || occupied.contains({x, y})) return nullptr;
  return cell;
}

}  // namespace

bool IsOriginalPalaceQuestActorLevel(std::int32_t level_index, std::int32_t level_count) {
  return level_count > 0 && level_index >= 0 && level_index + 1 == level_count;
}

bool IsEmptyMapWord(std::string_view map_word) {
  // `std::from_chars` accepts no "0x" prefix in base 16, so it is cut off first.
  if (map_word.starts_with("0x") || map_word.starts_with("0X")) map_word.remove_prefix(2);
  std::uint16_t value = 0;
  const auto [end, error] = std::from_chars(map_word.data(), map_word.data() + map_word.size(), value, 16);
  // The whole word has to be read. "0x0000" is empty; "0x" alone, "00g0" and "10000", which
  // exceeds 16 bits, are not, so an unreadable word blocks its cell.
  return error == std::errc{} && end == map_word.data() + map_word.size() && !map_word.empty() && value == 0;
}

VuldoNormalizedCell SelectOriginalPalaceQuestTargetCell(const VuldoNormalizedMapPackage& package,
                                                        const VuldoNormalizedLevel& level,
                                                        std::uint32_t quest_seed,
                                                        const OccupiedCells& occupied) {
  std::vector<const VuldoNormalizedInteraction*> targets;
  for (const VuldoNormalizedInteraction& d : package.InteractionDescriptors)
    if (d.LevelId == level.LevelId && d.Kind == "TRIGGER_TARGET") targets.push_back(&d);
  // Targets without an ordinal sort first, and then fail the order check.
  const auto key = [](const VuldoNormalizedInteraction* d) {
    // The key is 64 bits wide so that a missing ordinal sorts below every 32-bit one.
    return d->OriginalSourceOrdinal ? std::int64_t{*d->OriginalSourceOrdinal} : INT64_MIN;
  };
  std::stable_sort(targets.begin(), targets.end(),
                   [&](const auto* a, const auto* b) { return key(a) < key(b); });
  bool ordered = !targets.empty();
  // Each ordinal must equal its position: 0, 2 fails at position 1, as does the duplicate in 0, 0,
  // 1.
  for (std::size_t i = 0; i < targets.size() && ordered; ++i)
    ordered = targets[i]->OriginalSourceOrdinal == static_cast<std::int32_t>(i);
  RequireOperation(ordered, "QUEST_ACTOR_ORIGINAL_TARGET_ORDER_REQUIRED");

  std::vector<const VuldoNormalizedCell*> available;
  // Keeps one entry for each target, null when unavailable, so that a drawn index still equals the
  // ordinal. Removing entries would change the span of the draw and so the cell that a seed gives.
  for (const VuldoNormalizedInteraction* t : targets) {
    const bool inside = t->X >= 1 && t->X < level.Width && t->Y >= 1 && t->Y < level.Height;
    available.push_back(inside ? FreeCell(package, level, t->X, t->Y, occupied) : nullptr);
  }
  RequireOperation(
      std::any_of(available.begin(), available.end(), [](const auto* c) { return c != nullptr; }),
      "QUEST_ACTOR_ORIGINAL_TARGET_POOL_EXHAUSTED");

  VuldoRpgRngV01 rng{quest_seed};
  const auto count = static_cast<std::int32_t>(targets.size());
  for (std::int32_t attempt = 0; attempt < MaximumTargetDraws; ++attempt) {
    // Draws over all targets, the unavailable ones too; a draw that hits a null entry uses up an
    // attempt.
    const std::int32_t i = rng.NextOriginalRangeExclusive(0, count);
    if (available[static_cast<std::size_t>(i)] != nullptr) return *available[static_cast<std::size_t>(i)];
  }
  Throw(ErrorKind::InvalidOperation, "QUEST_ACTOR_ORIGINAL_TARGET_SEED_EXHAUSTED");
}

VuldoNormalizedCell SelectOriginalPalaceRescueCell(const VuldoNormalizedMapPackage& package,
                                                   const VuldoNormalizedLevel& level,
                                                   VuldoPopulationCell guard_cell,
                                                   const OccupiedCells& occupied) {
  // For a guard at (5, 5) the order is (4, 4), (5, 4), (6, 4), (4, 5), (6, 5), (4, 6), (5, 6), (6,
  // 6). Row and column 0 are allowed here, unlike for targets.
  for (std::int32_t y = guard_cell.Y - 1; y <= guard_cell.Y + 1; ++y) {
    for (std::int32_t x = guard_cell.X - 1; x <= guard_cell.X + 1; ++x) {
      if ((x == guard_cell.X && y == guard_cell.Y) || x < 0 || y < 0 || x >= level.Width || y >= level.Height)
        continue;
      if (const VuldoNormalizedCell* cell = FreeCell(package, level, x, y, occupied)) return *cell;
    }
  }
  Throw(ErrorKind::InvalidOperation, "QUEST_NPC_ORIGINAL_GUARD_NEIGHBOR_UNAVAILABLE");
}

std::optional<std::int32_t> ResolveCreatureDefeatKey(const VuldoNormalizedMapPackage& package,
                                                     std::string_view actor_stable_id) {
  const auto& monsters = package.MonsterSpawnAnchors;
  const auto matches = [&](const VuldoNormalizedAnchor& a) { return a.AnchorId == actor_stable_id; };
  // An anchor id that occurs twice gives no key, just like an unknown one.
  if (std::count_if(monsters.begin(), monsters.end(), matches) != 1) return std::nullopt;
  const VuldoNormalizedAnchor& monster = *std::find_if(monsters.begin(), monsters.end(), matches);
  for (const VuldoNormalizedAnchor& trigger : package.TriggerAnchors) {
    // A trigger on the cell without an original key id is passed over, and the search goes on to
    // the next.
    if (trigger.LevelId == monster.LevelId && trigger.X == monster.X && trigger.Y == monster.Y &&
        trigger.SourceDoorKeyOriginalId)
      return VuldoDoorKeyRuntimeV01::ResolveKeyId(*trigger.SourceDoorKeyOriginalId);
  }
  return std::nullopt;
}

}  // namespace vuldo::VuldoPopulationCompilerV02
