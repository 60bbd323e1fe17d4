// What one graybox build made, counted as it goes, and the missing checks that the markers derive from it.
//
// The counts are filled by the scene assembler while it creates objects; every marker of the generated root
// reads them as they stand at the end of the build. A missing check is a short code that names what a play
// test could not find; each marker's list is empty when its part of the scene is complete.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"

namespace vuldo {

// What the scene holds: its roots, chunks and objects, its gameplay markers and the player, as the readiness
// marker reports them.
struct VuldoGrayboxSceneCounts {
  bool PlayablePawnRequested = false;
  bool UseChunkMeshes = false;
  bool CreateMaterialLegend = false;
  std::int32_t LevelRootCount = 0;
  std::int32_t ChunkParentCount = 0;
  std::int32_t ChunkMeshObjectCount = 0;
  std::int32_t MeshColliderCount = 0;
  std::int32_t MeshSourceObjectCount = 0;
  std::int32_t GeneratedSceneObjectCount = 0;
  std::int32_t MarkerOnlySceneObjectCount = 0;
  std::int32_t StandaloneSceneObjectCount = 0;
  std::int32_t DoorInteractionCount = 0;
  std::int32_t ItemSpawnCount = 0;
  std::int32_t TraversalHazardCount = 0;
  std::int32_t LevelTransitionCount = 0;
  std::int32_t EntitySpawnCount = 0;
  std::int32_t PlayerStartCount = 0;
  std::int32_t PlayablePawnCount = 0;
  std::int32_t MaterialLegendEntryCount = 0;
};

// The scene's counts and the first dungeon's enemies and props.
struct VuldoGrayboxReadinessCounts : VuldoGrayboxSceneCounts {
  std::int32_t OriginalEnemyMarkerCount = 0;
  std::int32_t OriginalRatMarkerCount = 0;
  std::int32_t OriginalGoblinMarkerCount = 0;
  std::int32_t PocActiveEnemyCount = 0;
  std::int32_t PocRatEnemyCount = 0;
  std::int32_t PocGoblinEnemyCount = 0;
  std::int32_t DormantEnemyMarkerCount = 0;
  std::int32_t FirstDungeonPropMarkerCount = 0;
};
VULDO_FIELDS(VuldoGrayboxReadinessCounts, PlayablePawnRequested, UseChunkMeshes, CreateMaterialLegend,
             LevelRootCount, ChunkParentCount, ChunkMeshObjectCount, MeshColliderCount, MeshSourceObjectCount,
             GeneratedSceneObjectCount, MarkerOnlySceneObjectCount, StandaloneSceneObjectCount,
             DoorInteractionCount, ItemSpawnCount, TraversalHazardCount, LevelTransitionCount,
             EntitySpawnCount, OriginalEnemyMarkerCount, OriginalRatMarkerCount, OriginalGoblinMarkerCount,
             PocActiveEnemyCount, PocRatEnemyCount, PocGoblinEnemyCount, DormantEnemyMarkerCount,
             FirstDungeonPropMarkerCount, PlayerStartCount, PlayablePawnCount, MaterialLegendEntryCount)

namespace VuldoGrayboxMissingChecks {

// The interaction trigger boxes: one for each door, item, hazard, transition and active enemy.
std::int32_t InteractionTriggerCount(const VuldoGrayboxReadinessCounts& counts);

// `ready` when no check is missing, else `needs`.
std::string Status(const std::vector<std::string>& missing, std::string_view ready, std::string_view needs);

std::vector<std::string> BuildMissingReadinessChecks(const VuldoGrayboxReadinessCounts& counts);
std::vector<std::string> BuildMissingInteractionChecks(const VuldoGrayboxReadinessCounts& counts);
std::vector<std::string> BuildMissingPlayerInputChecks(const VuldoGrayboxReadinessCounts& counts);
std::vector<std::string> BuildMissingCombatChecks(const VuldoGrayboxReadinessCounts& counts);
std::vector<std::string> BuildMissingEnemyBehaviorChecks(const VuldoGrayboxReadinessCounts& counts);
std::vector<std::string> BuildMissingHudFeedbackChecks(const VuldoGrayboxReadinessCounts& counts);
std::vector<std::string> BuildMissingPlayerRespawnChecks(const VuldoGrayboxReadinessCounts& counts);
std::vector<std::string> BuildMissingCheckpointChecks(const VuldoGrayboxReadinessCounts& counts);
std::vector<std::string> BuildMissingGameplayStateChecks(const VuldoGrayboxReadinessCounts& counts);

}  // namespace VuldoGrayboxMissingChecks

}  // namespace vuldo
