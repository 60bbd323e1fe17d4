/*
 * Certifies one compiled map by playing each of its levels through a whole life cycle and throwing
 * at the first broken rule. Certify first checks that package, manifest, digests and loot
 * registries agree, then compiles the automap and walks the levels by index. Each level gets a
 * fresh world, into which it is loaded, seeded with door and population state, revealed on the
 * automap, looted, saved, read back, restored and unloaded. Levels share only the read-only inputs
 * and the set of stable ids in MapSoak, which grows from level to level so that a repeat across
 * levels is caught.
 */
#include "tools/world_graph/world_soak_runtime.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/state/load_planner.h"
#include "maps/state/state_runtime.h"
#include "population/plans/population_compiler.h"
#include "rules/items/loot_generator.h"
#include "rules/items/loot_zones.h"
#include "source/maps/loot_table_identity.h"
#include "world/automap/automap_compiler.h"
#include "world/automap/automap_projection.h"
#include "world/automap/automap_reveal.h"

namespace vuldo::VuldoWorldSoakRuntimeV01 {
namespace {

constexpr std::string_view Pass = "PASS";
constexpr std::string_view NeverRespawns = "NEVER_WITHIN_MAP_INSTANCE";
// CheckAutomapAtArrival accepts the player's cell only at exactly this grade.
constexpr std::uint8_t FullRevealGrade = 21;

// The label becomes part of the error code: "PACKAGE" gives "WORLD_SOAK_PACKAGE_SHA256_INVALID".
void RequireSha256(std::string_view value, std::string_view label) {
  RequireData(IsLowerHexSha256(value), "WORLD_SOAK_{}_SHA256_INVALID", label);
}

// The first 8 digest bytes, little-endian; 0 and 1 become 1.
std::uint64_t StableSeed(std::string_view text) {
  const Sha256Digest digest = Sha256(text);
  std::uint64_t seed = 0;
  // Runs from byte 7 down to byte 0, so the first digest byte ends in the lowest position: a
  // digest starting 01 02, with the next six bytes 0, gives 0x0201, or 513.
  for (int i = 7; i >= 0; --i) seed = (seed << 8) | digest[static_cast<std::size_t>(i)];
  return seed < 2 ? 1 : seed;
}

// std::unique drops only neighbouring repeats, so the sort has to come first.
std::vector<std::string> DistinctSorted(std::vector<std::string> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

std::vector<std::string> SourceRecords(const std::vector<VuldoNormalizedAnchor>& anchors) {
  std::vector<std::string> ids;
  for (const auto& anchor : anchors) ids.push_back(anchor.SourceRecordId);
  return ids;
}

// Checks that the manifest describes this very package: first the sizes of its lists, then the ids
// it refers to. Equal counts alone would let a manifest with the right sizes but other ids pass.
void RequireManifestCounts(const VuldoNormalizedMapPackage& package,
                           const VuldoMapPackageManifestV01& manifest) {
  const auto size = [](const auto& list) { return static_cast<std::int32_t>(list.size()); };
  // Monsters and NPCs are counted together under one key, so 3 monster anchors and 2 NPC anchors
  // must appear as 5.
  const std::pair<std::string_view, std::int32_t> counts[] = {
      {"levels", size(package.Levels)},
      {"cells", size(package.CellRegistry())},
      {"walls", size(package.WallDescriptors)},
      {"floors", size(package.FloorDescriptors)},
      {"ceilings", size(package.CeilingDescriptors)},
      {"doors", size(package.DoorDescriptors)},
      {"transitions", size(package.LevelTransitions())},
      {"population_anchors", size(package.MonsterSpawnAnchors) + size(package.NpcAnchors)},
      {"item_anchors", size(package.ItemAnchors)},
      {"loot_anchors", size(package.LootAnchors)},
      {"quest_anchors", size(package.QuestAnchors)},
      {"trigger_anchors", size(package.TriggerAnchors)},
      {"automap_levels", size(package.AutomapTopology)},
  };
  for (const auto& [key, count] : counts) {
    // A key absent from the manifest fails just like a wrong count, even when the package has 0 of
    // that thing. Further keys in the manifest are not looked at.
    const auto found = manifest.StructuralCounts.find(std::string(key));
    RequireData(found != manifest.StructuralCounts.end() && found->second == count,
                "WORLD_SOAK_MANIFEST_STRUCTURAL_COUNT_MISMATCH");
  }
  std::vector<std::string> population = SourceRecords(package.MonsterSpawnAnchors);
  for (std::string& id : SourceRecords(package.NpcAnchors)) population.push_back(std::move(id));
  // Compared element by element, so the manifest's own list must already be sorted and free of
  // repeats, with monster and NPC records merged into it.
  RequireData(DistinctSorted(std::move(population)) == manifest.PopulationReferences,
              "WORLD_SOAK_MANIFEST_POPULATION_REFERENCE_MISMATCH");
  RequireData(DistinctSorted(SourceRecords(package.ItemAnchors)) == manifest.FixedItemReferences,
              "WORLD_SOAK_MANIFEST_FIXED_ITEM_REFERENCE_MISMATCH");
  std::vector<std::string> transitions;
  for (const auto& t : package.LevelTransitions()) transitions.push_back(t.TransitionId);
  // Sorted but not stripped of repeats, unlike the record lists above: a transition id that occurs
  // twice in the package must also occur twice in the manifest.
  std::sort(transitions.begin(), transitions.end());
  RequireData(transitions == manifest.TransitionIds, "WORLD_SOAK_MANIFEST_TRANSITION_REFERENCE_MISMATCH");
  VuldoLootTableIdentityV02::Require(package.Identity.LootTableReference);
  // The emptiness test must stay first, since front() on an empty list is undefined. Only the
  // first loot reference is compared.
  RequireData(!manifest.LootReferences.empty() &&
                  manifest.LootReferences.front() == package.Identity.LootTableReference,
              "WORLD_SOAK_MANIFEST_LOOT_REFERENCE_MISMATCH");
}

// Unset becomes an empty text, so a snapshot tells it apart from a real 0.
std::string Optional(const std::optional<std::int32_t>& value) {
  return value.has_value() ? std::to_string(*value) : std::string();
}

// The text serves only to compare two runs, so a new item field that generation fills should be
// added here, or a difference in it would go unnoticed.
std::string ItemSnapshot(const VuldoItemInstanceV01& item) {
  return Join(
      std::vector<std::string>{item.ItemInstanceId, item.ItemDefinitionId, std::to_string(item.Quantity),
                               Optional(item.CurrentCondition), Optional(item.MaximumCondition),
                               Optional(item.CurrentCharges), Optional(item.MaximumCharges), item.QualityId,
                               item.MagicEffectId, Optional(item.GeneratedValue), item.ArtifactId},
      ";");
}

// Covers more than the items: the container's flags, the final state of the random generator and
// the number of draws are included. Two runs that make equal items with a different number of
// draws therefore still count as different.
std::string LootSnapshot(const VuldoContainerInstanceV01& container,
                         const VuldoLootGenerationResultV01& run) {
  std::vector<std::string> items;
  for (const auto& item : run.Generated) items.push_back(ItemSnapshot(item));
  return Join(std::vector<std::string>{container.StableInstanceId, container.LootGenerated ? "True" : "False",
                                       container.Looted ? "True" : "False", std::to_string(run.FinalRngState),
                                       std::to_string(run.RngConsumptionCount),
                                       Join(run.FailClosedSlots, "|"), Join(items, "|")},
              "\n");
}

// Checks identities over the whole list before any state, so an identity error is reported ahead
// of a bad quantity or condition. Within one owner each item id must be new and start with the
// owner's id and a colon.
void ValidateGeneratedItems(const std::vector<VuldoItemInstanceV01>& items,
                            const VuldoItemCatalogV01& catalog, std::string_view owner) {
  const std::string prefix = std::string(owner) + ":";
  std::set<std::string, std::less<>> ids;
  for (const auto& item : items) {
    RequireData(ids.insert(item.ItemInstanceId).second && item.ItemInstanceId.starts_with(prefix) &&
                    item.Quantity >= 1,
                "WORLD_SOAK_GENERATED_ITEM_IDENTITY_INVALID:{}", owner);
  }
  const auto within = [](const std::optional<std::int32_t>& current,
                         const std::optional<std::int32_t>& maximum) {
    // A value that is not set passes. One that is set needs a maximum: 5 of 5 passes, 6 of 5
    // fails, and 5 with no maximum fails.
    return !current.has_value() || (maximum.has_value() && *current >= 0 && *current <= *maximum);
  };
  for (const auto& item : items) {
    const VuldoItemDefinitionV01& definition = catalog.Require(item.ItemDefinitionId);
    RequireData(item.Quantity <= definition.MaximumQuantity &&
                    within(item.CurrentCondition, item.MaximumCondition) &&
                    within(item.CurrentCharges, item.MaximumCharges),
                "WORLD_SOAK_GENERATED_ITEM_STATE_INVALID:{}", item.ItemInstanceId);
  }
}

VuldoContainerInstanceV01 WorldContainer(std::string stable_id, const std::string& map_id,
                                         const std::string& level_id, VuldoContainerKindV01 kind,
                                         const std::string& source_record, const std::string& loot_table) {
  VuldoContainerInstanceV01 c;
  // Must precede the move of the id on the next line, or the seed would be taken from a moved-from
  // string. The seed depends on the id alone, so the same container gets the same seed in each
  // soak.
  c.LootSeed = StableSeed(stable_id);
  c.StableInstanceId = std::move(stable_id);
  c.MapId = map_id;
  c.WorldGenerationId = 1;
  c.MapGenerationId = 1;
  c.LevelId = level_id;
  c.Kind = kind;
  c.SourceRecord = source_record;
  c.LootTableId = loot_table;
  c.RespawnPolicy = std::string(NeverRespawns);
  return c;
}

// Records a level's state entry once; a repeat is an invalid-data error that names the id, rather than a
// bare failure of the map.
void RecordOnce(VuldoTextStateMap& states, const std::string& id, std::string_view state) {
  // try_emplace leaves an existing entry untouched and reports it through `second`, so a repeat
  // cannot overwrite the first state.
  RequireData(states.try_emplace(id, std::string(state)).second, "WORLD_SOAK_STATE_ID_REPEATED:{}", id);
}

// The inputs agree with each other before any level is loaded.
void RequireCertifiableInputs(const VuldoNormalizedMapPackage& package,
                              const VuldoMapPackageManifestV01& manifest, std::string_view package_sha256,
                              std::string_view manifest_sha256, std::string_view input_fingerprint,
                              const VuldoItemCatalogV01& item_catalog,
                              const VuldoCreatureLootProfileRegistryV01& creature_loot_profiles) {
  RequireSha256(package_sha256, "PACKAGE");
  RequireSha256(manifest_sha256, "MANIFEST");
  RequireSha256(input_fingerprint, "INPUT_FINGERPRINT");
  item_catalog.Validate();
  creature_loot_profiles.Validate();
  VuldoSourceLootAuthorityV02::Validate();
  const VuldoNormalizedMapIdentity& identity = package.Identity;
  // Compared before the counts, so a manifest of another map is reported as an identity mismatch
  // and not as a wrong count.
  RequireData(identity.MapId == manifest.MapId && identity.MapFamily == manifest.MapFamily &&
                  identity.SourceKind == manifest.SourceKind,
              "WORLD_SOAK_PACKAGE_MANIFEST_IDENTITY_MISMATCH");
  RequireManifestCounts(package, manifest);
}

// The automap, one level of it for each level of the package.
VuldoAutomapPackageV02 CompileAutomap(const VuldoNormalizedMapPackage& package) {
  VuldoAutomapPackageV02 automap = VuldoGenericAutomapTopologyV02::Compile(package);
  RequireData(automap.Levels.size() == package.Levels.size(),
              "WORLD_SOAK_AUTOMAP_LEVEL_DENOMINATOR_MISMATCH");
  return automap;
}

// The pointers refer into the package, which must outlive the list. Levels with equal indexes keep
// their package order because the sort is stable.
std::vector<const VuldoNormalizedLevel*> LevelsInOrder(const VuldoNormalizedMapPackage& package) {
  std::vector<const VuldoNormalizedLevel*> levels;
  for (const auto& level : package.Levels) levels.push_back(&level);
  std::stable_sort(levels.begin(), levels.end(),
                   [](const auto* a, const auto* b) { return a->LevelIndex < b->LevelIndex; });
  return levels;
}

// What every level's soak reads, and the stable ids seen so far in the map.
struct MapSoak {
  // Most members are references or views, so the objects behind them must outlive this struct;
  // Certify keeps them as its parameters and locals. StableIds is the one member that changes
  // during the soak.
  const VuldoNormalizedMapPackage& Package;
  const VuldoMapPackageManifestV01& Manifest;
  std::string_view PackageSha256;
  const VuldoItemCatalogV01& ItemCatalog;
  const VuldoCreatureLootProfileRegistryV01& CreatureLootProfiles;
  const VuldoWorldLootCompilerV02& Loot;
  const VuldoAutomapPackageV02& Automap;
  std::int32_t LevelCount;
  std::string StableIdPrefix;
  std::set<std::string, std::less<>> StableIds;
};

// The arrival cell: walkable, not solid, smallest Y, then X. Counts the level's cells on the way.
const VuldoNormalizedCell& FindArrivalCell(const VuldoNormalizedMapPackage& package,
                                           const std::string& level_id, std::int32_t& cell_count) {
  // The result is a reference into the package's cell registry, not a copy.
  const VuldoNormalizedCell* arrival = nullptr;
  for (const auto& cell : package.CellRegistry()) {
    if (cell.LevelId != level_id) continue;
    // Counted before the walkability test, so solid cells are included. The counter is added to
    // and not reset, so the caller must pass it in as 0.
    ++cell_count;
    // A cell that can be walked only once a door is open is good enough for arrival.
    if (cell.Solid || !(cell.WalkableWithoutDoors || cell.WalkableWhenDoorOpen)) continue;
    // Of cells at (5,2), (3,2) and (0,4) the one at (3,2) wins: Y decides first, and X only breaks
    // a tie.
    if (arrival == nullptr || cell.Y < arrival->Y || (cell.Y == arrival->Y && cell.X < arrival->X))
      arrival = &cell;
  }
  RequireData(arrival != nullptr, "WORLD_SOAK_LEVEL_HAS_NO_TRAVERSABLE_CELL:{}", level_id);
  return *arrival;
}

VuldoProductionMapLoadRequestV01 ArrivalRequest(const MapSoak& soak, const VuldoNormalizedLevel& level,
                                                const VuldoNormalizedCell& arrival,
                                                VuldoMapPositionV01 point) {
  VuldoProductionMapLoadRequestV01 request;
  request.MapId = soak.Package.Identity.MapId;
  request.LocationId = soak.Manifest.LocationId;
  request.LevelId = level.LevelId;
  request.ArrivalAnchorId = arrival.CellId;
  request.PackageSha256 = std::string(soak.PackageSha256);
  request.GameSessionGenerationId = 1;
  request.WorldGenerationId = 1;
  // Starts at 1 for level index 0. RestoreAndUnload builds on this numbering to get a different
  // generation for its second load.
  request.MapGenerationId = level.LevelIndex + 1;
  request.PlacePlayerAtArrival = true;
  request.ExplicitArrivalPoint = point;
  return request;
}

// Planning and committing are separate steps; the plan made against this world is committed to the
// same world. The caller must keep the world alive while it uses the returned reference.
VuldoPersistentMapStateV01& LoadLevel(const MapSoak& soak, const VuldoProductionMapLoadRequestV01& request,
                                      VuldoWorldRuntimeStateV01& world) {
  const auto plan = VuldoProductionMapLoaderRuntimeV01::Prepare(soak.Package, soak.Manifest, request, world);
  return VuldoProductionMapStateRuntimeV01::Commit(plan, world);
}

// The level's population, all of this map and each stable id once in the map.
VuldoPopulationCompilationPlanV01 CompileOwnedPopulation(MapSoak& soak, const std::string& level_id) {
  VuldoPopulationCompilationPlanV01 population = VuldoPopulationCompilerV02::Compile(soak.Package, level_id);
  // Pointers to the common base let one loop check all four kinds. They point into the
  // population's own lists, so those must not grow while the pointers are in use.
  std::vector<const VuldoPopulationInstanceBase*> instances;
  for (const auto& i : population.Actors) instances.push_back(&i);
  for (const auto& i : population.Entities) instances.push_back(&i);
  for (const auto& i : population.Containers) instances.push_back(&i);
  for (const auto& i : population.FixedItems) instances.push_back(&i);
  // A separate pass before the ids are recorded: a level with a foreign instance fails before it
  // adds anything to the shared set.
  for (const auto* i : instances) {
    RequireData(
        i->MapId == soak.Package.Identity.MapId && i->StableInstanceId.starts_with(soak.StableIdPrefix),
        "WORLD_SOAK_POPULATION_OWNER_MISMATCH:{}", level_id);
  }
  for (const auto* i : instances) {
    // The set is shared by all levels of the map, so this also catches an id that was already used
    // on an earlier level.
    RequireData(soak.StableIds.insert(i->StableInstanceId).second,
                "WORLD_SOAK_POPULATION_STABLE_ID_DUPLICATE:{}", i->StableInstanceId);
  }
  return population;
}

void CountPopulation(const VuldoPopulationCompilationPlanV01& population, VuldoWorldSoakLevelResultV01& r) {
  r.ActorCount = static_cast<std::int32_t>(population.Actors.size());
  r.EntityCount = static_cast<std::int32_t>(population.Entities.size());
  r.ContainerCount = static_cast<std::int32_t>(population.Containers.size());
  r.FixedItemCount = static_cast<std::int32_t>(population.FixedItems.size());
}

// Doors as they start, the population ready and every transition registered.
void SeedLevelState(const VuldoNormalizedMapPackage& package, const std::string& level_id,
                    const VuldoPopulationCompilationPlanV01& population, VuldoPersistentMapStateV01& state) {
  for (const auto& door : package.DoorDescriptors) {
    if (door.LevelId != level_id) continue;
    // "open" in any letter case starts the door open; each other text, an empty one included,
    // starts it closed.
    RequireData(
        state.DoorOpenById.try_emplace(door.DoorId, EqualsIgnoreCase(door.InitialState, "OPEN")).second,
        "WORLD_SOAK_STATE_ID_REPEATED:{}", door.DoorId);
  }
  for (const auto& a : population.Actors)
    RecordOnce(state.ActorStateById, a.StableInstanceId, "SOURCE_SPAWN_READY");
  for (const auto& c : population.Containers)
    RecordOnce(state.ContainerStateById, c.StableInstanceId, "UNOPENED");
  for (const auto& f : population.FixedItems)
    RecordOnce(state.ItemStateById, f.StableInstanceId, "AVAILABLE");
  for (const auto& t : package.LevelTransitions()) {
    if (t.LevelId == level_id) RecordOnce(state.TransitionStateById, t.TransitionId, "REGISTERED");
  }
  // Raised once for the whole seeding, not once for each entry.
  ++state.MutationSequence;
}

// The automap at the arrival point reveals that cell and shows the player there.
void CheckAutomapAtArrival(const MapSoak& soak, const std::string& level_id,
                           const VuldoNormalizedCell& arrival, VuldoMapPositionV01 point,
                           VuldoPersistentMapStateV01& state, VuldoWorldSoakLevelResultV01& r) {
  namespace Automap = VuldoGenericAutomapTopologyV02;
  // The reveal comes before the projection because it writes to the state that the projection then
  // reads. The position is given as a point, so getting the arrival cell's id back also proves
  // that the point lies in that cell.
  RequireData(Automap::RevealCurrentCell(soak.Package, level_id, state, point.X, point.Y) == arrival.CellId,
              "WORLD_SOAK_AUTOMAP_REVEAL_IDENTITY_MISMATCH");
  const VuldoAutomapProjectionV02 projection =
      Automap::Project(soak.Package, soak.Automap, level_id, state, point.X, point.Y, 0, nullptr, 0, 0, 1);
  // The marker and the grade must meet in the same cell; a player cell shown at a lower grade is
  // not counted.
  const auto player_cells = std::ranges::count_if(projection.VisibleCells, [](const auto& cell) {
    return cell.IsPlayerCell && cell.RevealGrade == FullRevealGrade;
  });
  // Needs at least 2 revealed cells, so revealing the arrival cell alone is not enough, and
  // exactly one player cell.
  RequireData(projection.RevealedCellCount >= 2 && player_cells == 1,
              "WORLD_SOAK_AUTOMAP_PROJECTION_INVALID:{}", level_id);
  r.RevealedCellCount = projection.RevealedCellCount;
  r.VisibleAutomapCellCount = static_cast<std::int32_t>(projection.VisibleCells.size());
}

// Container loot, twice each.
void CertifyContainerLoot(const MapSoak& soak, const std::string& level_id,
                          const VuldoPopulationCompilationPlanV01& population,
                          VuldoWorldSoakLevelResultV01& r) {
  for (const auto& c : population.Containers) {
    // An unset reference and a blank one are treated alike: both fail the next check, under the
    // container's id.
    const std::string table = c.LootTableReference.value_or(std::string());
    RequireData(!Trim(table).empty(), "WORLD_SOAK_CONTAINER_LOOT_REFERENCE_MISSING:{}", c.StableInstanceId);
    VuldoSourceLootAuthorityV02::RequireZone(table);
    // Matches "CORPSE" anywhere in the family id, in capitals only; each other family is treated
    // as a fixed container.
    const VuldoContainerKindV01 kind = c.ContainerFamilyId.find("CORPSE") != std::string::npos
                                           ? VuldoContainerKindV01::Corpse
                                           : VuldoContainerKindV01::FixedContainer;
    auto first = WorldContainer(c.StableInstanceId, c.MapId, level_id, kind, c.SourceRecordId, table);
    // Copied before either run, so that both start from the same seed and the same flags. Copying
    // after the first run would carry its changes into the second.
    auto second = first;
    const auto one = soak.Loot.GenerateContainer(first, 1, 1);
    const auto two = soak.Loot.GenerateContainer(second, 1, 1);
    // The container is part of the comparison along with the result, so both runs must also leave
    // it with the same flags.
    RequireData(LootSnapshot(first, one) == LootSnapshot(second, two),
                "WORLD_SOAK_CONTAINER_LOOT_NONDETERMINISTIC:{}", c.StableInstanceId);
    ValidateGeneratedItems(one.Generated, soak.ItemCatalog, c.StableInstanceId);
    r.GeneratedLootItemCount += static_cast<std::int32_t>(one.Generated.size());
  }
}

// Creature corpses, twice each; humanoids carry their equipment's identity.
void CertifyActorLoot(const MapSoak& soak, const std::string& level_id,
                      const VuldoPopulationCompilationPlanV01& population, VuldoWorldSoakLevelResultV01& r) {
  // Only creatures and humanoid classes are checked; an actor of another kind passes through
  // without a loot test.
  for (const auto& a : population.Actors) {
    if (a.ActorKind == "CREATURE") {
      const VuldoCreatureLootProfileV01* profile =
          soak.CreatureLootProfiles.FindByTemplateId(a.ActorTemplateId);
      RequireData(profile != nullptr, "WORLD_SOAK_CREATURE_LOOT_PROFILE_MISSING:{}", a.ActorTemplateId);
      // Skipped ahead of the loot table check, so a creature off the standard path may have no
      // table.
      if (!profile->StandardPathApplicable) {
        ++r.SourceAuthorizedNonstandardCreatureCount;
        continue;
      }
      RequireData(a.LootTableReference.has_value() && !Trim(*a.LootTableReference).empty(),
                  "WORLD_SOAK_CREATURE_LOOT_REFERENCE_MISSING:{}", a.StableInstanceId);
      // The suffix gives the corpse an id of its own, and with it a seed that differs from one
      // taken from the actor's id.
      auto first =
          WorldContainer(a.StableInstanceId + ":corpse", a.MapId, level_id,
                         VuldoContainerKindV01::EnemyCorpse, a.SourceRecordId, *a.LootTableReference);
      auto second = first;
      const auto one = soak.Loot.GenerateCreature(first, *profile);
      const auto two = soak.Loot.GenerateCreature(second, *profile);
      RequireData(LootSnapshot(first, one) == LootSnapshot(second, two),
                  "WORLD_SOAK_CREATURE_LOOT_NONDETERMINISTIC:{}", a.StableInstanceId);
      // The owner is the actor, not the corpse. Item ids that begin with the corpse's id pass as
      // well, since "<actor>:corpse" itself starts with "<actor>:".
      ValidateGeneratedItems(one.Generated, soak.ItemCatalog, a.StableInstanceId);
      ++r.CreatureLootFixtureCount;
      r.GeneratedLootItemCount += static_cast<std::int32_t>(one.Generated.size());
    } else if (a.ActorKind == "HUMANOID_CLASS") {
      // True for an empty equipment list, so a humanoid without fixed items needs only a non-empty
      // authority status.
      const bool items_named = std::ranges::none_of(
          a.FixedEquipmentItems, [](const auto& item) { return Trim(item.ItemFamily).empty(); });
      RequireData(!a.GeneratedEquipmentAuthorityStatus.empty() && items_named,
                  "WORLD_SOAK_HUMANOID_LOOT_IDENTITY_INVALID:{}", a.StableInstanceId);
    }
  }
}

// Save, read back and write again; the world read back.
VuldoWorldRuntimeStateV01 RoundtripSave(const VuldoWorldRuntimeStateV01& world, const std::string& level_id,
                                        VuldoWorldSoakLevelResultV01& r) {
  // Saved while the level is still loaded and after seeding, reveal and loot, so the digest covers
  // the state those steps left in the world.
  const std::string saved = SerializeWorldStateForCertification(world);
  r.StateSha256 = Sha256HexLower(saved);
  VuldoWorldRuntimeStateV01 restored = DeserializeWorldStateForCertification(saved);
  // Compares the texts byte for byte, so a value that reading changes or a different order of
  // entries would show up here.
  RequireData(SerializeWorldStateForCertification(restored) == saved,
              "WORLD_SOAK_WORLD_STATE_NONDETERMINISTIC:{}", level_id);
  return restored;
}

// Restore the map from the save, then unload it.
void RestoreAndUnload(const MapSoak& soak, const VuldoNormalizedLevel& level,
                      const VuldoProductionMapLoadRequestV01& request, VuldoMapPositionV01 point,
                      VuldoWorldRuntimeStateV01& restored) {
  // The save was taken from a loaded world, so the copy read back is first marked unloaded and the
  // restore starts from an unloaded map.
  VuldoProductionMapStateRuntimeV01::MarkUnloaded(restored);
  VuldoProductionMapLoadRequestV01 again = request;
  // Lies above the generations of the first loads when the indexes run from 0: with 3 levels those
  // are 1 to 3, and the restores are 5 to 7.
  again.MapGenerationId = level.LevelIndex + soak.LevelCount + 2;
  again.RestoreExistingState = true;
  // Placement is off, so the position has to come from the saved state. With it on, the player
  // would be put at the arrival point again and the comparison below would prove nothing about the
  // save.
  again.PlacePlayerAtArrival = false;
  const auto restore_plan =
      VuldoProductionMapLoaderRuntimeV01::Prepare(soak.Package, soak.Manifest, again, restored);
  const VuldoPersistentMapStateV01& back = VuldoProductionMapStateRuntimeV01::Commit(restore_plan, restored);
  RequireData(back.LastLevelId == level.LevelId && back.PlayerPosition == point,
              "WORLD_SOAK_RESTORE_STATE_MISMATCH:{}", level.LevelId);
  VuldoProductionMapStateRuntimeV01::MarkUnloaded(restored);
  // Looks at all maps in the world, not only the one just restored, so no entry may still be
  // marked as loaded.
  const bool residue =
      std::ranges::any_of(restored.Maps, [](const auto& entry) { return entry.second.IsLoaded; });
  RequireData(restored.Lifecycle == VuldoProductionMapLifecycleV01::Unloaded && !residue,
              "WORLD_SOAK_UNLOAD_RESIDUE:{}", level.LevelId);
}

// One level from arrival to unload: loaded fresh, seeded, looted twice, saved and restored.
VuldoWorldSoakLevelResultV01 CertifyLevel(MapSoak& soak, const VuldoNormalizedLevel& level) {
  const std::string& level_id = level.LevelId;
  VuldoWorldSoakLevelResultV01 r;
  const VuldoNormalizedCell& arrival = FindArrivalCell(soak.Package, level_id, r.CellCount);
  // The centre of the cell, at 128 units to a cell: cell (3,2) gives the point (448,320).
  const VuldoMapPositionV01 point{arrival.X * 128 + 64, arrival.Y * 128 + 64};
  const VuldoProductionMapLoadRequestV01 request = ArrivalRequest(soak, level, arrival, point);
  // A new world for each level, so no state of one level can hide a fault in the next.
  VuldoWorldRuntimeStateV01 world;
  // Refers to the state inside the world, so what the seeding and the reveal write through it is
  // part of the later save.
  VuldoPersistentMapStateV01& state = LoadLevel(soak, request, world);
  const VuldoPopulationCompilationPlanV01 population = CompileOwnedPopulation(soak, level_id);
  CountPopulation(population, r);
  SeedLevelState(soak.Package, level_id, population, state);
  CheckAutomapAtArrival(soak, level_id, arrival, point, state, r);
  CertifyContainerLoot(soak, level_id, population, r);
  CertifyActorLoot(soak, level_id, population, r);
  VuldoWorldRuntimeStateV01 restored = RoundtripSave(world, level_id, r);
  // Works on the world read back from the save, not on the original, so the restore depends on
  // what the text carried.
  RestoreAndUnload(soak, level, request, point, restored);
  r.Result = std::string(Pass);
  r.LevelId = level_id;
  r.LevelIndex = level.LevelIndex;
  r.ArrivalCellId = arrival.CellId;
  r.SaveRoundtripCount = 1;
  r.RestoreRoundtripCount = 1;
  return r;
}

// Adds up only what has to be summed over levels; cells, doors and transitions are later taken
// from the package as a whole. The level result is moved into the list last, after its counts have
// been read.
void AddLevelResult(VuldoWorldSoakMapResultV01& result, VuldoWorldSoakLevelResultV01 r) {
  result.ActorCount += r.ActorCount;
  result.EntityCount += r.EntityCount;
  result.ContainerCount += r.ContainerCount;
  result.FixedItemCount += r.FixedItemCount;
  result.GeneratedLootItemCount += r.GeneratedLootItemCount;
  result.CreatureLootFixtureCount += r.CreatureLootFixtureCount;
  result.SourceAuthorizedNonstandardCreatureCount += r.SourceAuthorizedNonstandardCreatureCount;
  result.Levels.push_back(std::move(r));
}

// The map's identity and totals, once every level passed.
void DescribeCertifiedMap(VuldoWorldSoakMapResultV01& result, const MapSoak& soak,
                          std::string_view manifest_sha256, std::string_view input_fingerprint) {
  const VuldoNormalizedMapIdentity& identity = soak.Package.Identity;
  result.Schema = std::string(ResultSchema);
  result.Result = std::string(Pass);
  result.RuntimeId = std::string(RuntimeId);
  result.InputFingerprint = std::string(input_fingerprint);
  result.MapId = identity.MapId;
  result.LocationId = soak.Manifest.LocationId;
  result.MapFamily = identity.MapFamily;
  result.SourceKind = identity.SourceKind;
  result.PackageSha256 = std::string(soak.PackageSha256);
  result.ManifestSha256 = std::string(manifest_sha256);
  result.LevelCount = soak.LevelCount;
  result.CellCount = static_cast<std::int32_t>(soak.Package.CellRegistry().size());
  result.DoorCount = static_cast<std::int32_t>(soak.Package.DoorDescriptors.size());
  result.TransitionCount = static_cast<std::int32_t>(soak.Package.LevelTransitions().size());
  result.PopulationInstanceCount =
      result.ActorCount + result.EntityCount + result.ContainerCount + result.FixedItemCount;
  result.AutomapLevelCount = static_cast<std::int32_t>(soak.Automap.Levels.size());
  // Plain true is enough for both flags: a differing loot run or save would already have thrown.
  // The duplicate, foreign and residue counts stay at their default 0 for the same reason.
  result.LootDeterministic = true;
  result.SaveDeterministic = true;
}

}  // namespace

// Validates before writing, so an invalid world raises an error and yields no text to be hashed or
// read back.
std::string SerializeWorldStateForCertification(const VuldoWorldRuntimeStateV01& world) {
  world.Validate();
  return json::Write(world, StateJsonOptions);
}

VuldoWorldRuntimeStateV01 DeserializeWorldStateForCertification(std::string_view json) {
  // Blank input is an argument error of the caller, whereas the literal null below is well-formed
  // JSON without a world and is reported as bad data.
  if (Trim(json).empty()) Throw(ErrorKind::Argument, "World-state JSON is required.", "json");
  RequireData(Trim(json) != "null", "WORLD_SOAK_WORLD_STATE_DESERIALIZED_NULL");
  VuldoWorldRuntimeStateV01 world = json::Read<VuldoWorldRuntimeStateV01>(json, StateReadOptions);
  // Text that parses can still describe an inconsistent world, so the result is checked before it
  // is returned.
  world.Validate();
  return world;
}

// The entry point for one map. It either returns a complete passing result or throws; levels that
// passed before a failure are not reported.
VuldoWorldSoakMapResultV01 Certify(const VuldoNormalizedMapPackage& package,
                                   const VuldoMapPackageManifestV01& manifest,
                                   std::string_view package_sha256, std::string_view manifest_sha256,
                                   std::string_view input_fingerprint,
                                   const VuldoItemCatalogV01& item_catalog,
                                   const VuldoCreatureLootProfileRegistryV01& creature_loot_profiles) {
  RequireCertifiableInputs(package, manifest, package_sha256, manifest_sha256, input_fingerprint,
                           item_catalog, creature_loot_profiles);
  const VuldoAutomapPackageV02 automap = CompileAutomap(package);
  const std::vector<const VuldoNormalizedLevel*> levels = LevelsInOrder(package);
  // The loot compiler and the automap are locals declared before the soak state because it refers
  // to both; they are built once and serve all levels.
  const VuldoWorldLootCompilerV02 loot(item_catalog);
  // The colon in the prefix keeps a map id from matching a longer one: "m1:" does not fit an id
  // that starts with "m10:".
  MapSoak soak{package,
               manifest,
               package_sha256,
               item_catalog,
               creature_loot_profiles,
               loot,
               automap,
               static_cast<std::int32_t>(levels.size()),
               package.Identity.MapId + ":",
               {}};

  VuldoWorldSoakMapResultV01 result;
  for (const VuldoNormalizedLevel* level : levels) {
    VuldoWorldSoakLevelResultV01 r = CertifyLevel(soak, *level);
    // Counts completed levels: CertifyLevel returns only after both the save and the restore
    // passed, so the two totals are always equal.
    ++result.SaveRoundtripCount;
    result.RestoreRoundtripCount = result.SaveRoundtripCount;
    AddLevelResult(result, std::move(r));
  }
  DescribeCertifiedMap(result, soak, manifest_sha256, input_fingerprint);
  return result;
}

}  // namespace vuldo::VuldoWorldSoakRuntimeV01
