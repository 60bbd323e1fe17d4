// The first dungeon's proof route: which of the map's classic rat and goblin markers wake up, the sector of
// every cell, the tuning of the active enemies, and the two markers that record the activation and the plan
// of the dungeon's rebuild.
//
// A rat or goblin is recognised by the flat texture named at the end of its material key; nine of them,
// chosen by cell, are active on the route and the rest stay dormant metadata. Engine-free: the scene
// assembler applies the results.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/json/fields.h"
#include "tools/graybox/graybox_settings.h"
#include "tools/graybox/readiness_counts.h"
#include "tools/probe/scene_adapter.h"

namespace vuldo {

// The verdict on one scene object. A default-constructed plan equals NotEnemy, so comparing with
// that constant tells an object without a spawn intent from a spawn that is merely not a rat or
// goblin.
struct VuldoFirstDungeonEnemyPlan {
  bool IsOriginalEnemy = false;
  // ResolveFirstDungeonEnemyPlan sets this only together with IsOriginalEnemy.
  bool IsPocActive = false;
  // For a rat or goblin this is the upper-case table name, whatever the case in the material key.
  // Other spawns keep the texture name as written, or "UnknownFlatOrProp" when it is blank.
  std::string LogicalAsset;
  // "Rat", "Goblin" or empty.
  std::string EnemyKind;
  // Empty only in NotEnemy among the plans the resolver returns; every other plan has a sector,
  // with FD-09 as the fallback.
  std::string SectorId;

