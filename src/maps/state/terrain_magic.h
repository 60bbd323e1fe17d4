// Terrain spells: the four effects that change the ground of a map (create a wall, create a floor, destroy a
// wall, destroy a floor), from starting the spell to committing each cell the player picks.
//
// `Begin` checks a spell and prepares its cast; an accepted begin hands back a pending operation that says
// how many cells of which kind may still be picked, one stage for each terrain effect. `CommitSelection`
// writes one picked cell into the map state's terrain entries (terrain_mutations.h), as overrides of the
// package, and lets a presentation callback update the scene; a failing callback undoes the write. A refused
// pick is a result, never a failure, and changes nothing. The rules of what a changed cell now is are in
// terrain_projection.h. Stateless; main thread, beside no other writer of the same map state.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/enum_names.h"
#include "maps/model/package.h"
#include "maps/state/world_state.h"
#include "rules/rpg/definitions.h"
#include "rules/rpg/results.h"

namespace vuldo {

struct VuldoGlobalRpgStateV01;

enum class VuldoTerrainMutationKindV01 : std::int32_t {
  CreateWall = 0,
  CreateFloor = 1,
  DestroyWall = 2,
  DestroyFloor = 3,
};
VULDO_ENUM(VuldoTerrainMutationKindV01, CreateWall, CreateFloor, DestroyWall, DestroyFloor)

// One terrain effect of a spell and how many cells it may still change.
struct VuldoTerrainMagicSelectionStageV01 {
  VuldoTerrainMutationKindV01 Kind = VuldoTerrainMutationKindV01::CreateWall;
  std::int32_t RemainingSelections = 0;
  bool operator==(const VuldoTerrainMagicSelectionStageV01&) const = default;
};

// A terrain spell waiting for its cells. With stages, its kind and count follow them; without, the fallback
// fields stand.
struct VuldoTerrainMagicPendingOperationV01 {
  VuldoTerrainMutationKindV01 FallbackKind = VuldoTerrainMutationKindV01::CreateWall;
  std::int32_t FallbackRemainingSelections = 0;
  // The spell's classic id.
  std::uint8_t SpellId = 0;
  std::string LevelId;
  std::vector<VuldoTerrainMagicSelectionStageV01> Stages;
  std::int32_t StageIndex = 0;

  // The kind of the current stage; the last stage's once all are used.
  VuldoTerrainMutationKindV01 Kind() const;
  // What the current stage and all later ones may still change.
  std::int32_t RemainingSelections() const;
  // One pick used: the current stage loses one, and the next stage begins when it had one left.
  void ConsumeAcceptedSelection();

  bool operator==(const VuldoTerrainMagicPendingOperationV01&) const = default;
};

struct VuldoTerrainMagicBeginResultV01 {
  VuldoEffectResolutionV01 Resolution = VuldoEffectResolutionV01::Applied;
  std::int32_t MagickaCost = 0;
  std::optional<VuldoTerrainMagicPendingOperationV01> Pending;
  std::string Code;
  std::optional<VuldoPreparedCastV01> PreparedCast;
  // The spell's other active effects, for the magic runtime; none when there are none.
  std::optional<VuldoSpellDefinitionV01> NonTerrainSpell;

  bool Accepted() const { return Resolution == VuldoEffectResolutionV01::Applied && Pending.has_value(); }
  bool operator==(const VuldoTerrainMagicBeginResultV01&) const = default;
};

struct VuldoTerrainMagicCommitResultV01 {
  bool Accepted = false;
  std::string Code;
  VuldoTerrainMutationKindV01 Kind = VuldoTerrainMutationKindV01::CreateWall;
  std::string LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t RemainingSelections = 0;
  std::optional<bool> WallPresent;
  std::optional<bool> FloorPresent;
  std::optional<std::uint16_t> FloorWord;
  bool operator==(const VuldoTerrainMagicCommitResultV01&) const = default;
};

namespace VuldoTerrainMagicRuntimeV01 {

using CommitCallback = std::function<void(const VuldoTerrainMagicCommitResultV01&)>;

// Some active effect of the spell changes terrain.
bool HasTerrainEffects(const VuldoSpellDefinitionV01& spell);
// Effect 2 subtypes 1 and 2 create a wall and a floor, effect 6 subtypes 0 and 1 destroy them. Any other slot
// is no terrain effect and reports `CreateWall`.
bool TryKind(const VuldoSpellEffectSlotV01& slot, VuldoTerrainMutationKindV01& kind);

// Checks the spell and prepares its cast, which takes the caster's magicka when it succeeds. The checks of
// level, effects and target mode refuse before anything is taken.
VuldoTerrainMagicBeginResultV01 Begin(VuldoGlobalRpgStateV01& caster, const VuldoSpellDefinitionV01& spell,
                                      std::string_view level_id, bool valid_target);
// The same for a cast its caller prepared already (magic items).
VuldoTerrainMagicBeginResultV01 BeginPrepared(const VuldoSpellDefinitionV01& spell, std::string_view level_id,
                                              const VuldoPreparedCastV01& prepared);

// Changes cell (x, y) of the operation's level, or says why not. `chasm_selector` picks the chasm a destroyed
// floor becomes (0 dry, 1 wet, 2 lava, 255 the floor 0B00). Invalid operation
// "TERRAIN_MAGIC_MAP_OWNER_MISMATCH" for a package of another map than the state.
VuldoTerrainMagicCommitResultV01 CommitSelection(const VuldoNormalizedMapPackage& package,
                                                 VuldoPersistentMapStateV01& state,
                                                 VuldoTerrainMagicPendingOperationV01& pending,
                                                 std::int32_t x, std::int32_t y, std::uint8_t chasm_selector,
                                                 const CommitCallback& callback = nullptr);
VuldoTerrainMagicCommitResultV01 Rejected(const VuldoTerrainMagicPendingOperationV01& pending, std::int32_t x,
                                          std::int32_t y, std::string_view code);

// A door, transition, interaction, anchor or wall other than a simple one lies on the cell.
bool ProtectedCell(const VuldoNormalizedMapPackage& package, std::string_view level_id, std::int32_t x,
                   std::int32_t y);
// A plain wall whose source word has equal bytes (0x1919), with its collider on.
bool SimpleDestroyableWall(const VuldoNormalizedSurfaceDescriptor& wall);
bool SourceWallPresent(const VuldoNormalizedMapPackage& package, std::string_view level_id, std::int32_t x,
                       std::int32_t y);
bool SourceFloorPresent(const VuldoNormalizedMapPackage& package, std::string_view level_id, std::int32_t x,
                        std::int32_t y);
// The registry cell's floor word; invalid data when the cell is missing or its word does not read.
std::uint16_t SourceFloorWord(const VuldoNormalizedMapPackage& package, std::string_view level_id,
                              std::int32_t x, std::int32_t y);

// The chasm kind a destroyed floor takes: that of the chasm nearest the player within `radius` (1..64) cells,
// ties going to the cell farthest from the diagonals; `prior` when there is none. Outdoors every chasm that
// is not dry counts as wet.
std::uint8_t SelectOriginalChasmContext(
    std::int32_t player_x, std::int32_t player_y, std::int32_t radius, std::int32_t width,
    std::int32_t height, std::uint8_t prior, bool outdoor,
    const std::function<std::uint16_t(std::int32_t, std::int32_t)>& floor_word);

}  // namespace VuldoTerrainMagicRuntimeV01
}  // namespace vuldo
