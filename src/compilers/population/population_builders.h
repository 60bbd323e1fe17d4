// The builders of the population documents, each over the one record of what a build reads.
//
// Each returns one document, or the records that a later builder joins; `population_graph.cpp` calls them in
// the order of the build, which the documents depend on (copies are taken between steps). The provenance
// texts name the sources of the values; the module's digest is the one the build was given.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/value.h"
#include "compilers/compiled_document.h"
#include "compilers/population/frame_catalog.h"

namespace vuldo::VuldoInProcessPopulationGraphCompilerV01 {

// What one build reads: the unpacked module and its digest, the frame catalog, the starting dungeon's
// package and the classic files given to the build.
struct PopulationSources {
  std::span<const std::uint8_t> Module;
  std::string ModuleSha256;
  FrameCatalog Frames;
  json::Value Package;
  const VuldoCompilerInputs* Inputs = nullptr;
};

inline constexpr std::string_view CreatureProvenance = "creature authority: unpacked module creature tables";
inline constexpr std::string_view ClassProvenance = "humanoid class authority: unpacked module class tables";
inline constexpr std::string_view CitizenProvenance = "citizen generation and movement authority";
inline constexpr std::string_view WeaponProvenance = "weapon authority: unpacked module weapon tables";
inline constexpr std::string_view ArmorProvenance = "armour authority: unpacked module armour tables";
inline constexpr std::string_view VaultManifestProvenance = "population frame catalog of the texture export";
inline constexpr std::string_view MaterialProvenance =
    "weapon material authority: unpacked module material tables";
// "verified unpacked KVD module " + the module's digest.
std::string ModuleProvenance(std::string_view module_sha256);
std::string WeaponReference(std::string_view module_sha256);
std::string ArmorReference(std::string_view module_sha256);
std::string MaterialReference(std::string_view module_sha256);

// Actor templates and humanoid classes.
json::Value BuildActorTemplateRegistry(const PopulationSources& sources);
std::vector<json::Value> ActorCreatureRecords(const json::Value& registry);
std::vector<json::Value> BuildHumanoidClassRecords(const PopulationSources& sources);

// Animation records: the creatures' in the order of the templates, then the classes'.
std::vector<json::Value> BuildAnimationRecords(const std::vector<json::Value>& creature_templates,
                                               const std::vector<json::Value>& class_records,
                                               const FrameCatalog& frames, std::string_view module_sha256);

// Encounters, items and entities.
std::vector<json::Value> BuildEncounterRecords(const PopulationSources& sources,
                                               const std::vector<json::Value>& creature_templates);
std::vector<json::Value> BuildItemRecords(const PopulationSources& sources);
json::Value BuildEntityRegistry(std::string_view registry_id, std::string_view version);
// The V02 registry's `encounter_table_level_selectors` and their digest, from RAND.DAT of 1,445 bytes
// ("POPULATION_RAND_IDENTITY_MISMATCH" for another length).
void AttachLevelSelectors(json::Value& registry, std::span<const std::uint8_t> rand_dat);

// The starting dungeon's instances and packages.
json::Value BuildPopulationBase(const json::Value& package, std::string_view map_id);
json::Value BuildFixedBase(const json::Value& package, std::string_view map_id);
json::Value BuildActorInstanceRegistry(const json::Value& actor_instances);
// How many containers there are is a measurement of the copy; `CheckMeasurements` holds it to the profile.
void ReconcileContainers(json::Value& container_instances);
struct KeyTrigger {
  std::int32_t OriginalId = 0;
  std::int32_t RevisedId = 0;
};
KeyTrigger RequireSingleKeyTrigger(const json::Value& package);
void ResolveKey(json::Value& fixed_item, const KeyTrigger& key);

// Presentation and profile registries.
json::Value BuildCitizenGenerationRegistry();
json::Value BuildCitizenPresentationRegistry(const FrameCatalog& frames);
json::Value BuildHumanoidComponentRegistry(const PopulationSources& sources);
json::Value BuildHumanoidResolver(const PopulationSources& sources);
json::Value BuildHumanoidFilenames(const PopulationSources& sources, const json::Value& resolver);
// The group of a humanoid component file by its stem: walk body, action body or weapon overlay.
std::string HumanoidComponentGroup(std::string_view file_name);
json::Value BuildGuardPresentationRegistry(const FrameCatalog& frames);
json::Value BuildFixedNpcPresentationRegistry(const FrameCatalog& frames);
json::Value BuildNpcRoleRegistry();
json::Value BuildMaterialRegistry(const PopulationSources& sources);
json::Value BuildItemVisualRegistry(const FrameCatalog& frames);
json::Value BuildCollisionRegistry();
json::Value BuildInteractionRegistry();
json::Value BuildPersistenceRegistry();
json::Value BuildContainerRegistry();
json::Value BuildEquipmentSlotRegistry();
json::Value BuildFixedItemRegistry();

// The movement profile and the build manifest.
json::Value BuildMovementProfile();
struct ManifestCounts {
  std::int32_t ActorInstances = 0;
  std::int32_t EntityInstances = 0;
  std::int32_t ContainerInstances = 0;
  std::int32_t FixedItems = 0;
  std::int32_t ItemRecords = 0;
  std::int32_t AnimationRecords = 0;
};
// The lineage digests: of the package the build was given, and of the population and fixed-content
// documents as written; the palette's is that of the PAL.COL given.
struct ManifestLineage {
  std::string NormalizedMapSha256;
  std::string PopulationSha256;
  std::string FixedContentSha256;
  std::string PaletteSha256;
};
json::Value BuildManifest(std::string_view map_id, const ManifestCounts& counts, const FrameCatalog& frames,
                          const ManifestLineage& lineage);

}  // namespace vuldo::VuldoInProcessPopulationGraphCompilerV01
