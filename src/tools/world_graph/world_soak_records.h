// What the world soak proves of one compiled map: a result for the map and one for each of its levels, with
// the counts of what each step made and the digest of every level's saved world state. The soak fails instead
// of making a failing result, so a result always reads "PASS", with no residue, no repeated or foreign stable
// id, and both determinism flags set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"

namespace vuldo {

struct VuldoWorldSoakLevelResultV01 {
  std::string Result;
  std::string LevelId;
  std::int32_t LevelIndex = 0;
  // Where the soak placed the player: the first walkable cell, smallest Y, then X.
  std::string ArrivalCellId;
  std::int32_t CellCount = 0;
  std::int32_t ActorCount = 0;
  std::int32_t EntityCount = 0;
  std::int32_t ContainerCount = 0;
  std::int32_t FixedItemCount = 0;
  // Items of the first loot run of each container and corpse.
  std::int32_t GeneratedLootItemCount = 0;
  std::int32_t CreatureLootFixtureCount = 0;
  // Creatures whose loot profile is off the standard path: no corpse is made for them.
  std::int32_t SourceAuthorizedNonstandardCreatureCount = 0;
  std::int32_t RevealedCellCount = 0;
  std::int32_t VisibleAutomapCellCount = 0;
  std::int32_t SaveRoundtripCount = 0;
  std::int32_t RestoreRoundtripCount = 0;
  std::int32_t UnloadResidueCount = 0;
  // Lower-case SHA-256 of the level's saved world-state JSON.
  std::string StateSha256;

  bool operator==(const VuldoWorldSoakLevelResultV01&) const = default;
};
VULDO_FIELDS(VuldoWorldSoakLevelResultV01, Result, LevelId, LevelIndex, ArrivalCellId, CellCount, ActorCount,
             EntityCount, ContainerCount, FixedItemCount, GeneratedLootItemCount, CreatureLootFixtureCount,
             SourceAuthorizedNonstandardCreatureCount, RevealedCellCount, VisibleAutomapCellCount,
             SaveRoundtripCount, RestoreRoundtripCount, UnloadResidueCount, StateSha256)

struct VuldoWorldSoakMapResultV01 {
  static constexpr std::string_view SchemaId = "VULDO_WORLD_SOAK_MAP_RESULT_V01";

  std::string Schema;
  std::string Result;
  std::string RuntimeId;
  std::string InputFingerprint;
  std::string MapId;
  std::string LocationId;
  std::string MapFamily;
  std::string SourceKind;
  std::string PackageSha256;
  std::string ManifestSha256;
  std::int32_t LevelCount = 0;
  std::int32_t CellCount = 0;
  std::int32_t DoorCount = 0;
  std::int32_t TransitionCount = 0;
  // Actors, entities, containers and fixed items over all levels.
  std::int32_t PopulationInstanceCount = 0;
  std::int32_t ActorCount = 0;
  std::int32_t EntityCount = 0;
  std::int32_t ContainerCount = 0;
  std::int32_t FixedItemCount = 0;
  std::int32_t GeneratedLootItemCount = 0;
  std::int32_t CreatureLootFixtureCount = 0;
  std::int32_t SourceAuthorizedNonstandardCreatureCount = 0;
  std::int32_t AutomapLevelCount = 0;
  std::int32_t SaveRoundtripCount = 0;
  std::int32_t RestoreRoundtripCount = 0;
  std::int32_t DuplicateStableIdCount = 0;
  std::int32_t ForeignStableIdCount = 0;
  std::int32_t UnloadResidueCount = 0;
  bool LootDeterministic = false;
  bool SaveDeterministic = false;
  // By ascending level index.
  std::vector<VuldoWorldSoakLevelResultV01> Levels;

  bool operator==(const VuldoWorldSoakMapResultV01&) const = default;
};
VULDO_FIELDS(VuldoWorldSoakMapResultV01, Schema, Result, RuntimeId, InputFingerprint, MapId, LocationId,
             MapFamily, SourceKind, PackageSha256, ManifestSha256, LevelCount, CellCount, DoorCount,
             TransitionCount, PopulationInstanceCount, ActorCount, EntityCount, ContainerCount,
             FixedItemCount, GeneratedLootItemCount, CreatureLootFixtureCount,
             SourceAuthorizedNonstandardCreatureCount, AutomapLevelCount, SaveRoundtripCount,
             RestoreRoundtripCount, DuplicateStableIdCount, ForeignStableIdCount, UnloadResidueCount,
             LootDeterministic, SaveDeterministic, Levels)

}  // namespace vuldo