  bool operator==(const VuldoFirstDungeonEnemyPlan&) const = default;
};
// The members are listed by hand, so one added to the struct has to be added here as well. The
// same goes for the lists after the marker structs.
VULDO_FIELDS(VuldoFirstDungeonEnemyPlan, IsOriginalEnemy, IsPocActive, LogicalAsset, EnemyKind, SectorId)

// On every scene object with "EntitySpawnIntent".
struct VuldoGrayboxFirstDungeonEnemyMarker {
  std::string Scheme = "vuldo-graybox-first-dungeon-enemy-marker-v1";
  std::string SourceId;
  std::string Source;
  std::int32_t CellX = 0;
  std::int32_t CellZ = 0;
  std::string LogicalAsset;
  std::string EnemyKind;
  std::string SectorId;
  // MakeEnemyMarker fills these four flags in one of three patterns: active with combat enabled,
  // dormant without combat, or all false for a spawn that is no rat or goblin. IsDormant and
  // CombatEnabledAtLoad follow from the first two and should not be set on their own.
  bool IsOriginalEnemy = false;
  bool IsPocActive = false;
  bool IsDormant = false;
  bool CombatEnabledAtLoad = false;
  std::string DataBoundary =
      "Prism-builder-local START.MIF enemy marker metadata only; stores logical asset names, sector ids, "
      "cells, "
      "and activation flags but no Vuldo asset bytes, raw grid records, texture pixels, palette RGB, mesh "
      "vertices, input logs, screenshots, save files, or Prism assets";
};
VULDO_FIELDS(VuldoGrayboxFirstDungeonEnemyMarker, Scheme, SourceId, Source, CellX, CellZ, LogicalAsset,
             EnemyKind, SectorId, IsOriginalEnemy, IsPocActive, IsDormant, CombatEnabledAtLoad, DataBoundary)

struct VuldoGrayboxFirstDungeonActivationMarker {
  std::string Scheme = "vuldo-graybox-first-dungeon-sector-activation-v1";
  // Empty until MakeActivationMarker puts in one of its two status strings.
  std::string Status;
  std::string SourceMifName = "START.MIF";
  std::string DesignPacketPath;
  std::string RoomPlanPath;
  // The spawn cell (1,26) and the key cell (3,20) both resolve to FD-00, in agreement with
  // SpawnSectorId and KeySectorId of the rebuild plan, which repeats these cells. Change them
  // together.
  std::int32_t PlayerSpawnCellX = 1;
  std::int32_t PlayerSpawnCellZ = 26;
  std::int32_t KeyCellX = 3;
  std::int32_t KeyCellZ = 20;
  std::int32_t SectorCount = 10;
  std::int32_t PocActiveSectorCount = 6;
  // The counts from here to DormantEnemyMarkerCount are copied from the readiness counts, so they
  // are a snapshot of the moment the marker was made.
  std::int32_t OriginalEnemyMarkerCount = 0;
  std::int32_t OriginalRatMarkerCount = 0;
  std::int32_t OriginalGoblinMarkerCount = 0;
  std::int32_t PocActiveEnemyCount = 0;
  std::int32_t PocRatEnemyCount = 0;
  std::int32_t PocGoblinEnemyCount = 0;
  std::int32_t DormantEnemyMarkerCount = 0;
  // Equals the number of keys in FirstDungeonPocActiveEnemyKeys, but is written out separately and
  // does not follow that table.
  std::int32_t ActiveEnemyCap = 9;
  // MakeActivationMarker leaves this and SectorActivationConfigured at their defaults: they state
  // the policy and are not measured from the scene. The two flags after them are derived from
  // counts.
  bool AllOriginalEnemiesLiveAtLoad = false;
  bool SectorActivationConfigured = true;
  bool DormantOriginalMarkersPreserved = false;
  bool PropsExcludedFromCombat = false;
  // A hand-written copy of the nine keys in FirstDungeonPocActiveEnemyKeys, joined by semicolons.
  // An enemy added to or moved in that table must be changed here too, or the record will disagree
  // with what is activated.
  std::string ActiveEnemyCells =
      "RAT.DFA@1,4;RAT.DFA@4,7;RAT.DFA@23,11;RAT.DFA@28,34;RAT.DFA@17,43;GOBLIN.DFA@16,13;GOBLIN.DFA@23,32;"
      "GOBLIN.DFA@4,38;GOBLIN.DFA@42,40";
  std::string DormantPolicy =
      "Original rat/goblin markers outside the POC route are preserved as dormant sector metadata and do not "
      "receive combat AI/colliders at load.";
  std::string DataBoundary =
      "Prism-builder-local first-dungeon sector activation metadata only; stores START.MIF-derived marker "
      "counts, planned cells, and sector flags but no raw Vuldo grid data, asset bytes, texture pixels, "
      "palette "
      "RGB, mesh vertices, input logs, screenshots, save files, or Prism assets";
};
VULDO_FIELDS(VuldoGrayboxFirstDungeonActivationMarker, Scheme, Status, SourceMifName, DesignPacketPath,
             RoomPlanPath, PlayerSpawnCellX, PlayerSpawnCellZ, KeyCellX, KeyCellZ, SectorCount,
             PocActiveSectorCount, OriginalEnemyMarkerCount, OriginalRatMarkerCount,
             OriginalGoblinMarkerCount, PocActiveEnemyCount, PocRatEnemyCount, PocGoblinEnemyCount,
             DormantEnemyMarkerCount, ActiveEnemyCap, AllOriginalEnemiesLiveAtLoad,
             SectorActivationConfigured, DormantOriginalMarkersPreserved, PropsExcludedFromCombat,
             ActiveEnemyCells, DormantPolicy, DataBoundary)

struct VuldoGrayboxFirstDungeonRebuildPlanMarker {
  std::string Scheme = "vuldo-graybox-first-dungeon-rebuild-plan-v1";
  // Empty until MakeRebuildPlanMarker sets it from the counts.
  std::string Status;
  std::string SourceMifName = "START.MIF";
  std::string DesignPacketPath;
  std::string RoomPlanPath;
  std::string TextureVaultPath;
  bool TextureConversionOutOfScope = true;
  std::string TextureWorkOwner = "external-texture-bot";
  std::int32_t PlannedRoomCount = 10;
  // Matches the six sectors named in RouteSummary: FD-00, FD-01, FD-03, FD-05, FD-07 and FD-08.
  std::int32_t PlannedPlayableRouteRoomCount = 6;
  std::string SpawnSectorId = "FD-00";
  std::string KeySectorId = "FD-00";
  std::string FirstCombatSectorId = "FD-01";
  std::string MainCombatSectorId = "FD-05";
  std::string ExitSectorId = "FD-08";
  std::int32_t PlayerSpawnCellX = 1;
  std::int32_t PlayerSpawnCellZ = 26;
  std::int32_t KeyCellX = 3;
  std::int32_t KeyCellZ = 20;
  // Repeats the planner's constants ExitCellX and ExitCellZ further down. The cell (42,44) falls
  // in the FD-08 rectangle, as ExitSectorId says, so moving the exit may mean changing all three.
  std::int32_t ExitCellX = 42;
  std::int32_t ExitCellZ = 44;
  std::int32_t OriginalEnemyMarkerCount = 0;
  std::int32_t OriginalRatMarkerCount = 0;
  std::int32_t OriginalGoblinMarkerCount = 0;
  std::int32_t PocActiveEnemyCount = 0;
  // Has to equal the expected dormant count for a ready status, unlike in the activation marker.
  std::int32_t DormantEnemyMarkerCount = 0;
  std::int32_t ActiveEnemyCap = 9;
  // The 5 rats and 4 goblins add up to the cap of 9. MakeRebuildPlanMarker tests only the total of
  // active enemies, not this split.
  std::int32_t RequiredPocRatCount = 5;
  std::int32_t RequiredPocGoblinCount = 4;
  std::int32_t RequiredDoorCandidateCount = 14;
  std::int32_t RequiredWetChasmCellCount = 264;
  std::string RouteSummary =
      "FD-00 spawn/key -> FD-01 first door/rat -> FD-03 mixed corridor -> FD-05 guard junction -> FD-07 "
      "south "
      "route -> FD-08 Shift Gate exit";
  // Fixed text: the 5, 4 and 58 in it do not follow the counts. The counted values are in
  // PocActiveEnemyCount and DormantEnemyMarkerCount.
  std::string EnemyPlanSummary =
      "POC activates 5 rats and 4 goblins from original START.MIF markers; the remaining 58 original "
      "rat/goblin markers stay dormant until room activation.";
  std::string RoomActivationPolicy =
      "Rooms wake local enemies only after player entry or connecting-door interaction; adjacent pursuit is "
      "allowed, cross-map wakeup at load is forbidden.";
  std::string NavigationPolicy =
      "Player and enemies must respect walls, doors, raised areas, and wet chasm blockers; direct transform "
      "pursuit must not phase through map geometry.";
  std::string TextureBoundaryPolicy =
      "No texture conversion, PNG generation, or texture-vault mutation is performed by this gameplay pass; "
      "texture work is a separate bot lane.";
  std::string DataBoundary =
      "Prism-builder-local first-dungeon rebuild plan metadata only; stores sector ids, planned counts, "
      "route "
      "summary, policies, and local reference paths but no raw Vuldo grid data, asset bytes, texture pixels, "
      "palette RGB, mesh vertices, input logs, screenshots, save files, or Prism assets";
};
VULDO_FIELDS(VuldoGrayboxFirstDungeonRebuildPlanMarker, Scheme, Status, SourceMifName, DesignPacketPath,
             RoomPlanPath, TextureVaultPath, TextureConversionOutOfScope, TextureWorkOwner, PlannedRoomCount,
             PlannedPlayableRouteRoomCount, SpawnSectorId, KeySectorId, FirstCombatSectorId,
             MainCombatSectorId, ExitSectorId, PlayerSpawnCellX, PlayerSpawnCellZ, KeyCellX, KeyCellZ,
             ExitCellX, ExitCellZ, OriginalEnemyMarkerCount, OriginalRatMarkerCount,
             OriginalGoblinMarkerCount, PocActiveEnemyCount, DormantEnemyMarkerCount, ActiveEnemyCap,
             RequiredPocRatCount, RequiredPocGoblinCount, RequiredDoorCandidateCount,
             RequiredWetChasmCellCount, RouteSummary, EnemyPlanSummary, RoomActivationPolicy,
             NavigationPolicy, TextureBoundaryPolicy, DataBoundary)

// The tuning of an active enemy, by kind.
struct VuldoFirstDungeonEnemyTuning {
  // Unset for a kind that keeps the combat entity's defaults.
  bool SetsHealth = false;
  // TuningFor fills this in even when SetsHealth is false, as with the 24 an unknown kind
  // receives, so test that flag before applying it.
  float MaxHealth = 0.0f;
  float ContactDamagePerSecond = 0.0f;
  std::string BehaviorArchetype;
  // The three radii widen in order for both kinds: 6, 10 and 13 for the rat, 8, 14 and 17 for the
  // goblin. Keep awareness below pursuit and pursuit below leash when retuning.
  float AwarenessRadius = 0.0f;
  float PursuitRadius = 0.0f;
  float LeashRadius = 0.0f;
  float ApproachSpeed = 0.0f;
  // A lower value means more frequent attacks: the goblin's 0.9 against the rat's 1.05, on top of
  // its higher damage per attack.
  float AttackCooldownSeconds = 0.0f;
  float EngageAttackDamage = 0.0f;
  float LostTargetReturnDelaySeconds = 0.0f;
};

namespace VuldoFirstDungeonPlanner {

// MakeRebuildPlanMarker copies all three paths into its record, MakeActivationMarker only the
// first two.
inline constexpr std::string_view FirstDungeonDesignPacketPath = "";
inline constexpr std::string_view FirstDungeonRoomPlanPath = "";
inline constexpr std::string_view FirstDungeonTextureVaultPath = "";
inline constexpr std::int32_t ExitCellX = 42;
inline constexpr std::int32_t ExitCellZ = 44;

// The plan of an object that is no enemy marker at all.
inline const VuldoFirstDungeonEnemyPlan NotEnemy{};

// "RAT.DFA@1,4": the asset in upper case, "@", the cell.
std::string MakeFirstDungeonEnemyKey(std::string_view asset, std::int32_t x, std::int32_t z);
// The match is exact and case-sensitive: "rat.dfa@1,4" is not found. Build the key with
// MakeFirstDungeonEnemyKey, which takes care of the case.
bool IsPocActiveEnemyKey(std::string_view key);
// "FD-00" to "FD-09".
std::string ResolveFirstDungeonSectorId(std::int32_t x, std::int32_t z);
// The text after the last "asset:FlatTexture:"; empty without one.
std::string ExtractFlatTextureFilename(const std::optional<std::string>& material_key);
VuldoFirstDungeonEnemyPlan ResolveFirstDungeonEnemyPlan(const VuldoPrismSceneObjectMetadata& scene_object);
// Pass the plan resolved from the same object. The cell is taken from the object and the sector
// from the plan, and nothing checks that they belong together.
VuldoGrayboxFirstDungeonEnemyMarker MakeEnemyMarker(const VuldoPrismSceneObjectMetadata& scene_object,
                                                    const VuldoFirstDungeonEnemyPlan& plan);
// Expects the EnemyKind spelling, "Rat" or "Goblin", and compares it with case. It always returns
// a tuning and has no failure value.
VuldoFirstDungeonEnemyTuning TuningFor(std::string_view enemy_kind);

// Call this and MakeRebuildPlanMarker once the counting is complete, since the status is decided
// during the call and later changes to the counts do not reach the marker.
VuldoGrayboxFirstDungeonActivationMarker MakeActivationMarker(const VuldoGrayboxReadinessCounts& counts,
                                                              const VuldoGrayboxExpectedCounts& expected);
VuldoGrayboxFirstDungeonRebuildPlanMarker MakeRebuildPlanMarker(const VuldoGrayboxReadinessCounts& counts,
                                                                const VuldoGrayboxExpectedCounts& expected);

}  // namespace VuldoFirstDungeonPlanner

}  // namespace vuldo
