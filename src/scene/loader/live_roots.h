// What the map loader counts under its node to prove that exactly one map is live: the scene builders whose
// generated root is active, the populations likewise, and the V02 presentation compilers whose environment
// is active; and its estimate of the scene objects of a map. Inactive nodes are searched too, since a
// deactivated map still holds its builder. Main thread only.
#pragma once

#include <cstdint>

#include "engine/scene/node.h"

namespace vuldo {

class NormalizedMapPrismGenerator;
class VuldoPopulationCompilerRuntimeV01;

struct VuldoLoaderLiveRootsV01 {
  std::int32_t GeneratedRoots = 0;
  std::int32_t PopulationRoots = 0;
  std::int32_t EnvironmentProfiles = 0;

  bool operator==(const VuldoLoaderLiveRootsV01&) const = default;
};

namespace VuldoLoaderLiveRootsRuntimeV01 {

VuldoLoaderLiveRootsV01 Count(const engine::Node& loader_node);

// The builder's objects and its root, plus the population's objects and its root; a part without a
// generated root counts 0.
std::int32_t EstimatedRuntimeObjectCount(const NormalizedMapPrismGenerator* builder,
                                         const VuldoPopulationCompilerRuntimeV01* population);

// Shows or hides a map's root; no root, nothing to do.
void SetActive(engine::Node* root, bool active);
// The population's generated root, or none.
engine::Node* PopulationRoot(VuldoPopulationCompilerRuntimeV01* population);

}  // namespace VuldoLoaderLiveRootsRuntimeV01
}  // namespace vuldo
