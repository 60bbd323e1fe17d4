#include "scene/loader/live_roots.h"

#include <vector>

#include "scene/actors/population_runtime.h"
#include "scene/builder/prism_generator.h"
#include "scene/presentation/map_environment.h"
#include "scene/presentation/presentation_compiler_v02.h"

namespace vuldo::VuldoLoaderLiveRootsRuntimeV01 {

VuldoLoaderLiveRootsV01 Count(const engine::Node& loader_node) {
  VuldoLoaderLiveRootsV01 counts;
  std::vector<NormalizedMapPrismGenerator*> builders;
  loader_node.GetComponentsInChildren(builders, engine::Inactive::Include);
  for (const NormalizedMapPrismGenerator* builder : builders) {
    const engine::Node* root = builder->GeneratedRoot();
    if (root != nullptr && root->ActiveInHierarchy()) ++counts.GeneratedRoots;
  }
  std::vector<VuldoPopulationCompilerRuntimeV01*> populations;
  loader_node.GetComponentsInChildren(populations, engine::Inactive::Include);
  for (const VuldoPopulationCompilerRuntimeV01* population : populations) {
    const engine::Node* root = population->GeneratedRoot.Get();
    if (root != nullptr && root->ActiveInHierarchy()) ++counts.PopulationRoots;
  }
  std::vector<VuldoMapPresentationCompilerV02*> compilers;
  loader_node.GetComponentsInChildren(compilers, engine::Inactive::Include);
  for (const VuldoMapPresentationCompilerV02* compiler : compilers) {
    const VuldoMapEnvironmentRuntimeV01* environment = compiler->EnvironmentRuntime();
    if (environment != nullptr && environment->IsEnvironmentActive) ++counts.EnvironmentProfiles;
  }
  return counts;
}

std::int32_t EstimatedRuntimeObjectCount(const NormalizedMapPrismGenerator* builder,
                                         const VuldoPopulationCompilerRuntimeV01* population) {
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
