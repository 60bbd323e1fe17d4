// The asset catalog of one map's population: the visual binding of every population source record, the
// classic actor templates, humanoid class records and humanoid component placements, the random-encounter
// registry, and the actor profiles and humanoid presentations made from them.
//
// A catalog built for a map holds its eager visuals and five resolvers that answer everything else on first
// use; every answer is kept, so a record or visual is produced once per catalog. It only grows. Bindings are
// shared: a visual handed out stays valid while `Visuals` grows. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "population/actors/actor_records.h"
#include "population/encounters/encounter_registry.h"
#include "population/plans/population_instances.h"
#include "rules/combat/actor_state.h"
#include "rules/combat/humanoid_generation.h"
#include "scene/actors/population_visuals.h"

namespace vuldo {

class VuldoPopulationAssetCatalogV01 {
 public:
  static constexpr std::string_view CatalogIdBase = "VULDO_POPULATION_ASSET_CATALOG_V01";
  static constexpr std::string_view DeathBodySource = "DEADBODY.IMG";

  using VisualResolver = std::function<VuldoPopulationVisual(std::string_view source_record_id)>;
  using ActorTemplateResolver =
      std::function<std::optional<VuldoSourceActorTemplateRecordV01>(std::string_view stable_id)>;
  using HumanoidClassResolver =
      std::function<std::optional<VuldoSourceHumanoidClassRecordV01>(std::int32_t original_class_id)>;
  using HumanoidComponentResolver =
      std::function<std::optional<VuldoSourceHumanoidComponentRecordV01>(std::string_view source_asset_id)>;
  using EncounterRegistryResolver = std::function<std::shared_ptr<const VuldoSourceEncounterRegistryV02>()>;

  // `CatalogIdBase` for a new catalog; `CatalogIdBase` + ":" + map id for a map's.
  std::string CatalogId = std::string(CatalogIdBase);
  // The loaded bindings; appended to on first use, never shortened.
  std::vector<VuldoPopulationVisual> Visuals;
  VisualResolver LazyVisualResolver;
  ActorTemplateResolver LazyActorTemplateResolver;
  HumanoidClassResolver LazyHumanoidClassResolver;
  HumanoidComponentResolver LazyHumanoidComponentResolver;
  EncounterRegistryResolver LazyEncounterRegistryResolver;
  // Bindings built with the catalog; informational.
  std::int32_t EagerVisualCount = 0;

  // All five resolvers are set.
  bool LazyPopulationProviderBound() const;

  // The binding of a population source record: the loaded binding with the longest prefix that begins the
  // (normalized) id, equal lengths by the smaller stable visual id, else the lazy resolver's. Null when none.
  VuldoPopulationVisual TryResolve(std::string_view source_record_id);
  // As `TryResolve`; "Population visual unresolved: " + id when none.
  VuldoPopulationVisual Resolve(std::string_view source_record_id);
  // Upper case; a generated citizen's direction file becomes the family's first variant (FMGEN03.CFA gives
  // FMGEN01.CFA, MLGEN04T.CFA gives MLGEN01T.CFA, FMGENW05.CFA gives FMGENW01.CFA).
  static std::string NormalizeGeneratedCitizenDirectionSource(std::string_view source_record_id);

  const VuldoSourceActorTemplateRecordV01& RequireActorTemplate(std::string_view stable_id);
  // The template of classic creature class 1..24.
  const VuldoSourceActorTemplateRecordV01& RequireCreatureActorTemplate(std::int32_t original_class_type_id);
  const VuldoSourceHumanoidClassRecordV01& RequireHumanoidClass(std::int32_t original_class_id);
  const VuldoSourceHumanoidComponentRecordV01& RequireHumanoidComponent(std::string_view source_asset_id);

  // What the enemy rules need of an actor: a creature's from its template and the classic tables, a
  // humanoid's from its generated combat profile.
  VuldoActorProfileV01 ResolveActorProfile(const VuldoActorInstance& actor,
                                           std::string_view animation_registry_id);
  // The same for a creature template alone.
  VuldoActorProfileV01 ResolveActorProfile(std::string_view actor_template_id,
                                           std::string_view animation_registry_id);
  VuldoHumanoidCombatProfileV01 ResolveHumanoidCombatProfile(const VuldoActorInstance& actor);
  VuldoHumanoidPresentationRuntimeBindingV01 ResolveHumanoidPresentationRuntimeBinding(
      const VuldoActorInstance& actor);

  // From the lazy resolver; "Encounter registry exact source route is missing." without one or its answer.
  std::shared_ptr<const VuldoSourceEncounterRegistryV02> ReadEncounterRegistry() const;

 private:
  VuldoPopulationVisual FindLoaded(std::string_view normalized_id);
  VuldoHumanoidPresentationComponentBindingV01 BindComponent(std::string_view source_asset_id);

  // Prefix search results by normalized id; forgotten whenever a binding is appended.
  std::unordered_map<std::string, VuldoPopulationVisual> found_by_id_;
  // Upper-cased keys: lookups ignore case.
  std::map<std::string, VuldoSourceActorTemplateRecordV01, std::less<>> templates_;
  std::map<std::int32_t, VuldoSourceHumanoidClassRecordV01> classes_;
  std::map<std::string, VuldoSourceHumanoidComponentRecordV01, std::less<>> components_;
};

}  // namespace vuldo
