// The scene half of the binding checks: it reads the facts off a built map and its population for the
// engine-free judge (binding_validation.h), rebinds a built map's transitions to its package, and hands the
// loader's two activation sinks to every transition and gate of a built map. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "maps/model/package.h"
#include "maps/providers/manifest.h"
#include "scene/loader/loader_state.h"

namespace vuldo {

class VuldoMapRuntimeBindingsV01 {
 public:
  explicit VuldoMapRuntimeBindingsV01(const VuldoMapLoaderStateV01& state) : state_(state) {}

  // The 13 binding results of a built map for a level.
  std::vector<std::string> Validate(const NormalizedMapPrismGenerator& builder,
                                    const VuldoPopulationCompilerRuntimeV01& population,
                                    const VuldoMapPackageManifestV01& manifest,
                                    std::string_view active_level_id) const;
  // Rebinds the transition components of a built map to the package's transitions of the level.
  void ReconcileTransitionRuntimes(NormalizedMapPrismGenerator& builder,
                                   const VuldoNormalizedMapPackage& package,
                                   std::string_view active_level_id) const;
  // Binds the loader's sinks to every transition and wilderness gate of a built map.
  void BindSinks(NormalizedMapPrismGenerator& builder) const;

 private:
  const VuldoMapLoaderStateV01& state_;
};

}  // namespace vuldo
