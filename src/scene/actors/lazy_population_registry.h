// The record lookups of a map's population asset catalog, answered one record at a time from the player's
// classic data: actor templates of creatures and humanoid classes, humanoid class records, humanoid
// component placements, and the random-encounter registry made from RAND.DAT.
//
// One registry serves one source session and one catalog; the catalog's resolvers call it. What it has
// answered is kept; a failed request keeps nothing, so the next one tries again. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "population/actors/actor_records.h"
#include "population/actors/record_provider.h"
#include "population/encounters/encounter_registry.h"
#include "population/encounters/rand_encounter_table.h"
#include "scene/actors/population_asset_catalog.h"

namespace vuldo {

class IVuldoSourceSession;

// What a humanoid component file must look like: the record the classic tables give for it, with the
// placement offsets that its header must hold.
struct VuldoLazyPopulationComponentDescriptorV01 {
  std::string StableId;
  std::string SourceAssetId;
  std::string ComponentGroup;
  std::int32_t ExpectedSourceXOffset = 0;
  std::int32_t ExpectedSourceYOffset = 0;

  bool operator==(const VuldoLazyPopulationComponentDescriptorV01&) const = default;
};

// The provider's answers as the registry takes them; holds nothing. Ids given here are already normalized.
namespace VuldoLazyPopulationRuntimeIndexV01 {

VuldoSourceActorTemplateRecordV01 RequireActorTemplate(
    const VuldoDirectSourcePopulationRecordProviderV01& provider, std::string_view stable_id);
std::optional<std::string> FindActorTemplateIdForSource(
    const VuldoDirectSourcePopulationRecordProviderV01& provider, std::string_view source_asset_id);
// Invalid operation "LAZY_ACTOR_TEMPLATE_SOURCE_ROUTE_MISSING:" + id when no creature has that file.
std::string RequireActorTemplateIdForSource(const VuldoDirectSourcePopulationRecordProviderV01& provider,
                                            std::string_view source_asset_id);
VuldoSourceHumanoidClassRecordV01 RequireHumanoidClass(
    const VuldoDirectSourcePopulationRecordProviderV01& provider, std::int32_t class_id);
// None for a file of no component group.
std::optional<VuldoLazyPopulationComponentDescriptorV01> FindComponent(
    const VuldoDirectSourcePopulationRecordProviderV01& provider, std::string_view source_asset_id);

}  // namespace VuldoLazyPopulationRuntimeIndexV01

class VuldoLazyPopulationRegistryFacadeV01 {
 public:
  static constexpr std::string_view RandDatAssetId = "RAND.DAT";

  // `product_source_session_identity` is the identity of the map product's source session, which must be
  // `session`'s ("LAZY_POPULATION_SOURCE_SESSION_IDENTITY_MISMATCH"); without a session or provider:
  // "LAZY_POPULATION_DIRECT_SOURCE_REQUIRED". `rand_dat` holds the supported RAND.DAT's digests.
  VuldoLazyPopulationRegistryFacadeV01(
      std::string_view product_source_session_identity, std::shared_ptr<const IVuldoSourceSession> session,
      std::shared_ptr<const VuldoDirectSourcePopulationRecordProviderV01> provider,
      VuldoRandEncounterExpectedDigestsV01 rand_dat);

  // The file a source reference names: cut at "#", trimmed, its file name upper-cased, made only of
  // "-", ".", digits, "@", capital letters and "_". Invalid data "LAZY_POPULATION_SOURCE_ASSET_REQUIRED"
  // for a blank reference, "LAZY_POPULATION_SOURCE_ASSET_INVALID:" + reference otherwise.
  static std::string SourceAssetId(std::string_view source_reference);

  const VuldoSourceActorTemplateRecordV01& RequireActorTemplate(std::string_view stable_id);
  // None for a blank id or one that the classic tables do not hold.
  std::optional<VuldoSourceActorTemplateRecordV01> TryRequireActorTemplate(std::string_view stable_id);
  // The template of the creature whose flat file the reference names.
  std::optional<VuldoSourceActorTemplateRecordV01> TryRequireActorTemplateForSource(
      std::string_view source_reference);
  const VuldoSourceActorTemplateRecordV01& RequireActorTemplateForSource(std::string_view source_reference);
  // None outside class 0..17.
  std::optional<VuldoSourceHumanoidClassRecordV01> TryRequireHumanoidClass(std::int32_t class_id);
  // None for a file of no humanoid component group. The file's header, read through this registry's
  // session, must hold the offsets that the classic tables give: invalid data
  // "LAZY_HUMANOID_COMPONENT_HEADER_TRUNCATED:" + id under 10 bytes,
  // "LAZY_HUMANOID_COMPONENT_PLACEMENT_MISMATCH:" + id for other offsets.
  std::optional<VuldoSourceHumanoidComponentRecordV01> TryRequireHumanoidComponent(
      std::string_view source_asset_id);
  // Built on the first request from RAND.DAT and checked; kept after.
  std::shared_ptr<const VuldoSourceEncounterRegistryV02> RequireEncounterRegistry();

  // One RAND.DAT row as a registry definition; invalid data "LAZY_ENCOUNTER_SELECTOR_OUT_OF_RANGE:" + row
  // for an entity outside 1..41.
  static VuldoSourceEncounterDefinitionV02 BuildEncounterDefinition(const VuldoRandEncounterRowV01& row);
  // The provider's template as the catalog keeps it.
  VuldoSourceActorTemplateRecordV01 ConvertActorTemplate(
      const VuldoSourceActorTemplateRecordV01& record) const;

 private:
  std::shared_ptr<const IVuldoSourceSession> session_;
  std::shared_ptr<const VuldoDirectSourcePopulationRecordProviderV01> provider_;
  VuldoRandEncounterExpectedDigestsV01 rand_dat_;
  std::map<std::string, VuldoSourceActorTemplateRecordV01, std::less<>> templates_;  // upper-cased ids
  std::map<std::int32_t, VuldoSourceHumanoidClassRecordV01> classes_;
  std::map<std::string, VuldoSourceHumanoidComponentRecordV01, std::less<>> components_;
  std::shared_ptr<const VuldoSourceEncounterRegistryV02> encounters_;
};

// Makes the registry answer the catalog's template, class, component and encounter lookups; the catalog
// shares ownership of it.
void BindLazyPopulationRegistry(VuldoPopulationAssetCatalogV01& catalog,
                                std::shared_ptr<VuldoLazyPopulationRegistryFacadeV01> registry);

}  // namespace vuldo
