/*
 * Takes over the parts of a finished map build and tears a staging node down while a lease still
 * holds it. The constructor only stores what it is handed and refuses a missing package or
 * manifest.
 */
#include "scene/loader/prepared_map.h"

#include <utility>

#include "base/error.h"
#include "engine/scene/scene.h"

namespace vuldo {

void DeactivateAndDestroy(engine::Node& node) {
  node.SetActive(false);
  node.GetScene().Destroy(node);
}

VuldoPreparedProductionMapPrismV01::VuldoPreparedProductionMapPrismV01(
    std::shared_ptr<const VuldoNormalizedMapPackage> package,
    std::shared_ptr<const VuldoMapPackageManifestV01> manifest, std::string package_sha256,
    std::string level_id, engine::Handle<engine::Node> owner,
    engine::Handle<NormalizedMapPrismGenerator> generator,
    engine::Handle<VuldoPopulationCompilerRuntimeV01> population_compiler, std::vector<std::string> bindings,
    bool require_complete_runtime_bindings)
    : package_(std::move(package)),
      manifest_(std::move(manifest)),
      package_sha256_(std::move(package_sha256)),
      level_id_(std::move(level_id)),
      owner_(std::move(owner)),
      generator_(std::move(generator)),
      population_compiler_(std::move(population_compiler)),
      bindings_(std::move(bindings)),
      require_complete_runtime_bindings_(require_complete_runtime_bindings) {
  // Tests the members, since the parameters were already moved from. MapId() and LocationId()
  // dereference both pointers without a test and rely on these two checks.
  if (!package_) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "package");
  if (!manifest_) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "manifest");
}

VuldoPreparedMapStagingLeaseV01::VuldoPreparedMapStagingLeaseV01(engine::Node* owner) {
  if (owner == nullptr) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "owner");
  owner_ = engine::Handle<engine::Node>(*owner);
}

void VuldoPreparedMapStagingLeaseV01::Release() noexcept {
  engine::Node* node = owner_.Get();
  // Cleared before the node is destroyed, so a later call, such as the destructor's after an
  // explicit Release, finds no node and does nothing.
  owner_ = nullptr;
  if (node != nullptr) DeactivateAndDestroy(*node);
}

}  // namespace vuldo
