// The build of all population documents, the checks of its inputs and the entry that serves one document.

#include <fmt/format.h>

#include <map>
#include <memory>
#include <mutex>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "compilers/population/frame_catalog.h"
#include "compilers/population/population_builders.h"
#include "compilers/population/population_graph.h"
#include "compilers/population/population_values.h"
#include "content/context.h"
#include "content/runtime/content_roots.h"
#include "source/executable/kvd_module.h"

namespace vuldo::VuldoInProcessPopulationGraphCompilerV01 {
namespace {

// The frame catalog is a few hundred kilobytes; anything far beyond is not one.
constexpr std::uint64_t kCatalogLimit = std::uint64_t{64} << 20;

// The arrays come by pointer and are copied into the document here. A document therefore keeps the
// arrays as they were at the moment of the call, and the order of calls in
// BuildPopulationDocuments decides which state each one shows.
json::Value InstanceDocument(std::string_view schema, std::string_view map_id,
                             std::initializer_list<std::pair<const char*, const json::Value*>> arrays) {
  json::Value document = json::Value::EmptyObject();
  document.Add("schema_id", schema);
  document.Add("map_id", map_id);
  for (const auto& [name, array] : arrays) document.Add(name, *array);
  return document;
}

// A missing member and one that is not an array fail with the same code. The result refers into
// the object, so it must not be used once that object has been moved from or the member replaced.
// The code goes in as an argument of "{}" so that it is not itself read as a format string.
json::Value& RequireMember(json::Value& object, std::string_view name, std::string_view code) {
  json::Value* member = object.Find(name);
  RequireData(member != nullptr && member->IsArray(), "{}", code);
  return *member;
}

json::Value FinalLootPolicy() {
  json::Value policy = json::Value::EmptyObject();
  policy.Add("loot_regeneration", "SOURCE_PROVEN_PERSISTED_INSTANCE_STATE");
  policy.Add("random_condition_rolls", "SOURCE_PROVEN_ITEM_RUNTIME_V02");
  policy.Add("random_container_contents", "SOURCE_PROVEN_RUNTIME_ON_FIRST_INTERACTION");
  policy.Add("random_corpse_contents", "SOURCE_PROVEN_RUNTIME_ON_FIRST_INTERACTION");
  policy.Add("random_enemy_drops", "SOURCE_PROVEN_RUNTIME_ON_DEATH");
  policy.Add("random_equipment", "SOURCE_PROVEN_RUNTIME_ON_MATERIALIZATION");
  policy.Add("random_magic_quality_rolls", "SOURCE_PROVEN_ITEM_RUNTIME_V02");
  policy.Add("random_quantities_gold", "SOURCE_PROVEN_ITEM_RUNTIME_V02");
  return policy;
}

std::int32_t Size(const json::Value& array) { return static_cast<std::int32_t>(array.Items().size()); }

// The id is compared with StartingDungeonMapId, so the returned string can only be that one; a
// package of another map stops here, before any instance is read from it.
std::string RequireMapId(const json::Value& package) {
  const json::Value* identity = package.Find("identity");
  RequireData(identity != nullptr && identity->IsObject(), "POPULATION_MAP_IDENTITY_MISSING");
  const json::Value* map_id = identity->Find("map_id");
  RequireData(map_id != nullptr && map_id->IsString() && map_id->AsString() == StartingDungeonMapId,
              "POPULATION_MAP_ID_CHANGED");
  return map_id->AsString();
}

// The records that the registries list, each built from the ones before it.
struct Records {
  std::vector<json::Value> Creatures;
  std::vector<json::Value> Classes;
  std::vector<json::Value> Animations;
  std::vector<json::Value> Encounters;
  std::vector<json::Value> Items;
};

// Creatures and classes have to come first: animations are built from both, and encounters from
// the creatures. Items depend on the sources alone.
Records BuildRecords(const PopulationSources& sources, const json::Value& actor_templates) {
  Records records;
  records.Creatures = ActorCreatureRecords(actor_templates);
  records.Classes = BuildHumanoidClassRecords(sources);
  records.Animations =
      BuildAnimationRecords(records.Creatures, records.Classes, sources.Frames, sources.ModuleSha256);
  records.Encounters = BuildEncounterRecords(sources, records.Creatures);
  records.Items = BuildItemRecords(sources);
  return records;
}

// The instance arrays of the map's population and fixed content, which documents copy.
struct Instances {
  // Actors and entities are read-only here, while containers and fixed items are open to change
  // because CompleteContent edits them in place. All four refer into the population and fixed
  // packages and end with them.
  const json::Value& Actors;
  const json::Value& Entities;
  json::Value& Containers;
  json::Value& FixedItems;
};

Instances InstancesOf(json::Value& population, json::Value& fixed) {
  return {RequireMember(population, "actor_instances", "POPULATION_ACTOR_INSTANCES_MISSING"),
          RequireMember(population, "entity_instances", "POPULATION_ENTITY_INSTANCES_MISSING"),
          RequireMember(population, "container_instances", "POPULATION_CONTAINER_INSTANCES_MISSING"),
          RequireMember(fixed, "fixed_item_instances", "POPULATION_FIXED_ITEMS_MISSING")};
}

using Documents = std::map<std::string, json::Value>;

// The instances as first placed: the fixed item with the key's item id and quest hook, its lock binding
// unresolved.
void AddPlacedInstances(Documents& documents, const std::string& map_id, const Instances& instances) {
  // Has to run before CompleteContent. The fixed items copied here still lack the key's binding,
  // and a later call would write the resolved key into this document too.
  documents["Data/STARTING_DUNGEON_NORMALIZED_ENTITY_INSTANCES_V01.json"] =
      InstanceDocument("VULDO_NORMALIZED_ENTITY_INSTANCE_SCHEMA_V01", map_id,
                       {{"actor_instances", &instances.Actors}, {"entity_instances", &instances.Entities}});
  documents["Data/STARTING_DUNGEON_NORMALIZED_FIXED_ITEM_INSTANCES_V01.json"] =
      InstanceDocument("VULDO_NORMALIZED_FIXED_ITEM_INSTANCE_SCHEMA_V01", map_id,
                       {{"fixed_item_instances", &instances.FixedItems}});
  // The region document is written with an empty array, so a reader finds the member
  // encounter_regions with no entries instead of finding it absent.
  const json::Value no_regions = json::Value::EmptyArray();
  documents["Data/STARTING_DUNGEON_NORMALIZED_ENCOUNTER_REGIONS_V01.json"] = InstanceDocument(
      "VULDO_NORMALIZED_ENCOUNTER_REGION_SCHEMA_V01", map_id, {{"encounter_regions", &no_regions}});
}

// The containers reconciled, the key's lock bound, and both packages named by the map's digest.
void CompleteContent(json::Value& population, json::Value& fixed, Instances& instances,
                     const json::Value& package, const std::string& map_sha256) {
  // Works through the reference into the population package, so the package and the later
  // container document both show the reconciled containers.
  ReconcileContainers(instances.Containers);
  population.Set("normalized_map_sha256", map_sha256);
  population.Set("random_loot_policy", FinalLootPolicy());
  const KeyTrigger key = RequireSingleKeyTrigger(package);
  // The key is expected as the first fixed item. It is changed in place, so the fixed package
  // receives the bound lock, while the copy made by AddPlacedInstances stays as placed.
  ResolveKey(instances.FixedItems.Items().front(), key);
  fixed.Set("normalized_map_sha256", map_sha256);
  fixed.Set("randomized_content_generation", "DEFERRED_TO_CANONICAL_RUNTIME_V02");
}

// The two actor registries come by value and are moved into the documents, since nothing needs
// them afterwards. The records stay const and are copied, because more than one document can list
// the same ones, as both encounter registries do.
void AddRegistries(Documents& documents, const PopulationSources& sources, const Records& records,
                   json::Value actor_templates, json::Value actor_instances,
                   std::span<const std::uint8_t> rand_dat) {
  const std::vector<std::string> encounter_sources = {std::string(CreatureProvenance), "BB-MON-03"};
  json::Value encounters_v1 = Registry("VULDO_ENCOUNTER_REGISTRY_V01", records.Encounters, encounter_sources);
  // Starts from the same encounter records as V01 but is a separate value, so the selectors
  // attached next do not appear in the V01 registry.
  json::Value encounters_v2 =
      Registry("VULDO_ENCOUNTER_REGISTRY_V02", records.Encounters, encounter_sources, "V02");
  AttachLevelSelectors(encounters_v2, rand_dat);

  documents["Registries/VULDO_ACTOR_TEMPLATE_REGISTRY_V01.json"] = std::move(actor_templates);
  documents["Registries/VULDO_ACTOR_ANIMATION_REGISTRY_V01.json"] =
      Registry("VULDO_ACTOR_ANIMATION_REGISTRY_V01", records.Animations,
               {std::string(CreatureProvenance), "BB-MON-03"});
  documents["Registries/VULDO_ACTOR_INSTANCE_REGISTRY_V02.json"] = std::move(actor_instances);
  documents["Registries/VULDO_CITIZEN_GENERATION_PROFILE_REGISTRY_V01.json"] =
      BuildCitizenGenerationRegistry();
  documents["Registries/VULDO_CITIZEN_PRESENTATION_REGISTRY_V01.json"] =
      BuildCitizenPresentationRegistry(sources.Frames);
  documents["Registries/VULDO_COLLISION_PROFILE_REGISTRY_V01.json"] = BuildCollisionRegistry();
  documents["Registries/VULDO_CONTAINER_REGISTRY_V01.json"] = BuildContainerRegistry();
  documents["Registries/VULDO_ENCOUNTER_REGISTRY_V01.json"] = std::move(encounters_v1);
  documents["Registries/VULDO_ENCOUNTER_REGISTRY_V02.json"] = std::move(encounters_v2);
  documents["Registries/VULDO_ENTITY_REGISTRY_V01.json"] =
      BuildEntityRegistry("VULDO_ENTITY_REGISTRY_V01", "V01");
  documents["Registries/VULDO_ENTITY_REGISTRY_V02.json"] =
      BuildEntityRegistry("VULDO_ENTITY_REGISTRY_V02", "V02");
  documents["Registries/VULDO_EQUIPMENT_SLOT_REGISTRY_V01.json"] = BuildEquipmentSlotRegistry();
  documents["Registries/VULDO_FIXED_ITEM_INSTANCE_REGISTRY_V01.json"] = BuildFixedItemRegistry();
  documents["Registries/VULDO_FIXED_NPC_PRESENTATION_REGISTRY_V01.json"] =
      BuildFixedNpcPresentationRegistry(sources.Frames);
  documents["Registries/VULDO_GUARD_PRESENTATION_REGISTRY_V01.json"] =
      BuildGuardPresentationRegistry(sources.Frames);
  documents["Registries/VULDO_HUMANOID_CLASS_REGISTRY_V01.json"] =
      Registry("VULDO_HUMANOID_CLASS_REGISTRY_V01", records.Classes,
               {std::string(ClassProvenance), "INF *ITEM 55..72"});
  documents["Registries/VULDO_HUMANOID_PRESENTATION_COMPONENT_REGISTRY_V01.json"] =
      BuildHumanoidComponentRegistry(sources);
  // Kept in a local because it is used twice: once as a document of its own and once as the input
  // from which the filename registry is built.
  const json::Value resolver = BuildHumanoidResolver(sources);
  documents["Registries/VULDO_HUMANOID_PRESENTATION_RESOLVER_V01.json"] = resolver;
  documents["Registries/VULDO_HUMANOID_SOURCE_FILENAME_REGISTRY_V01.json"] =
      BuildHumanoidFilenames(sources, resolver);
  documents["Registries/VULDO_INTERACTION_PROFILE_REGISTRY_V01.json"] = BuildInteractionRegistry();
  documents["Registries/VULDO_ITEM_MATERIAL_REGISTRY_V01.json"] = BuildMaterialRegistry(sources);
  documents["Registries/VULDO_ITEM_REGISTRY_V01.json"] =
      Registry("VULDO_ITEM_REGISTRY_V01", records.Items,
               {std::string(WeaponProvenance), std::string(ArmorProvenance), "START.INF"});
  documents["Registries/VULDO_ITEM_VISUAL_REGISTRY_V01.json"] = BuildItemVisualRegistry(sources.Frames);
  documents["Registries/VULDO_NPC_ROLE_REGISTRY_V01.json"] = BuildNpcRoleRegistry();
  documents["Registries/VULDO_PERSISTENCE_PROFILE_REGISTRY_V01.json"] = BuildPersistenceRegistry();
}

// Every document in its written form, and the manifest over them.
std::map<std::string, VuldoBytes> WriteWithManifest(const Documents& documents,
                                                    const PopulationSources& sources,
                                                    const std::string& map_id, const std::string& map_sha256,
                                                    std::string_view palette_sha256,
                                                    const ManifestCounts& counts) {
  std::map<std::string, VuldoBytes> written;
  for (const auto& [path, document] : documents) written[path] = Pretty(document);
  // The digests are taken over the written bytes, not over the JSON values, so they match the
  // documents as delivered. Any change of formatting in Pretty therefore changes the lineage as
  // well. Both paths must already be in the map, since at() throws for an absent key.
  const ManifestLineage lineage{
      .NormalizedMapSha256 = map_sha256,
      .PopulationSha256 = Sha256HexLower(written.at("Data/STARTING_DUNGEON_NORMALIZED_POPULATION_V01.json")),
      .FixedContentSha256 =
          Sha256HexLower(written.at("Data/STARTING_DUNGEON_NORMALIZED_FIXED_CONTENT_V01.json")),
      .PaletteSha256 = std::string(palette_sha256)};
  // The manifest goes in last, under the first contract path, because it carries digests of
  // documents that must be written before it.
  written[std::string(ContractRelativePaths.front())] =
      Pretty(BuildManifest(map_id, counts, sources.Frames, lineage));
  return written;
}

// The documents of one build by path, built in the order that their copies depend on.
std::map<std::string, VuldoBytes> BuildPopulationDocuments(const PopulationSources& sources,
                                                           std::string_view package_json,
                                                           std::span<const std::uint8_t> rand_dat,
                                                           std::string_view palette_sha256,
                                                           ManifestCounts& counts) {
  // Built first because the creature records are derived from it; it is moved into the documents
  // only after BuildRecords has read it.
  json::Value actor_templates = BuildActorTemplateRegistry(sources);
  const std::string map_id = RequireMapId(sources.Package);
  const Records records = BuildRecords(sources, actor_templates);

  json::Value population = BuildPopulationBase(sources.Package, map_id);
  json::Value fixed = BuildFixedBase(sources.Package, map_id);
  // These references reach into the two local packages, which must stay where they are until the
  // last use of the instances below.
  Instances instances = InstancesOf(population, fixed);
  Documents documents;
  AddPlacedInstances(documents, map_id, instances);
  json::Value actor_instances = BuildActorInstanceRegistry(instances.Actors);

  // Both packages name their map by the digest of the product they were built from: a measurement of the
  // copy, so it is taken here rather than pinned.
  const std::string map_sha256 = Sha256HexLower(package_json);
  // Sits between two copies on purpose: the placed instances were copied before it, and the
  // container document after it has to show the reconciled state.
  CompleteContent(population, fixed, instances, sources.Package, map_sha256);
  AddRegistries(documents, sources, records, std::move(actor_templates), std::move(actor_instances),
                rand_dat);
  // The containers as reconciled, in their own document and in the package.
  documents["Data/STARTING_DUNGEON_NORMALIZED_CONTAINER_INSTANCES_V01.json"] =
      InstanceDocument("VULDO_NORMALIZED_CONTAINER_INSTANCE_SCHEMA_V01", map_id,
                       {{"container_instances", &instances.Containers}});
  // Read through the references into both packages, so the counts have to be taken before the
  // packages are moved into the documents. After those moves the instances must not be used.
  counts = ManifestCounts{.ActorInstances = Size(instances.Actors),
                          .EntityInstances = Size(instances.Entities),
                          .ContainerInstances = Size(instances.Containers),
                          .FixedItems = Size(instances.FixedItems),
                          .ItemRecords = static_cast<std::int32_t>(records.Items.size()),
                          .AnimationRecords = static_cast<std::int32_t>(records.Animations.size())};
  documents["Data/STARTING_DUNGEON_NORMALIZED_FIXED_CONTENT_V01.json"] = std::move(fixed);
  documents["Data/STARTING_DUNGEON_NORMALIZED_POPULATION_V01.json"] = std::move(population);
  documents["Profiles/VULDO_MOVEMENT_KINEMATICS_PROFILE_V01.json"] = BuildMovementProfile();
  return WriteWithManifest(documents, sources, map_id, map_sha256, palette_sha256, counts);
}

// Uses the digest recorded when the file was added and hashes the bytes only if there is none,
// which saves hashing a file twice. Whoever fills FileSha256 directly must keep it in step with
// Files.
std::string Digest(const VuldoCompilerInputs& inputs, std::string_view name) {
  const auto found = inputs.FileSha256.find(std::string(name));
  return found != inputs.FileSha256.end() ? found->second : Sha256HexLower(inputs.File(name));
}

// The built documents of one session, kept in the content context, and the source of the active map product.
struct Cache {
  // Guards the other three members. It is held for a whole build, so requests that arrive together
  // wait for one result instead of each building their own.
  std::mutex BuildGate;
  VuldoPopulationMapProductSource MapProducts;
  // Names the session that Payloads was built from; it has meaning only while Payloads is set.
  std::string SourceIdentity;
  std::shared_ptr<const VuldoCompilerOutput> Payloads;
};

// Runs with BuildGate held by RequireCanonicalAsset, which is why it reads the source from the
// cache without a lock of its own.
VuldoPopulationMapProductV01 RequireStartingDungeonProduct(Cache& cache, std::string_view identity) {
  const VuldoPopulationMapProductSource source = cache.MapProducts;
  RequireOperation(static_cast<bool>(source), "POPULATION_MAP_PRODUCT_SOURCE_NOT_SET");
  // The source is called while BuildGate is held. It must not request a population asset or set a
  // new source on the same context, since either would lock the same mutex again on this thread.
  VuldoPopulationMapProductV01 product = source();
  // Comparing the session identity ties the product to the session being built, so a product for
  // the right map from an earlier session is refused too.
  RequireData(product.MapId == StartingDungeonMapId && product.PackageMapId == StartingDungeonMapId &&
                  product.SourceSessionIdentity == identity && !IsBlank(product.CanonicalPackageJson),
              "POPULATION_STARTING_DUNGEON_PRODUCT_INVALID");
  return product;
}

void CheckPalette(std::span<const std::uint8_t> palette, std::string_view digest,
                  const ReleaseProfile& profile) {
  RequireData(static_cast<std::int64_t>(palette.size()) == PaletteLength &&
                  MatchesDigest(profile.Compilers.PalColSha256, digest),
              "POPULATION_PALETTE_IDENTITY_MISMATCH");
}

void AddFile(VuldoCompilerInputs& inputs, VuldoSharedBytes bytes, std::string_view name) {
  // The digest comes first because the next line moves the bytes away.
  inputs.FileSha256[std::string(name)] = Sha256HexLower(*bytes);
  inputs.Files[std::string(name)] = std::move(bytes);
}

void AddFile(VuldoCompilerInputs& inputs, const VuldoFileProvider& provider, std::string_view name) {
  AddFile(inputs, provider.ReadAllBytes(name).Bytes, name);
}

// The session still valid, and its archive and palette the release's: checked before a build reads anything
// else, and again after it. Returns the palette as read.
VuldoSharedBytes VerifySourceBoundary(VuldoContentContext& context) {
  VuldoSourceRuntime& runtime = context.SourceRuntime();
  const auto session = runtime.ValidatedSourceSession();
  session->VerifyStillValid();
  const std::optional<std::string>& pinned = context.Profile().Files.GlobalQdaSha256;
  // A profile without a pinned archive digest fails like one with a different digest, so a build
  // cannot go ahead unpinned.
  RequireData(pinned.has_value() && EqualsIgnoreCase(*pinned, session->GlobalQdaSha256()),
              "POPULATION_GLOBAL_QDA_IDENTITY_MISMATCH");
  // Read anew on each call, so the call after a build tests the palette as it is then, not the
  // copy that the build used.
  VuldoSharedBytes palette = runtime.ValidatedSourceProvider().ReadAllBytes(PaletteFile).Bytes;
  CheckPalette(*palette, Sha256HexLower(*palette), context.Profile());
  return palette;
}

// Gathers the inputs, checks them against the release, builds, and checks the result. The caller
// holds BuildGate and stores the output only if this returns, so a failure at any step leaves the
// cache as it was.
VuldoCompilerOutput BuildAllPayloads(VuldoContentContext& context, Cache& cache, std::string_view identity) {
  VuldoCompilerInputs inputs;
  AddFile(inputs, VerifySourceBoundary(context), PaletteFile);
  VuldoSourceRuntime& runtime = context.SourceRuntime();
  const VuldoFileProvider& provider = runtime.ValidatedSourceProvider();
  inputs.Module = context.Slot<VuldoKvdModuleCache>().RequireNormalizedKvdModule(
      *runtime.ValidatedSourceSession(), context.Profile());
  inputs.PackageJson = RequireStartingDungeonProduct(cache, identity).CanonicalPackageJson;
  // The catalog comes from the install root, not through the source provider like the palette and
  // RandFile. The session check does not speak for it, so CheckSources compares its digest and
  // line count with the release.
  inputs.CatalogText =
      ReadFileText(VuldoRuntimeContentRootV01::ResolveOwnedPath(context.Roots().ResolveInstallRoot(),
                                                                VuldoPopulationFrameCatalogV01::RelativePath),
                   kCatalogLimit);
  AddFile(inputs, provider, RandFile);
  for (const std::string& name : HumanoidComponentFiles()) AddFile(inputs, provider, name);
  // Has to come before Build, which tests lengths and shapes but compares no digest with the
  // release profile.
  CheckSources(inputs, context.Profile());
  VuldoCompilerOutput output = Build(inputs);
  // The container count is known only once the containers are reconciled, so it cannot be checked
  // with the sources.
  CheckMeasurements(output, context.Profile());
  // If the session or archive no longer passes after the build, this stops before the return and
  // the finished output is dropped.
  VerifySourceBoundary(context);
  return output;
}

}  // namespace

// Takes the inputs alone, with no content context, cache or release profile, so it can be run
// apart from a session. The release checks are left to CheckSources before it and
// CheckMeasurements after it.
VuldoCompilerOutput Build(const VuldoCompilerInputs& inputs) {
  RequireData(inputs.Module != nullptr &&
                  static_cast<std::int64_t>(inputs.Module->size()) == VuldoKvdModule::UnpackedKvdLength,
              "POPULATION_KVD_MODULE_IDENTITY_MISMATCH");
  const VuldoBytes& palette = inputs.File(PaletteFile);
  RequireData(static_cast<std::int64_t>(palette.size()) == PaletteLength,
              "POPULATION_PALETTE_IDENTITY_MISMATCH");
  const VuldoBytes& rand_dat = inputs.File(RandFile);
  // The builders read the parsed package, but the text is passed on beside it because the map
  // digest is taken over the text as received.
  json::Value package = json::Parse(inputs.PackageJson);
  RequireData(package.IsObject(), "POPULATION_STARTING_DUNGEON_JSON_INVALID");
  const VuldoPopulationFrameTextV01 catalog = VuldoPopulationFrameCatalogV01::Parse(inputs.CatalogText);

  // Sources keeps a pointer to the inputs, so it must not outlive them; here both last until the
  // function returns.
  const PopulationSources sources{.Module = *inputs.Module,
                                  .ModuleSha256 = Sha256HexLower(*inputs.Module),
                                  .Frames = FrameCatalog(catalog.Rows),
                                  .Package = std::move(package),
                                  .Inputs = &inputs};
  const std::string palette_sha256 = Digest(inputs, PaletteFile);
  ManifestCounts counts;
  std::map<std::string, VuldoBytes> documents =
      BuildPopulationDocuments(sources, inputs.PackageJson, rand_dat, palette_sha256, counts);
  // The equal count and the lookup of each contract path work together: with distinct contract
  // paths, an extra document fails here and a missing one fails here or in the loop.
  RequireData(documents.size() == ContractRelativePaths.size(), "POPULATION_DOCUMENT_COUNT_CHANGED:{}",
              documents.size());
  VuldoCompilerOutput output;
  // The output follows the order of the contract, not the alphabetical order of the map. Each
  // document is moved out, so a path may be taken only once.
  for (const std::string_view path : ContractRelativePaths) {
    const auto found = documents.find(std::string(path));
    RequireData(found != documents.end(), "POPULATION_DOCUMENT_MISSING:{}", path);
    output.Add(fmt::format("{}{}", Prefix, path), std::move(found->second));
  }
  output.Figures.PalColSha256 = palette_sha256;
  output.Figures.RandDatSha256 = Digest(inputs, RandFile);
  output.Figures.RandSelectorSha256 = Sha256HexLower(
      std::span<const std::uint8_t>(rand_dat).first(static_cast<std::size_t>(RandSelectorLength)));
  output.Figures.FrameCatalogSha256 = Sha256HexLower(inputs.CatalogText);
  output.Figures.FrameCatalogLines = catalog.Lines;
  // Carried out as a figure so that CheckMeasurements can compare it without parsing a document.
  output.Figures.StartingDungeonContainers = counts.ContainerInstances;
  return output;
}

void CheckSources(const VuldoCompilerInputs& inputs, const ReleaseProfile& profile) {
  const ReleaseProfileCompilers& pins = profile.Compilers;
  CheckPalette(inputs.File(PaletteFile), Digest(inputs, PaletteFile), profile);
  RequireData(inputs.Module != nullptr &&
                  static_cast<std::int64_t>(inputs.Module->size()) == VuldoKvdModule::UnpackedKvdLength &&
                  MatchesDigest(profile.Executable.UnpackedSha256, Sha256HexLower(*inputs.Module)),
              "POPULATION_KVD_MODULE_IDENTITY_MISMATCH");
  RequireData(MatchesDigest(pins.FrameCatalogSha256, Sha256HexLower(inputs.CatalogText)),
              "POPULATION_FRAME_METADATA_IDENTITY_MISMATCH");
  // Empty lines are left out of the count, so a final line break adds nothing: "a\nb\n" counts as
  // 2. The line pin has to be counted the same way.
  const std::size_t lines = Split(inputs.CatalogText, '\n', SplitOptions::RemoveEmpty).size();
  RequireData(
      pins.FrameCatalogLines.has_value() && static_cast<std::size_t>(*pins.FrameCatalogLines) == lines,
      "POPULATION_FRAME_METADATA_SHAPE_CHANGED");
  const VuldoBytes& rand_dat = inputs.File(RandFile);
  // The order of the conditions matters: the length is tested before first() takes the selector
  // bytes, as first() requires that many to be there.
  RequireData(
      static_cast<std::int64_t>(rand_dat.size()) == RandLength &&
          MatchesDigest(pins.RandDatSha256, Digest(inputs, RandFile)) &&
          MatchesDigest(pins.RandSelectorSha256, Sha256HexLower(std::span<const std::uint8_t>(rand_dat).first(
                                                     static_cast<std::size_t>(RandSelectorLength)))),
      "POPULATION_RAND_IDENTITY_MISMATCH");
}

void CheckMeasurements(const VuldoCompilerOutput& output, const ReleaseProfile& profile) {
  const std::optional<std::int32_t>& pinned = profile.Compilers.StartingDungeonContainers;
  // An unset pin fails the check before any comparison is made.
  RequireData(pinned.has_value() && output.Figures.StartingDungeonContainers == pinned,
              "POPULATION_CONTAINER_COUNT_CHANGED");
}

// Waits for a build in progress. Documents already built for the current session stay in the
// cache, so the new source is first asked at the next build.
void SetMapProductSource(VuldoContentContext& context, VuldoPopulationMapProductSource source) {
  Cache& cache = context.Slot<Cache>();
  const std::lock_guard lock(cache.BuildGate);
  cache.MapProducts = std::move(source);
}

// The first request of a session builds all documents at once; later ones are served from the
// cache. The key is normalized and checked for support before the session or the cache is touched,
// so an unknown key cannot start a build.
VuldoBytes RequireCanonicalAsset(VuldoContentContext& context, std::string_view asset_key) {
  const std::string key = NormalizeKey(asset_key);
  RequireData(SupportsAsset(key), "POPULATION_ASSET_UNSUPPORTED:{}", key);
  VuldoSourceRuntime& runtime = context.SourceRuntime();
  runtime.ValidatedSourceSession()->VerifyStillValid();
  // One copy of the identity serves the cache test, the check of the map product and the stored
  // entry, so all three speak of the same session.
  const std::string identity = runtime.SourceSessionIdentity();

  Cache& cache = context.Slot<Cache>();
  const std::lock_guard lock(cache.BuildGate);
  if (cache.Payloads == nullptr || cache.SourceIdentity != identity) {
    // Built into a local first: if the build throws, Payloads and SourceIdentity still belong
    // together as the earlier pair, and the next request tries again.
    auto payloads = std::make_shared<const VuldoCompilerOutput>(BuildAllPayloads(context, cache, identity));
    cache.Payloads = std::move(payloads);
    cache.SourceIdentity = identity;
  }
  const VuldoCompiledDocument* document = nullptr;
  // The pointer leads into the cached output, which cannot be replaced while this function holds
  // the gate.
  for (const VuldoCompiledDocument& candidate : cache.Payloads->Documents)
    if (EqualsIgnoreCase(candidate.Key, key)) document = &candidate;
  RequireData(document != nullptr, "POPULATION_PAYLOAD_MISSING:{}", key);
  // Waiting for the gate or building can take long, so the session is tested once more before its
  // bytes are handed out.
  runtime.ValidatedSourceSession()->VerifyStillValid();
  // The returned value is made before the lock is released, so the caller's bytes do not depend on
  // the cache afterwards.
  return document->Bytes;
}

}  // namespace vuldo::VuldoInProcessPopulationGraphCompilerV01
