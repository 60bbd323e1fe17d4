// A map's population as two prepared documents (the population package and the fixed-content package), the
// compiler that checks them and joins them into one plan, and the movement kinematics profile of the same
// content family.
//
// The compiler changes no instance: it validates, leaves the legacy trigger metadata out of the entities
// and sorts. Every failure is an invalid-operation error with the sentence of the check that failed; the
// packages are never changed. The documents are read in the snake case of the instance model.
//
// Play builds each map's population from its normalized map (population_compiler.h): the population graph
// compiler writes these packages, but nothing in the game reads them or runs this compiler.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "population/plans/population_instances.h"

namespace vuldo {

struct VuldoRandomLootPolicy {
  std::string RandomContainerContents;
  std::string RandomCorpseContents;
  std::string RandomEnemyDrops;
  std::string RandomEquipment;
  std::string RandomConditionRolls;
  std::string RandomMagicQualityRolls;
  std::string RandomQuantitiesGold;
  std::string LootRegeneration;

  // All eight texts at their source-backed values.
  bool SourceBackedRuntimeActive() const;
  // All eight "DISABLED".
  bool AllDisabled() const;

  bool operator==(const VuldoRandomLootPolicy&) const = default;
};
VULDO_FIELDS(VuldoRandomLootPolicy, RandomContainerContents, RandomCorpseContents, RandomEnemyDrops,
             RandomEquipment, RandomConditionRolls, RandomMagicQualityRolls, RandomQuantitiesGold,
             LootRegeneration)

struct VuldoNormalizedPopulationPackageV01 {
  std::string SchemaId;
  std::string PackageVersion;
  std::string MapId;
  std::string NormalizedMapSha256;  // carried, not checked
  std::vector<std::string> SourceProvenance;
  std::vector<VuldoActorInstance> ActorInstances;
  std::vector<VuldoEntityInstance> EntityInstances;  // legacy trigger metadata included
  std::vector<VuldoContainerInstance> ContainerInstances;
  std::vector<VuldoEncounterRegion> EncounterRegions;
  std::optional<VuldoRandomLootPolicy> RandomLootPolicy = VuldoRandomLootPolicy{};

  bool operator==(const VuldoNormalizedPopulationPackageV01&) const = default;
};
VULDO_FIELDS(VuldoNormalizedPopulationPackageV01, SchemaId, PackageVersion, MapId, NormalizedMapSha256,
             SourceProvenance, ActorInstances, EntityInstances, ContainerInstances, EncounterRegions,
             RandomLootPolicy)

struct VuldoNormalizedFixedContentPackageV01 {
  std::string SchemaId;
  std::string PackageVersion;
  std::string MapId;
  std::string NormalizedMapSha256;
  std::vector<VuldoFixedItemInstance> FixedItemInstances;
  std::vector<VuldoGuaranteedContent> GuaranteedContents;
  std::string RandomizedContentGeneration;

  bool operator==(const VuldoNormalizedFixedContentPackageV01&) const = default;
};
VULDO_FIELDS(VuldoNormalizedFixedContentPackageV01, SchemaId, PackageVersion, MapId, NormalizedMapSha256,
             FixedItemInstances, GuaranteedContents, RandomizedContentGeneration)

// The typed part of the movement kinematics profile document; its other members are not carried.
struct VuldoMovementKinematicsProfileV01 {
  std::string ProfileId;
  std::string ProfileVersion;
  float PlayerForwardSpeed = 0;
  float PlayerBackwardSpeed = 0;
  float PlayerStrafeSpeed = 0;
  float RunModifier = 0;
  float WetLiquidSpeed = 0;
  float WetSpeedModifier = 0;
  float StepHeight = 0;
  bool ClassicWidescreenWorldMotionInvariant = false;

  bool operator==(const VuldoMovementKinematicsProfileV01&) const = default;
};
VULDO_FIELDS(VuldoMovementKinematicsProfileV01, ProfileId, ProfileVersion, PlayerForwardSpeed,
             PlayerBackwardSpeed, PlayerStrafeSpeed, RunModifier, WetLiquidSpeed, WetSpeedModifier,
             StepHeight, ClassicWidescreenWorldMotionInvariant)

namespace VuldoPopulationCompilerV01 {

inline constexpr std::string_view PopulationSchemaId = "VULDO_NORMALIZED_POPULATION_PACKAGE_SCHEMA_V01";
inline constexpr std::string_view FixedContentSchemaId = "VULDO_NORMALIZED_FIXED_CONTENT_PACKAGE_SCHEMA_V01";
inline constexpr std::string_view DeferredContentGeneration = "DEFERRED_TO_CANONICAL_RUNTIME_V02";
inline constexpr std::string_view SourceCellTriggerMetadataTemplateId = "VULDO-ENTITY-TRIGGER-HOOK-V01";
inline constexpr std::array<std::string_view, 4> AllowedDispositions{"GENERATED_EXACT", "GENERATED_BOUNDED",
                                                                     "BLOCKING_EXCEPTION_QUEUED",
                                                                     "INTENTIONALLY_UNUSED_WITH_AUTHORITY"};

VuldoPopulationCompilationPlanV01 Compile(const VuldoNormalizedPopulationPackageV01& population,
                                          const VuldoNormalizedFixedContentPackageV01& fixed_content);

bool IsSourceCellTriggerMetadata(const VuldoEntityInstance& entity);

// The documents as the content compilers write them.
VuldoNormalizedPopulationPackageV01 ReadPopulationPackage(std::string_view json_text);
VuldoNormalizedFixedContentPackageV01 ReadFixedContentPackage(std::string_view json_text);
VuldoMovementKinematicsProfileV01 ReadKinematicsProfile(std::string_view json_text);

}  // namespace VuldoPopulationCompilerV01
}  // namespace vuldo
