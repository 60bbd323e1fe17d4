/*
 * Turns a terrain spell into stages of picks and applies those picks one at a time to a map state.
 * `Begin` and `BeginPrepared` share the same sorting of effect slots, the same refusals and the
 * same construction of the pending operation, and differ in who prepares the cast.
 * `CommitSelection` takes the kind from the current stage, judges the cell by the package together
 * with the stored overrides, writes the override, runs the callback and only then uses up the
 * pick. The package is read and never written, and a wall or floor word that returns to its source
 * value loses its entry.
 */
#include "maps/state/terrain_magic.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "base/error.h"
#include "base/text/strings.h"
#include "maps/model/package_index.h"
#include "maps/model/provenance_texts.h"
#include "maps/state/terrain_mutations.h"
#include "maps/state/terrain_projection.h"
#include "rules/rpg/magic/casting.h"
#include "rules/rpg/rule_math.h"
#include "rules/rpg/rule_state.h"
#include "source/floor_word.h"

namespace vuldo {

namespace {

using Kind = VuldoTerrainMutationKindV01;

// Needs at least one stage, since with none the upper bound would fall below the lower; callers
// test `Stages` first. The clamp keeps a stray index, negative or past the end, on a real stage.
std::size_t CurrentStage(const VuldoTerrainMagicPendingOperationV01& pending) {
  return static_cast<std::size_t>(
      std::clamp<std::int32_t>(pending.StageIndex, 0, static_cast<std::int32_t>(pending.Stages.size()) - 1));
}

}  // namespace

VuldoTerrainMutationKindV01 VuldoTerrainMagicPendingOperationV01::Kind() const {
  return Stages.empty() ? FallbackKind : Stages[CurrentStage(*this)].Kind;
}

std::int32_t VuldoTerrainMagicPendingOperationV01::RemainingSelections() const {
  if (Stages.empty()) return FallbackRemainingSelections;
  std::int32_t remaining = 0;
  // The `max` comes before the cast, because a negative index would turn into a huge unsigned
  // number and skip every stage. With stages of 2 and 3 picks the sum is 5 at index 0 and 3 at
  // index 1.
  for (std::size_t i = static_cast<std::size_t>(std::max(StageIndex, 0)); i < Stages.size(); ++i) {
    remaining += Stages[i].RemainingSelections;
  }
  return remaining;
}

void VuldoTerrainMagicPendingOperationV01::ConsumeAcceptedSelection() {
  if (Stages.empty()) {
    --FallbackRemainingSelections;
    return;
  }
  const std::size_t current = CurrentStage(*this);
  // Read before the count drops. Stages of 2 and 1 go to 1 and 1, then to 0 and 1 with the index
  // moved to 1, then to 0 and 0.
  const bool last_of_stage = Stages[current].RemainingSelections == 1;
  --Stages[current].RemainingSelections;
  // The index stops at the last stage, so `Kind` still has a stage to answer from when no picks
  // are left.
  if (last_of_stage && current + 1 < Stages.size()) ++StageIndex;
}

namespace VuldoTerrainMagicRuntimeV01 {
namespace {

std::string PendingCode() {
  return std::string(MapProvenanceTexts::TerrainSpellSelection) + ":TERRAIN_SELECTION_PENDING";
}

std::string MutatedCode() {
  return std::string(MapProvenanceTexts::TerrainSpellCellChange) + ":TERRAIN_CELL_MUTATED";
}

// Serves doors, transitions, anchors and walls alike: whatever has a level id and cell
// coordinates.
template <class T>
bool OnCell(const T& item, std::string_view level_id, std::int32_t x, std::int32_t y) {
  return item.LevelId == level_id && item.X == x && item.Y == y;
}

template <class T>
bool AnyOnCell(const std::vector<T>& items, std::string_view level_id, std::int32_t x, std::int32_t y) {
  return std::any_of(items.begin(), items.end(), [&](const T& item) { return OnCell(item, level_id, x, y); });
}

// A hex word, with a leading "0x" in either case and blanks round it allowed.
std::optional<std::uint32_t> ParseHexWord(std::string_view text) {
  text = Trim(text);
  // A bare "0x" is too short to lose its prefix and then fails on the "x".
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  // Four digits at most keep the value within 16 bits, which `SourceFloorWord` relies on when it
  // narrows the result.
  if (text.empty() || text.size() > 4) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

// `Terrain` is the part of `Active` that changes the ground. Both keep the spell's order, which
// becomes the order of the stages.
struct TerrainSlots {
  std::vector<VuldoSpellEffectSlotV01> Active;
  std::vector<VuldoSpellEffectSlotV01> Terrain;
};

TerrainSlots Slots(const VuldoSpellDefinitionV01& spell) {
  TerrainSlots slots;
  for (const VuldoSpellEffectSlotV01& slot : spell.Effects) {
    if (!slot.Active()) continue;
    slots.Active.push_back(slot);
    Kind kind;
    if (TryKind(slot, kind)) slots.Terrain.push_back(slot);
  }
  return slots;
}

// Steps 3 and 4 of a begin: the refusals that take nothing from the caster.
std::optional<std::string> Refusal(const VuldoSpellDefinitionV01& spell, std::string_view level_id,
                                   const TerrainSlots& slots) {
  // One terrain slot without picks refuses the whole spell. A stage that starts at 0 would never
  // pass through 1, the count at which `ConsumeAcceptedSelection` moves on, so later stages would
  // not be reached.
  const bool no_selections = std::any_of(slots.Terrain.begin(), slots.Terrain.end(),
                                         [](const VuldoSpellEffectSlotV01& slot) { return slot.P0 == 0; });
  if (IsBlank(level_id) || slots.Terrain.empty() || no_selections) {
    return "TERRAIN_MAGIC_REQUIRES_SOURCE_EFFECT_AND_ACTIVE_LEVEL";
  }
  // Modes 0 to 4 pass, and so does `DestroySentinel` whatever its number.
  const auto target = static_cast<std::uint8_t>(spell.Target);
  if (target >= 5 && spell.Target != VuldoSpellTargetV01::DestroySentinel)
    return "TERRAIN_MAGIC_TARGET_MODE_UNSUPPORTED";
  return std::nullopt;
}

VuldoTerrainMagicBeginResultV01 Accept(const VuldoSpellDefinitionV01& spell, std::string_view level_id,
                                       const TerrainSlots& slots, const VuldoPreparedCastV01& prepared) {
  VuldoTerrainMagicPendingOperationV01 pending;
  pending.LevelId = level_id;
  pending.SpellId = spell.OriginalId;
  for (const VuldoSpellEffectSlotV01& slot : slots.Terrain) {
    Kind kind;
    // The answer can be ignored, because `Slots` kept only slots for which `TryKind` succeeds.
    TryKind(slot, kind);
    // `P0` is the number of cells: a create wall slot with 2 followed by a create floor slot with
    // 1 asks for two walls, then one floor.
    pending.Stages.push_back({kind, slot.P0});
  }
  VuldoTerrainMagicBeginResultV01 result{VuldoEffectResolutionV01::Applied,
                                         prepared.MagickaCost,
                                         std::move(pending),
                                         PendingCode(),
                                         prepared,
                                         std::nullopt};
  std::vector<VuldoSpellEffectSlotV01> others;
  for (const VuldoSpellEffectSlotV01& slot : slots.Active) {
    Kind kind;
    if (!TryKind(slot, kind)) others.push_back(slot);
  }
  if (!others.empty()) {
    // The whole spell is copied and only its effects are replaced, so its other data reach the
    // magic runtime unchanged. Inactive slots drop out.
    result.NonTerrainSpell = spell;
    result.NonTerrainSpell->Effects = std::move(others);
  }
  return result;
}

// Hands on the cast's own resolution and telemetry; without a pending operation the result does
// not count as accepted.
VuldoTerrainMagicBeginResultV01 NotPrepared(const VuldoPreparedCastV01& prepared) {
  return {prepared.Resolution, prepared.MagickaCost, std::nullopt,
          prepared.Telemetry,  std::nullopt,         std::nullopt};
}

// The entries a commit may touch, to put back when its callback fails.
struct Remembered {
  std::string Key;
  // Empty when the key had no entry, which differs from an entry holding an empty text.
  std::optional<std::string> Value;
};

Remembered Remember(const VuldoPersistentMapStateV01& state, std::string key) {
  const auto found = state.TerrainMutationByKey.find(key);
  return {std::move(key), found == state.TerrainMutationByKey.end()
                              ? std::nullopt
                              : std::optional<std::string>(found->second)};
}

// Erases a key that had no entry before, so the cell falls back to the package's value instead of
// keeping a leftover override.
void Restore(VuldoPersistentMapStateV01& state, const Remembered& entry) {
  if (entry.Value) {
    state.TerrainMutationByKey.insert_or_assign(entry.Key, *entry.Value);
  } else {
    state.TerrainMutationByKey.erase(entry.Key);
  }
}

}  // namespace

bool HasTerrainEffects(const VuldoSpellDefinitionV01& spell) {
  return std::any_of(spell.Effects.begin(), spell.Effects.end(), [](const VuldoSpellEffectSlotV01& slot) {
    Kind kind;
    return slot.Active() && TryKind(slot, kind);
  });
}

bool TryKind(const VuldoSpellEffectSlotV01& slot, VuldoTerrainMutationKindV01& kind) {
  const struct {
    std::uint8_t Effect;
    std::uint8_t Subtype;
    Kind Result;
  } table[] = {{2, 1, Kind::CreateWall},
               {2, 2, Kind::CreateFloor},
               {6, 0, Kind::DestroyWall},
               {6, 1, Kind::DestroyFloor}};
  for (const auto& row : table) {
    if (row.Effect == slot.EffectId && row.Subtype == slot.Subtype) {
      kind = row.Result;
      return true;
    }
  }
  // `kind` is written even on failure, so the return value alone tells whether the slot changes
  // terrain.
  kind = Kind::CreateWall;
  return false;
}

VuldoTerrainMagicBeginResultV01 Begin(VuldoGlobalRpgStateV01& caster, const VuldoSpellDefinitionV01& spell,
                                      std::string_view level_id, bool valid_target) {
  const TerrainSlots slots = Slots(spell);
  // Worked out before the checks, because a refused result reports the cost as well.
  const std::int32_t cost = VuldoGlobalRpgMathV01::CastingCost(spell.StoredPointCost, caster.StoredLevel);
  if (const auto refusal = Refusal(spell, level_id, slots)) {
    return {VuldoEffectResolutionV01::RejectedInvalidTarget,
            cost,
            std::nullopt,
            *refusal,
            std::nullopt,
            std::nullopt};
  }
  // Must stay below the refusal, since a successful preparation takes magicka.
  const VuldoPreparedCastV01 prepared = VuldoMagicRuntimeV01::PrepareCast(caster, spell, valid_target);
  if (!prepared.Prepared) return NotPrepared(prepared);
  return Accept(spell, level_id, slots, prepared);
}

VuldoTerrainMagicBeginResultV01 BeginPrepared(const VuldoSpellDefinitionV01& spell, std::string_view level_id,
                                              const VuldoPreparedCastV01& prepared) {
  const TerrainSlots slots = Slots(spell);
  // Tested before the state of the cast, so a spell that fails both ways reports the terrain
  // refusal. Either way the result carries no pending operation.
  if (const auto refusal = Refusal(spell, level_id, slots)) {
    return {VuldoEffectResolutionV01::RejectedInvalidTarget,
            prepared.MagickaCost,
            std::nullopt,
            *refusal,
            std::nullopt,
            std::nullopt};
  }
  if (!prepared.Prepared) return NotPrepared(prepared);
  return Accept(spell, level_id, slots, prepared);
}

// Reads the pending operation without using a pick. The wall, floor and word fields stay empty,
// which marks them as unchanged.
VuldoTerrainMagicCommitResultV01 Rejected(const VuldoTerrainMagicPendingOperationV01& pending, std::int32_t x,
                                          std::int32_t y, std::string_view code) {
  VuldoTerrainMagicCommitResultV01 result;
  result.Code = code;
  result.Kind = pending.Kind();
  result.LevelId = pending.LevelId;
  result.X = x;
  result.Y = y;
  result.RemainingSelections = pending.RemainingSelections();
  return result;
}

VuldoTerrainMagicCommitResultV01 CommitSelection(const VuldoNormalizedMapPackage& package,
                                                 VuldoPersistentMapStateV01& state,
                                                 VuldoTerrainMagicPendingOperationV01& pending,
                                                 std::int32_t x, std::int32_t y, std::uint8_t chasm_selector,
                                                 const CommitCallback& callback) {
  // With a foreign package, the source values compared below would belong to another map's cells.
  RequireOperation(package.Identity.MapId == state.MapId, "TERRAIN_MAGIC_MAP_OWNER_MISMATCH");
  const std::int32_t remaining = pending.RemainingSelections();
  if (remaining < 1) return Rejected(pending, x, y, "TERRAIN_MAGIC_SELECTIONS_EXHAUSTED");
  const std::string& level_id = pending.LevelId;
  const VuldoNormalizedLevel* level = package.Index().FindLevel(level_id);
  // An unknown level, a position outside it and a position without a cell share one refusal. The
  // level is tested first because its size is read next.
  if (level == nullptr || x < 0 || y < 0 || x >= level->Width || y >= level->Height ||
      package.Index().CellAt(level_id, x, y) == nullptr) {
    return Rejected(pending, x, y, "TERRAIN_MAGIC_OUTSIDE_TOPOLOGY");
  }
  if (ProtectedCell(package, level_id, x, y))
    return Rejected(pending, x, y, "TERRAIN_MAGIC_PROTECTED_GEOMETRY");
  const Kind kind = pending.Kind();
  // The selector matters to this kind alone; for the others any value is let through.
  if (kind == Kind::DestroyFloor && chasm_selector > 2 && chasm_selector != 255) {
    return Rejected(pending, x, y, "TERRAIN_MAGIC_ORIGINAL_SELECTOR_INVALID");
  }
  const bool source_wall = SourceWallPresent(package, level_id, x, y);
  // Wall and floor are judged as they are now, with earlier changes laid over the package, so a
  // wall made by a spell blocks a second one on the same cell.
  const bool wall = ResolveLayer(state, level_id, x, y, WallLayer, source_wall);
  const bool floor =
      ResolveLayer(state, level_id, x, y, FloorLayer, SourceFloorPresent(package, level_id, x, y));

  bool new_wall = wall;
  std::uint16_t word = 0;
  switch (kind) {
    case Kind::CreateWall:
      if (!floor || wall) return Rejected(pending, x, y, "TERRAIN_MAGIC_CREATE_WALL_REQUIRES_OPEN_FLOOR");
      new_wall = true;
      break;
    case Kind::CreateFloor:
      // Only a cell with neither wall nor floor, such as an open chasm, can take a new floor.
      if (wall || floor) return Rejected(pending, x, y, "TERRAIN_MAGIC_CREATE_FLOOR_REQUIRES_OPEN_VOID");
      word = 0x0000;
      break;
    case Kind::DestroyWall: {
      const auto entry = state.TerrainMutationByKey.find(MutationKey(level_id, x, y, WallLayer));
      const bool stored = entry != state.TerrainMutationByKey.end() && entry->second == Present;
      // The wall must be a simple one from the package or one recorded as present by an override.
      if (!wall || !(source_wall || stored)) {
        return Rejected(pending, x, y, "TERRAIN_MAGIC_DESTROY_WALL_REQUIRES_BASIC_WALL");
      }
      new_wall = false;
      break;
    }
    case Kind::DestroyFloor:
      if (!floor || wall) return Rejected(pending, x, y, "TERRAIN_MAGIC_DESTROY_FLOOR_REQUIRES_OPEN_FLOOR");
      word = DestroyedFloorWord(chasm_selector);
      break;
    default:
      // Reached only by a number outside the four kinds, which an enum with a fixed underlying
      // type can hold.
      Throw(ErrorKind::ArgumentOutOfRange, "kind", "kind");
  }

  const bool wall_kind = kind == Kind::CreateWall || kind == Kind::DestroyWall;
  // Both entries are remembered before the first write. For a wall kind the floor word is not
  // touched, and putting it back changes nothing.
  const Remembered layer = Remember(state, MutationKey(level_id, x, y, wall_kind ? WallLayer : FloorLayer));
  const Remembered floor_word = Remember(state, MutationKey(level_id, x, y, FloorWordLayer));
  if (wall_kind) {
    // Destroying a package wall stores `Absent`; creating it again matches the source and erases
    // the entry, so the state does not grow with changes that cancel out.
    if (new_wall == source_wall) {
      state.TerrainMutationByKey.erase(layer.Key);
    } else {
      state.TerrainMutationByKey.insert_or_assign(layer.Key, std::string(new_wall ? Present : Absent));
    }
  } else {
    // A floor change is recorded by its word alone. The entry of the floor layer goes, so that an
    // older one cannot contradict the word.
    state.TerrainMutationByKey.erase(layer.Key);
    // If the source word is 0000, destroying the floor stores a chasm word and creating it again
    // erases that. Over any other source word the created floor stays stored as 0000.
    if (word == SourceFloorWord(package, level_id, x, y)) {
      state.TerrainMutationByKey.erase(floor_word.Key);
    } else {
      state.TerrainMutationByKey.insert_or_assign(floor_word.Key, FormatFloorWord(word));
    }
  }

  VuldoTerrainMagicCommitResultV01 result;
  result.Accepted = true;
  result.Code = MutatedCode();
  result.Kind = kind;
  result.LevelId = level_id;
  result.X = x;
  result.Y = y;
  // Counted ahead, so the callback already sees the number left after this pick while `pending`
  // still holds the old one.
  result.RemainingSelections = remaining - 1;
  if (wall_kind) {
    result.WallPresent = new_wall;
  } else {
    result.FloorPresent = kind == Kind::CreateFloor ? true : FloorWordPresent(word);
    result.FloorWord = word;
  }
  // The callback runs with the entry already written, so it can read the changed cell from the map
  // state.
  if (callback) {
    try {
      callback(result);
    } catch (...) {
      // Neither the pick nor the sequence has been counted yet, so putting back the two entries
      // restores everything this call changed, and the same pick can be tried again.
      Restore(state, layer);
      Restore(state, floor_word);
      throw;
    }
  }
  pending.ConsumeAcceptedSelection();
  ++state.MutationSequence;
  return result;
}

// Looks at the package alone, so earlier spells neither add nor lift protection.
bool ProtectedCell(const VuldoNormalizedMapPackage& package, std::string_view level_id, std::int32_t x,
                   std::int32_t y) {
  if (AnyOnCell(package.DoorDescriptors, level_id, x, y) ||
      AnyOnCell(package.EntrancesAndExits, level_id, x, y) ||
      AnyOnCell(package.LevelTransitions(), level_id, x, y) ||
      AnyOnCell(package.InteractionDescriptors, level_id, x, y)) {
    return true;
  }
  for (const auto* anchors :
       {&package.PlayerStartAnchors, &package.MonsterSpawnAnchors, &package.NpcAnchors, &package.ItemAnchors,
        &package.LootAnchors, &package.QuestAnchors, &package.TriggerAnchors}) {
    if (AnyOnCell(*anchors, level_id, x, y)) return true;
  }
  // One wall that is not simple protects the cell, even beside simple ones.
  return std::any_of(package.WallDescriptors.begin(), package.WallDescriptors.end(), [&](const auto& wall) {
    return OnCell(wall, level_id, x, y) && !SimpleDestroyableWall(wall);
  });
}

bool SimpleDestroyableWall(const VuldoNormalizedSurfaceDescriptor& wall) {
  if (wall.Role != "WALL" || wall.Kind != "Wall" || !wall.ColliderEnabled) return false;
  const auto word = ParseHexWord(wall.OriginalSourceWord);
  // 1919 passes with 19 in both bytes, while 1918 fails. A short "19" reads as 0019 and fails too,
  // and 0000 is ruled out although its bytes are equal.
  return word && *word != 0 && (*word & 0xFF) == (*word >> 8);
}

// False also for a wall that is not simple, so it does not prove the cell open. `CommitSelection`
// asks `ProtectedCell` first for that reason.
bool SourceWallPresent(const VuldoNormalizedMapPackage& package, std::string_view level_id, std::int32_t x,
                       std::int32_t y) {
  const VuldoNormalizedSurfaceDescriptor* wall = package.Index().WallAt(level_id, x, y);
  return wall != nullptr && SimpleDestroyableWall(*wall);
}

bool SourceFloorPresent(const VuldoNormalizedMapPackage& package, std::string_view level_id, std::int32_t x,
                        std::int32_t y) {
  const VuldoNormalizedSurfaceDescriptor* floor = package.Index().FloorAt(level_id, x, y);
  // The three chasm kinds have a floor descriptor but nothing to stand on, so they count as no
  // floor, as does a missing descriptor.
  return floor != nullptr && floor->Kind != "DryChasm" && floor->Kind != "WetChasm" &&
         floor->Kind != "LavaChasm";
}

std::uint16_t SourceFloorWord(const VuldoNormalizedMapPackage& package, std::string_view level_id,
                              std::int32_t x, std::int32_t y) {
  const VuldoNormalizedCell* cell = package.Index().CellAt(level_id, x, y);
  RequireData(cell != nullptr, "TERRAIN_MAGIC_SOURCE_CELL_MISSING");
  const auto word = ParseHexWord(cell->FloorWord);
  RequireData(word.has_value(), "TERRAIN_MAGIC_SOURCE_FLOOR_WORD_INVALID");
  return static_cast<std::uint16_t>(*word);
}

std::uint8_t SelectOriginalChasmContext(
    std::int32_t player_x, std::int32_t player_y, std::int32_t radius, std::int32_t width,
    std::int32_t height, std::uint8_t prior, bool outdoor,
    const std::function<std::uint16_t(std::int32_t, std::int32_t)>& floor_word) {
  RequireInRange(radius >= 1 && radius <= 64, "radius");
  std::int32_t best_distance = std::numeric_limits<std::int32_t>::max();
  std::int32_t best_rank = -1;
  std::uint8_t selector = prior;
  // The square round the player is clipped to the map, so `floor_word` is asked only for cells
  // inside it.
  for (std::int32_t y = std::max(0, player_y - radius); y <= std::min(height - 1, player_y + radius); ++y) {
    for (std::int32_t x = std::max(0, player_x - radius); x <= std::min(width - 1, player_x + radius); ++x) {
      const std::uint16_t word = floor_word(x, y);
      // Words below 0C00 are no chasm and do not compete.
      if (word < 0x0C00) continue;
      const std::int32_t dx = x - player_x, dy = y - player_y;
      // Distance is the longer of the two offsets, so a diagonal step counts the same as a
      // straight one; `m` is the shorter offset.
      const std::int32_t d = std::max(std::abs(dx), std::abs(dy));
      const std::int32_t m = std::min(std::abs(dx), std::abs(dy));
      std::int32_t octant = 0;
      // Numbers the eight sectors round the player from 0 to 7. Cells exactly on a diagonal go to
      // the sectors above and below, 0 to 3.
      if (std::abs(dy) >= std::abs(dx)) {
        octant = dy < 0 ? (dx >= 0 ? 1 : 0) : (dx <= 0 ? 3 : 2);
      } else {
        octant = dx < 0 ? (dy <= 0 ? 4 : 7) : (dy <= 0 ? 5 : 6);
      }
      // At distance 3 a cell straight to the right ranks 5 + 8 * 3 = 29, one straight up 25 and
      // the lower right corner 2. The octant stays below 8, so it decides only between cells
      // equally far from a diagonal.
      const std::int32_t rank = d == 0 ? 0 : octant + 8 * (d - m);
      // No two cells at one distance share a rank, so the order of the scan does not affect the
      // choice.
      if (d < best_distance || (d == best_distance && rank > best_rank)) {
        best_distance = d;
        best_rank = rank;
        const std::uint16_t high = word >> 8;
        // A word of 0E00 gives 2 indoors and 1 outdoors, while 0C00 gives 0 in both.
        selector = high == 0x0C ? 0 : (high == 0x0D || outdoor) ? 1 : 2;
      }
    }
  }
  return selector;
}

}  // namespace VuldoTerrainMagicRuntimeV01
}  // namespace vuldo
