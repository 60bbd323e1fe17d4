/*
 * Connects a built map to the engine-free binding checks and to the loader's activation sinks.
 * Validate reads counts and flags off the builder and the population into one facts record, adds a
 * compilation plan, and leaves the verdict to the binding validator. ReconcileTransitionRuntimes
 * matches the built markers to the package's transitions by id, then binds them in a second pass.
 * BindSinks only hands out the sinks held in the loader state, which this class refers to and does
 * not own.
 */
#include "scene/loader/runtime_bindings.h"

#include "population/plans/population_compiler.h"
#include "scene/actors/population_runtime.h"
#include "scene/builder/door_set.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"
#include "scene/builder/transition_runtime.h"
#include "scene/builder/transition_set.h"
#include "scene/builder/wilderness_gate.h"
#include "scene/loader/binding_validation.h"
#include "scene/presentation/animated_surface.h"
#include "scene/presentation/wet_traversal.h"

namespace vuldo {
namespace {

namespace Bindings = VuldoMapBindingValidatorV01;

// Looks at the direct children of the generated root only and adds one for each name with the
// level prefix; a prefixed node deeper down does not count. Without a root the result is 0.
std::int32_t BuiltLevelCount(const NormalizedMapPrismGenerator& builder) {
  std::int32_t count = 0;
  if (const engine::Node* root = builder.GeneratedRoot()) {
    for (const engine::Node* child = root->FirstChild(); child != nullptr; child = child->NextSibling())
      count += child->Name().starts_with(NormalizedMapPrismGenerator::LevelPrefix);
  }
  return count;
}

}  // namespace

std::vector<std::string> VuldoMapRuntimeBindingsV01::Validate(
    const NormalizedMapPrismGenerator& builder, const VuldoPopulationCompilerRuntimeV01& population,
    const VuldoMapPackageManifestV01& manifest, std::string_view active_level_id) const {
  // Checked first because the plan and the final call both need the package the builder kept.
  RequireOperation(builder.LoadedPackage() != nullptr,
                   "Generated map did not retain its normalized package.");
  const VuldoNormalizedMapPackage& package = *builder.LoadedPackage();

  VuldoMapBindingFactsV01 facts;
  // A missing report reads as not passed. Likewise a missing door set, transition set or root
  // below reads as 0 or false and does not throw, so the validator gets to judge the gap.
  facts.ReportPassed = builder.LastReport() && builder.LastReport()->Result == "PASS";
  facts.UnresolvedRendererCount = builder.GeneratedClassicOriginalUnresolvedRendererCount();
  facts.GeneratedLevelId = builder.GeneratedLevelId();
  facts.GeneratedLevelCount = BuiltLevelCount(builder);
  facts.GeneratedColliderCount = builder.GeneratedReport().ColliderCount;
  const NormalizedMapDoorSet* doors = DoorSetOf(builder);
  facts.DoorIdCount = doors != nullptr ? doors->DoorCount() : 0;
  facts.AnchorIdCount = builder.AnchorCount();
  const NormalizedMapTransitionSet* transitions = TransitionSetOf(builder);
  facts.TransitionIdCount =
      transitions != nullptr ? static_cast<std::int32_t>(transitions->Transitions().size()) : 0;
  if (const engine::Node* root = builder.GeneratedRoot()) {
    // Inactive nodes are included because a prepared map is built under an inactive staging node;
    // an active-only search could miss the component there.
    facts.HasAnimatedSurfaceRuntime =
        root->GetComponentInChildren<VuldoAnimatedSurfaceRuntime>(engine::Inactive::Include) != nullptr;
    facts.HasWetChasmTraversalRuntime =
        root->GetComponentInChildren<VuldoWetChasmTraversalRuntime>(engine::Inactive::Include) != nullptr;
  }
  facts.PopulationHasRoot = population.GeneratedRoot.Get() != nullptr;
  facts.PopulationResult = population.Result;
  facts.PopulationLevelId = population.GeneratedLevelId;
  facts.GeneratedActorCount = population.GeneratedActorCount;
  facts.GeneratedEntityCount = population.GeneratedEntityCount;
  facts.GeneratedContainerCount = population.GeneratedContainerCount;
  facts.GeneratedFixedItemCount = population.GeneratedFixedItemCount;
  // Without a population root the container list stays empty, although the counts above are still
  // copied. Interactions of other kinds are skipped.
  if (facts.PopulationHasRoot) {
    for (const VuldoPopulationInteractionRuntime* interaction : population.InteractionRuntimes()) {
      if (interaction->Kind != VuldoPopulationInteractionKind::Container) continue;
      facts.Containers.push_back({interaction->InventoryBackendPresent, interaction->LootAuthorityStatus,
                                  interaction->LootTableReference});
    }
  }
  // The population's last plan is reused when it carries this package's map id; otherwise a plan
  // is compiled here from the package for the active level.
  const VuldoPopulationCompilationPlanV01 plan =
      population.LastCompilationPlan().MapId == package.Identity.MapId
          ? population.LastCompilationPlan()
          : VuldoPopulationCompilerV02::Compile(package, active_level_id);
  return Bindings::Validate(package, manifest, active_level_id, facts, plan);
}

void VuldoMapRuntimeBindingsV01::ReconcileTransitionRuntimes(NormalizedMapPrismGenerator& builder,
                                                             const VuldoNormalizedMapPackage& package,
                                                             std::string_view active_level_id) const {
  std::vector<const VuldoNormalizedTransition*> level;
  for (const VuldoNormalizedTransition& transition : package.LevelTransitions())
    if (transition.LevelId == active_level_id) level.push_back(&transition);
  NormalizedMapTransitionSet* transitions = TransitionSetOf(builder);
  const std::size_t built = transitions != nullptr ? transitions->Transitions().size() : 0;
  // A missing set counts as 0 built. If the level has 2 transitions and no set exists, 0 differs
  // from 2 and this throws; if the level has none, 0 equals 0 and the return below ends the call
  // with nothing to bind.
  RequireOperation(built == level.size(), "MAP_TRANSITION_RUNTIME_CARDINALITY_MISMATCH");
  if (transitions == nullptr) return;
  // Every marker finds its transition before anything is rebound, so a package that does not fit changes
  // nothing.
  std::vector<const VuldoNormalizedTransition*> matches;
  for (const NormalizedMapTransitionRecord& record : transitions->Transitions()) {
    const VuldoNormalizedTransition* match = nullptr;
    for (const VuldoNormalizedTransition* transition : level) {
      if (transition->TransitionId != record.TransitionId) continue;
      // The inner loop does not stop at the first hit, so an id that two transitions of the level
      // share is reported and neither is picked by order.
      RequireOperation(match == nullptr, "MAP_TRANSITION_RUNTIME_BINDING_AMBIGUOUS:{}", record.TransitionId);
      match = transition;
    }
    // The marker is checked here as well, since the second pass dereferences it without a test.
    RequireOperation(match != nullptr && record.Marker.Get() != nullptr,
                     "MAP_TRANSITION_RUNTIME_BINDING_MISSING:{}", record.TransitionId);
    matches.push_back(match);
  }
  // The first pass pushed one match per record in record order, so index i names the same
  // transition in both lists.
  for (std::size_t i = 0; i < matches.size(); ++i) {
    const NormalizedMapTransitionRecord& record = transitions->Transitions()[i];
    engine::Node& marker = *record.Marker.Get();
    VuldoMapTransitionRuntimeV01* runtime = record.Runtime.Get();
    // The component is sought in the record, then on the marker, and added only when both lack
    // one, so a marker that already has one does not get a second.
    if (runtime == nullptr) runtime = marker.GetComponent<VuldoMapTransitionRuntimeV01>();
    if (runtime == nullptr) runtime = &marker.AddComponent<VuldoMapTransitionRuntimeV01>();
    runtime->Bind(*matches[i]);
    runtime->BindActivationSink(state_.TransitionActivationSink);
    // Comes last, so the set receives a component that is already bound. It may be a different one
    // from the record's, when it was found on the marker or just added.
    transitions->Rebind(i, *matches[i], *runtime);
  }
}

void VuldoMapRuntimeBindingsV01::BindSinks(NormalizedMapPrismGenerator& builder) const {
  // Transitions are reached through the set's records, and a record without a live component is
  // skipped. Gates have no such set here and are found by searching the tree, inactive nodes
  // included.
  if (const NormalizedMapTransitionSet* transitions = TransitionSetOf(builder)) {
    for (const NormalizedMapTransitionRecord& record : transitions->Transitions())
      if (VuldoMapTransitionRuntimeV01* runtime = record.Runtime.Get())
        runtime->BindActivationSink(state_.TransitionActivationSink);
  }
  if (engine::Node* root = builder.GeneratedRoot()) {
    std::vector<VuldoWildernessGateRuntimeV01*> gates;
    root->GetComponentsInChildren(gates, engine::Inactive::Include);
    for (VuldoWildernessGateRuntimeV01* gate : gates)
      gate->BindActivationSink(state_.WildernessGateActivationSink);
  }
}

}  // namespace vuldo
