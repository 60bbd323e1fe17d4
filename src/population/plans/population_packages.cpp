/*
 * Turns two parsed population documents into one plan, or stops at the first rule they break.
 * Compile first matches the two packages by schema, map and loot policy, then runs its rules over
 * the instances in separate passes, and copies and sorts once they have passed. The passes share
 * ForEachChecked, so a rule meets actors, entities, containers, regions and fixed items in the
 * same sequence. The read functions parse JSON text and leave these rules to Compile.
 */
#include "population/plans/population_packages.h"

#include <algorithm>
#include <set>

#include "base/error.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"
#include "rules/items/door_keys.h"

namespace vuldo {
namespace {

namespace vocabulary = VuldoPopulationVocabularyV01;

// The order here must match SourceBackedValues, because the two arrays are compared by index. The
// pointers refer into p and are valid only while p lives.
std::array<const std::string*, 8> Texts(const VuldoRandomLootPolicy& p) {
  return {&p.RandomContainerContents, &p.RandomCorpseContents, &p.RandomEnemyDrops,
          &p.RandomEquipment,         &p.RandomConditionRolls, &p.RandomMagicQualityRolls,
          &p.RandomQuantitiesGold,    &p.LootRegeneration};
}

// Paired by position with Texts: index 2, for example, is the value that RandomEnemyDrops must
// hold. Moving an entry in one array without the other makes valid policies fail.
constexpr std::array<std::string_view, 8> SourceBackedValues{"SOURCE_PROVEN_RUNTIME_ON_FIRST_INTERACTION",
                                                             "SOURCE_PROVEN_RUNTIME_ON_FIRST_INTERACTION",
                                                             "SOURCE_PROVEN_RUNTIME_ON_DEATH",
                                                             "SOURCE_PROVEN_RUNTIME_ON_MATERIALIZATION",
                                                             "SOURCE_PROVEN_ITEM_RUNTIME_V02",
                                                             "SOURCE_PROVEN_ITEM_RUNTIME_V02",
                                                             "SOURCE_PROVEN_ITEM_RUNTIME_V02",
                                                             "SOURCE_PROVEN_PERSISTED_INSTANCE_STATE"};

// Calls `check` on every instance that the compiler checks, in its order.
template <class Check>
void ForEachChecked(const VuldoNormalizedPopulationPackageV01& population,
                    const VuldoNormalizedFixedContentPackageV01& fixed_content, Check check) {
  // The five lists hold different types, so check takes the common base. Guaranteed contents are
  // not visited here.
  for (const auto& i : population.ActorInstances) check(i);
  for (const auto& i : population.EntityInstances) check(i);
  for (const auto& i : population.ContainerInstances) check(i);
  for (const auto& i : population.EncounterRegions) check(i);
  for (const auto& i : fixed_content.FixedItemInstances) check(i);
}

bool IsAllowedDisposition(std::string_view disposition) {
  const auto& allowed = VuldoPopulationCompilerV01::AllowedDispositions;
  return std::find(allowed.begin(), allowed.end(), disposition) != allowed.end();
}

// The presence of DoorKeyId picks the branch, even when its text is empty. A key must leave ItemId
// fully empty, so a key with an ItemId of one space fails; an item with neither id fails as well.
bool IsKeyOrCatalogItem(const VuldoFixedItemInstance& item) {
  if (item.DoorKeyId) return VuldoDoorKeyRuntimeV01::IsValidKeyId(*item.DoorKeyId) && item.ItemId.empty();
  return !IsBlank(item.ItemId);
}

// Ids compare as text, not as numbers: "A10" sorts before "A2".
template <class T>
void SortById(std::vector<T>& instances) {
  std::stable_sort(instances.begin(), instances.end(),
                   [](const T& a, const T& b) { return a.StableInstanceId < b.StableInstanceId; });
}

}  // namespace

// The match is exact, so a default-constructed policy, whose texts are empty, gives false.
bool VuldoRandomLootPolicy::SourceBackedRuntimeActive() const {
  const auto texts = Texts(*this);
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (*texts[i] != SourceBackedValues[i]) return false;
  return true;
}

// Excludes SourceBackedRuntimeActive: no policy satisfies both, and a mixed one satisfies neither.
bool VuldoRandomLootPolicy::AllDisabled() const {
  const auto texts = Texts(*this);
  return std::all_of(texts.begin(), texts.end(), [](const std::string* t) { return *t == "DISABLED"; });
}

namespace VuldoPopulationCompilerV01 {

bool IsSourceCellTriggerMetadata(const VuldoEntityInstance& entity) {
  return entity.EntityTemplateId == SourceCellTriggerMetadataTemplateId;
}

// The order of the checks decides which message a package with several faults produces. No part of
// the plan is built until the last check has passed.
VuldoPopulationCompilationPlanV01 Compile(const VuldoNormalizedPopulationPackageV01& population,
                                          const VuldoNormalizedFixedContentPackageV01& fixed_content) {
  RequireOperation(population.SchemaId == PopulationSchemaId, "Population schema mismatch.");
  RequireOperation(fixed_content.SchemaId == FixedContentSchemaId, "Fixed-content schema mismatch.");
  // Two blank map ids would be equal, hence the separate blank test.
  RequireOperation(!IsBlank(population.MapId) && population.MapId == fixed_content.MapId,
                   "Population map identity mismatch.");
  // The presence test must come before the dereference. A package that keeps its default policy is
  // refused, since that policy is present but has empty texts.
  RequireOperation(population.RandomLootPolicy && population.RandomLootPolicy->SourceBackedRuntimeActive() &&
                       fixed_content.RandomizedContentGeneration == DeferredContentGeneration,
                   "Source-backed randomized loot/content policy mismatch.");

  // Runs before the uniqueness pass, so two blank ids are reported as missing identity and not as
  // duplicates.
  ForEachChecked(population, fixed_content, [](const VuldoPopulationInstanceBase& i) {
    RequireOperation(!IsBlank(i.StableInstanceId) && !IsBlank(i.SourceRecordId),
                     "Population instance identity is missing.");
  });
  // One set spans the five lists, so an actor and a container cannot share an id. It holds views
  // into the packages, which outlive it.
  std::set<std::string_view> seen;
  ForEachChecked(population, fixed_content, [&](const VuldoPopulationInstanceBase& i) {
    RequireOperation(seen.insert(i.StableInstanceId).second, "Population stable IDs must be unique.");
  });
  // Fixed items are covered too, because both packages were already found to name the same map.
  ForEachChecked(population, fixed_content, [&](const VuldoPopulationInstanceBase& i) {
    RequireOperation(i.MapId == population.MapId, "Population instance belongs to another map.");
  });
  ForEachChecked(population, fixed_content, [](const VuldoPopulationInstanceBase& i) {
    RequireOperation(IsAllowedDisposition(i.Disposition), "Population instance disposition is invalid.");
  });
  for (const VuldoActorInstance& a : population.ActorInstances)
    RequireOperation(a.SpawnMode == "FIXED_SOURCE_RECORD" || a.SpawnMode == "RANDOM_ENCOUNTER_REGION",
                     "Actor spawn mode is invalid.");
  // Contents must be empty and a loot table named: a container reaches the plan with a reference
  // to its loot, not with the loot itself.
  for (const VuldoContainerInstance& c : population.ContainerInstances)
    RequireOperation(c.LootAuthorityStatus == vocabulary::LocationLootAuthority &&
                         c.InventoryBackend == vocabulary::DeterministicLootBackend &&
                         c.RuntimeContents.empty() && c.LootTableReference && !IsBlank(*c.LootTableReference),
                     "Source-backed lazy container loot binding is invalid.");
  for (const VuldoFixedItemInstance& f : fixed_content.FixedItemInstances)
    RequireOperation(f.Quantity >= 1, "Fixed-item quantity must be positive.");
  for (const VuldoFixedItemInstance& f : fixed_content.FixedItemInstances)
    RequireOperation(IsKeyOrCatalogItem(f),
                     "Fixed items must be either source door keys or catalog-backed items, never both.");
  // Must precede the filter below, which drops these entities: one with another action would
  // otherwise disappear from the plan without an error.
  for (const VuldoEntityInstance& e : population.EntityInstances)
    RequireOperation(!IsSourceCellTriggerMetadata(e) || e.RuntimeAction == "DISABLED_AUTHORITY_PENDING",
                     "Legacy source-cell trigger metadata cannot own a direct population interaction.");

  VuldoPopulationCompilationPlanV01 plan;
  plan.MapId = population.MapId;
  plan.Actors = population.ActorInstances;
  // The dropped entities have still taken part in the identity, uniqueness, map and disposition
  // checks.
  for (const VuldoEntityInstance& e : population.EntityInstances)
    if (!IsSourceCellTriggerMetadata(e)) plan.Entities.push_back(e);
  plan.Containers = population.ContainerInstances;
  plan.EncounterRegions = population.EncounterRegions;
  plan.FixedItems = fixed_content.FixedItemInstances;
  plan.GuaranteedContents = fixed_content.GuaranteedContents;
  // Ids are unique by now, so the sorted lists do not depend on the order in the documents.
  SortById(plan.Actors);
  SortById(plan.Entities);
  SortById(plan.Containers);
  SortById(plan.EncounterRegions);
  SortById(plan.FixedItems);
  // Sorted by its own id, which the uniqueness pass does not cover; entries with equal ids keep
  // their document order.
  std::stable_sort(plan.GuaranteedContents.begin(), plan.GuaranteedContents.end(),
                   [](const auto& a, const auto& b) { return a.StableContentId < b.StableContentId; });
  return plan;
}

VuldoNormalizedPopulationPackageV01 ReadPopulationPackage(std::string_view json_text) {
  return json::Read<VuldoNormalizedPopulationPackageV01>(json_text);
}

VuldoNormalizedFixedContentPackageV01 ReadFixedContentPackage(std::string_view json_text) {
  return json::Read<VuldoNormalizedFixedContentPackageV01>(json_text);
}

VuldoMovementKinematicsProfileV01 ReadKinematicsProfile(std::string_view json_text) {
  return json::Read<VuldoMovementKinematicsProfileV01>(json_text);
}

}  // namespace VuldoPopulationCompilerV01
}  // namespace vuldo
