// A map built out of sight and not yet made current, and the lease that guards its staging node while it is
// being built.
//
// Preparation builds a map's scene and population under one inactive staging node below the loader, named
// "PREPARED_RUNTIME_MAP_GENERATOR__" + map id. While the build runs, a lease owns that node and destroys it
// when the build fails or is abandoned; at the end the lease hands it over to the prepared map. A prepared
// map is committed once or released; either way it is then consumed. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/memory/map_region.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "maps/model/package.h"
#include "maps/providers/manifest.h"

namespace vuldo {

class NormalizedMapPrismGenerator;
class VuldoPopulationCompilerRuntimeV01;

inline constexpr std::string_view VuldoPreparedMapStagingPrefix = "PREPARED_RUNTIME_MAP_GENERATOR__";

// Deactivates a node, so that no count of active nodes sees it from now on, and then destroys it.
void DeactivateAndDestroy(engine::Node& node);

class VuldoPreparedProductionMapPrismV01 {
 public:
  VuldoPreparedProductionMapPrismV01(std::shared_ptr<const VuldoNormalizedMapPackage> package,
                                     std::shared_ptr<const VuldoMapPackageManifestV01> manifest,
                                     std::string package_sha256, std::string level_id,
                                     engine::Handle<engine::Node> owner,
                                     engine::Handle<NormalizedMapPrismGenerator> generator,
                                     engine::Handle<VuldoPopulationCompilerRuntimeV01> population_compiler,
                                     std::vector<std::string> bindings,
                                     bool require_complete_runtime_bindings);

  const std::string& LevelId() const { return level_id_; }
  const std::shared_ptr<const VuldoNormalizedMapPackage>& Package() const { return package_; }
  const std::shared_ptr<const VuldoMapPackageManifestV01>& Manifest() const { return manifest_; }
  // The identity the build was checked against.
  const std::string& PackageSha256() const { return package_sha256_; }
  // Empty once the staging node is gone.
  const engine::Handle<NormalizedMapPrismGenerator>& Generator() const { return generator_; }
  const engine::Handle<VuldoPopulationCompilerRuntimeV01>& PopulationCompiler() const {
    return population_compiler_;
  }
  bool RequireCompleteRuntimeBindings() const { return require_complete_runtime_bindings_; }
  // The staging node: destroying it destroys the builder, the population and all they built.
  const engine::Handle<engine::Node>& Owner() const { return owner_; }
  const std::vector<std::string>& Bindings() const { return bindings_; }
  const std::string& MapId() const { return package_->Identity.MapId; }
  const std::string& LocationId() const { return manifest_->LocationId; }

  // Set once the map was committed, failed to commit or was released.
  bool Consumed = false;
  // The region of what the map's build made on the main thread; the commit adds to it, then closes it.
  MapRegion Region;

 private:
  std::shared_ptr<const VuldoNormalizedMapPackage> package_;
  std::shared_ptr<const VuldoMapPackageManifestV01> manifest_;
  std::string package_sha256_;
  std::string level_id_;
  engine::Handle<engine::Node> owner_;
  engine::Handle<NormalizedMapPrismGenerator> generator_;
  engine::Handle<VuldoPopulationCompilerRuntimeV01> population_compiler_;
  std::vector<std::string> bindings_;
  bool require_complete_runtime_bindings_ = false;
};

// Owns a staging node until it is transferred; releasing, or dropping the lease, destroys the node.
class VuldoPreparedMapStagingLeaseV01 {
 public:
  // A missing owner is an argument-null error naming "owner".
  explicit VuldoPreparedMapStagingLeaseV01(engine::Node* owner);
  VuldoPreparedMapStagingLeaseV01(const VuldoPreparedMapStagingLeaseV01&) = delete;
  VuldoPreparedMapStagingLeaseV01& operator=(const VuldoPreparedMapStagingLeaseV01&) = delete;
  ~VuldoPreparedMapStagingLeaseV01() { Release(); }

  // Forgets the node without touching it.
  void Transfer() { owner_ = nullptr; }
  // Destroys the node, once; later calls do nothing. Never throws.
  void Release() noexcept;
  bool Holds() const { return static_cast<bool>(owner_); }

 private:
  engine::Handle<engine::Node> owner_;
};

}  // namespace vuldo
