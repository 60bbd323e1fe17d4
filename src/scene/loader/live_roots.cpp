/*
 * Tallies the live parts of the maps under a node by a recursive walk that passes one set of
 * counters down by reference, starting from zero. Generated roots count only while active in the
 * hierarchy, so hiding a parent removes them too, whereas an environment counts by its own flag.
 * The remaining functions accept null for a part that does not exist, so callers can chain them
 * without checks.
 */
#include "scene/loader/live_roots.h"

#include <algorithm>
#include <vector>

#include "scene/actors/population_runtime.h"
#include "scene/builder/prism_generator.h"
#include "scene/presentation/map_environment.h"
#include "scene/presentation/presentation_compiler_v02.h"

namespace vuldo::VuldoLoaderLiveRootsRuntimeV01 {

namespace {

// Counts on `node` and below it. What a builder generates holds no builder, population or compiler (a
// population's root lies inside its builder's), so the walk passes over a generated root instead of
// visiting every object of the map in it.
void CountBelow(const engine::Node& node, VuldoLoaderLiveRootsV01& counts) {
  // Filled from this node's own components before its children are visited, because the child loop
  // needs the complete list.
  std::vector<const engine::Node*> generated;
  for (const auto& component : node.Components()) {
    if (const auto* builder = dynamic_cast<const NormalizedMapPrismGenerator*>(component.get())) {
      const engine::Node* root = builder->GeneratedRoot();
      // With one map hidden and another shown below the loader, this yields 1, not 2.
      if (root != nullptr && root->ActiveInHierarchy()) ++counts.GeneratedRoots;
      // Recorded even when hidden, since the walk skips a root for what it contains, not for
      // whether it counted.
      if (root != nullptr) generated.push_back(root);
    } else if (const auto* population =
                   dynamic_cast<const VuldoPopulationCompilerRuntimeV01*>(component.get())) {
      const engine::Node* root = population->GeneratedRoot.Get();
      if (root != nullptr && root->ActiveInHierarchy()) ++counts.PopulationRoots;
    } else if (const auto* compiler = dynamic_cast<const VuldoMapPresentationCompilerV02*>(component.get())) {
      const VuldoMapEnvironmentRuntimeV01* environment = compiler->EnvironmentRuntime();
      if (environment != nullptr && environment->IsEnvironmentActive) ++counts.EnvironmentProfiles;
    }
  }
  // Only direct children are compared with the list, so the skip relies on a generated root
  // hanging directly under its builder's node.
  for (const engine::Node* child = node.FirstChild(); child != nullptr; child = child->NextSibling())
    if (std::ranges::find(generated, child) == generated.end()) CountBelow(*child, counts);
}

}  // namespace

VuldoLoaderLiveRootsV01 Count(const engine::Node& loader_node) {
  VuldoLoaderLiveRootsV01 counts;
  CountBelow(loader_node, counts);
  return counts;
}

std::int32_t EstimatedRuntimeObjectCount(const NormalizedMapPrismGenerator* builder,
                                         const VuldoPopulationCompilerRuntimeV01* population) {
  // Hidden roots still count here, since only their existence is tested. A builder reporting 40
  // objects gives 41; a population of 3 actors, 2 entities, 1 container, no fixed items and 4
  // citizens adds 11, making 52.
  std::int32_t count = 0;
  if (builder != nullptr && builder->GeneratedRoot() != nullptr)
    count += builder->GeneratedReport().GeneratedObjectCount + 1;
  if (population != nullptr && population->GeneratedRoot.Get() != nullptr) {
    count += population->GeneratedActorCount + population->GeneratedEntityCount +
             population->GeneratedContainerCount + population->GeneratedFixedItemCount +
             population->GeneratedCitizenCount + 1;
  }
  return count;
}

void SetActive(engine::Node* root, bool active) {
  if (root != nullptr) root->SetActive(active);
}

engine::Node* PopulationRoot(VuldoPopulationCompilerRuntimeV01* population) {
  return population != nullptr ? population->GeneratedRoot.Get() : nullptr;
}

}  // namespace vuldo::VuldoLoaderLiveRootsRuntimeV01
