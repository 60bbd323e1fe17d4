/*
 * Answers lookups on the shared build context and gives what is absent a defined result: a null
 * catalog or binding, or a static empty string that MapId can return by reference.
 */
#include "scene/builder/build_context.h"

namespace vuldo {

const VuldoPresentationAssetCatalogV01* MapSceneBuildContext::Catalog() const {
  return Compiler != nullptr ? Compiler->AssetCatalog.get() : nullptr;
}

const VuldoNormalizedSurfaceBinding* MapSceneBuildContext::FindBinding(
    std::string_view surface_binding_id) const {
  const auto found = SurfaceBindingById.find(surface_binding_id);
  return found != SurfaceBindingById.end() ? found->second : nullptr;
}

const std::string& MapSceneBuildContext::MapId() const {
  static const std::string kNone;
  return Package != nullptr ? Package->Identity.MapId : kNone;
}

}  // namespace vuldo
