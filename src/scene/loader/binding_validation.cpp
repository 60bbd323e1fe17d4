/*
 * Compares what was planned with what was built and turns each comparison into a text of phase and
 * status. Validate computes the verdicts without stopping at a failed phase; Require then looks
 * for the passing text of each required phase and raises one error that names those it did not
 * find. The population verdicts form a chain: containers and fixed items need a bound population,
 * and loot needs bound containers. The two steps agree only through the text that Result makes and
 * the order of `Phases`.
 */
#include "scene/loader/binding_validation.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/strings.h"
#include "source/maps/loot_table_identity.h"

namespace vuldo::VuldoMapBindingValidatorV01 {
namespace {

template <typename T>
std::int32_t CountOnLevel(const std::vector<T>& items, std::string_view level_id) {
  return static_cast<std::int32_t>(
      std::ranges::count_if(items, [&](const T& item) { return item.LevelId == level_id; }));
}

// The sum over seven lists must equal the number of anchor ids the builder registered: 1 player
// start, 3 monster spawns and 2 loot anchors on the level expect 6. An anchor kind left out of
// this sum would not be expected in the scene.
std::int32_t AnchorCount(const VuldoNormalizedMapPackage& package, std::string_view level_id) {
  return CountOnLevel(package.PlayerStartAnchors, level_id) +
         CountOnLevel(package.MonsterSpawnAnchors, level_id) + CountOnLevel(package.NpcAnchors, level_id) +
         CountOnLevel(package.ItemAnchors, level_id) + CountOnLevel(package.LootAnchors, level_id) +
         CountOnLevel(package.QuestAnchors, level_id) + CountOnLevel(package.TriggerAnchors, level_id);
}

// A build that recorded no level id still matches the one level of a single-level package.
bool LevelMatches(const VuldoNormalizedMapPackage& package, std::string_view built_level_id,
                  std::string_view active_level_id) {
  if (built_level_id == active_level_id) return true;
  // With two levels in the package a blank id proves nothing about which one was built, so it does
  // not match.
  return IsBlank(built_level_id) && package.Levels.size() == 1 &&
         package.Levels[0].LevelId == active_level_id;
}

// The member pointer lets one scan serve both surface runtimes. Presence of the field is enough:
// its text is not looked at.
bool FloorsOnLevelHave(const VuldoNormalizedMapPackage& package, std::string_view level_id,
                       std::optional<SharedText> VuldoNormalizedSurfaceDescriptor::*field) {
  return std::ranges::any_of(package.FloorDescriptors, [&](const VuldoNormalizedSurfaceDescriptor& floor) {
    return floor.LevelId == level_id && (floor.*field).has_value();
  });
}

// Require rebuilds this exact text to search for it, and BoundPhaseCount relies on its ending, so
// a change of format here must be made in both.
std::string Result(std::string_view phase, std::string_view status) {
  std::string text(phase);
  text += ':';
  text += status;
  return text;
}

std::string_view PassOr(bool pass, std::string_view otherwise) { return pass ? Pass : otherwise; }

bool Contains(const std::vector<std::string>& list, std::string_view value) {
  return std::ranges::find(list, value) != list.end();
}

}  // namespace

std::vector<std::string> Validate(const VuldoNormalizedMapPackage& package,
                                  const VuldoMapPackageManifestV01& manifest,
                                  std::string_view active_level_id, const VuldoMapBindingFactsV01& facts,
                                  const VuldoPopulationCompilationPlanV01& plan) {
  const bool animated_needed = FloorsOnLevelHave(package, active_level_id,
                                                 &VuldoNormalizedSurfaceDescriptor::SurfaceAnimationFamilyId);
  const bool liquid_needed =
      FloorsOnLevelHave(package, active_level_id, &VuldoNormalizedSurfaceDescriptor::LiquidFamilyId);
  // A manifest without the key fails the phase. The count covers the whole package, not just the
  // active level.
  const auto automap_levels = manifest.StructuralCounts.find(std::string(AutomapLevelsKey));
  const bool automap = automap_levels != manifest.StructuralCounts.end() &&
                       automap_levels->second == static_cast<std::int32_t>(package.AutomapTopology.size());

  // One wrong count breaks the whole chain: with 12 actors planned and 11 generated this is false,
  // and so are the container, fixed item and loot checks built on it.
  const bool population_bound = facts.PopulationHasRoot && facts.PopulationResult == Pass &&
                                LevelMatches(package, facts.PopulationLevelId, active_level_id) &&
                                facts.GeneratedActorCount == static_cast<std::int32_t>(plan.Actors.size()) &&
                                facts.GeneratedEntityCount == static_cast<std::int32_t>(plan.Entities.size());
  const bool containers_bound =
      population_bound && facts.GeneratedContainerCount == static_cast<std::int32_t>(plan.Containers.size());
  const bool fixed_items_bound =
      population_bound && facts.GeneratedFixedItemCount == static_cast<std::int32_t>(plan.FixedItems.size());

  const std::string_view expected_loot =
      VuldoLootTableIdentityV02::Require(package.Identity.LootTableReference);
  // All three must hold for a container: an inventory behind it, the exact authority status, and
  // the same loot table that the package names.
  const auto proven = [&](const VuldoMapBindingContainerFactsV01& container) {
    return container.InventoryBackendPresent && container.LootAuthorityStatus == ProvenLootAuthority &&
           container.LootTableReference == expected_loot;
  };
  // The size comparison is needed because `all_of` is true for an empty list: 3 planned containers
  // and no container facts would otherwise pass.
  const bool loot_bound = containers_bound && Contains(manifest.LootReferences, expected_loot) &&
                          plan.Containers.size() == facts.Containers.size() &&
                          std::ranges::all_of(facts.Containers, proven);

  // The entries must stay in the order of `Phases`. For the last four, a manifest that lists no
  // references passes even when nothing was bound, so a map without population is not held back;
  // the persistent state phase passes without a check.
  return {
      Result(Presentation, PassOr(facts.ReportPassed && facts.UnresolvedRendererCount == 0 &&
                                      LevelMatches(package, facts.GeneratedLevelId, active_level_id) &&
                                      facts.GeneratedLevelCount == 1,
                                  Fail)),
      Result(Collision, PassOr(facts.GeneratedColliderCount > 0, Fail)),
      Result(Doors,
             PassOr(CountOnLevel(package.DoorDescriptors, active_level_id) == facts.DoorIdCount, Fail)),
      Result(AnimatedSurfaces, PassOr(!animated_needed || facts.HasAnimatedSurfaceRuntime, Fail)),
      Result(WaterElevation, PassOr(!liquid_needed || facts.HasWetChasmTraversalRuntime, Fail)),
      Result(Fixtures, PassOr(AnchorCount(package, active_level_id) == facts.AnchorIdCount, Fail)),
      Result(
          Transitions,
          PassOr(CountOnLevel(package.LevelTransitions(), active_level_id) == facts.TransitionIdCount, Fail)),
      Result(AutomapTopology, PassOr(automap, Fail)),
      Result(PersistentState, Pass),
      Result(Population, PassOr(population_bound || manifest.PopulationReferences.empty(), Stage7FailClosed)),
      Result(Containers, PassOr(containers_bound || manifest.ContainerReferences.empty(), Stage7FailClosed)),
      Result(FixedItems, PassOr(fixed_items_bound || manifest.FixedItemReferences.empty(), Stage7FailClosed)),
      Result(Loot, PassOr(loot_bound || manifest.LootReferences.empty(), Stage8FailClosed)),
  };
}

// Collects the missing phases instead of stopping at the first. If DOORS and LOOT both fail,
// complete bindings report "DOORS,LOOT", while the base requirement reports "DOORS", as LOOT lies
// beyond its first nine. A phase absent from `results` counts as failed.
std::vector<std::string> Require(std::vector<std::string> results, bool require_complete_runtime_bindings) {
  const std::size_t required =
      static_cast<std::size_t>(RequiredPhaseCount(require_complete_runtime_bindings));
  std::string missing;
  for (std::size_t i = 0; i < required; ++i) {
    if (Contains(results, Result(Phases[i], Pass))) continue;
    if (!missing.empty()) missing += ',';
    missing += Phases[i];
  }
  RequireOperation(missing.empty(), "MAP_RUNTIME_BINDING_FAILED: {}", missing);
  return results;
}

// The count is used as a prefix length of `Phases`, so a new base phase must be placed before
// POPULATION and the constant raised with it.
std::int32_t RequiredPhaseCount(bool require_complete_runtime_bindings) {
  return require_complete_runtime_bindings ? static_cast<std::int32_t>(Phases.size())
                                           : static_cast<std::int32_t>(BaseRequiredPhaseCount);
}

// Counts optional phases too, so the number can exceed the required one: 13 passes against 9
// required.
std::int32_t BoundPhaseCount(std::span<const std::string> results) {
  return static_cast<std::int32_t>(
      std::ranges::count_if(results, [](const std::string& r) { return r.ends_with(":PASS"); }));
}

}  // namespace vuldo::VuldoMapBindingValidatorV01
