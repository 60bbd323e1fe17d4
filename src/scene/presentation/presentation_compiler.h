// What the scene builder asks while it builds a map the classic way: the checked profile, the catalog, the
// classic interior light and fog, door and fixture materials, and the water, lava and traversal runtimes.
//
// It stands beside the builder on the same node. The builder brackets each build with `BeginCompile` and
// `CompleteCompile`; the counters count from the last `BeginCompile`. The profile and catalog are the ones
// handed in, or else loaded once from the source session's assets. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "maps/model/package.h"
#include "scene/presentation/animated_surface.h"
#include "scene/presentation/asset_catalog.h"
#include "scene/presentation/profile.h"
#include "scene/presentation/wet_traversal.h"

namespace vuldo {

class VuldoHydratedMapAssetSessionV01;

// A fixture the catalog names for an anchor, with its cut-out material.
struct VuldoResolvedFixtureV01 {
  VuldoPresentationFixtureEntryV01 Fixture;
  std::shared_ptr<engine::Material> Material;
};

class VuldoMapPresentationCompilerV01 : public engine::Component {
 public:
  static constexpr std::string_view CompilerId = "VULDO_MAP_PRESENTATION_COMPILER_V01";

  // `assets` loads the profile and catalog when none is handed in; it may be null, and outlives the compiler.
  explicit VuldoMapPresentationCompilerV01(VuldoHydratedMapAssetSessionV01* assets = nullptr);

  std::shared_ptr<const VuldoMapPresentationProfileV01> Profile;
  std::shared_ptr<const VuldoPresentationAssetCatalogV01> AssetCatalog;
  // "NOT_RUN", "COMPILING", "COMPILING_V02" or "PASS".
  std::string CompilerResult = "NOT_RUN";
  std::int32_t GeneratedFixtureCount = 0;
  std::int32_t GeneratedAnimatedSurfaceCount = 0;
  std::int32_t GeneratedWetTraversalRuntimeCount = 0;

  // Checked at every read; "Qualified Vuldo presentation profile resource is required." without one.
  const VuldoMapPresentationProfileV01& RequiredProfile();
  // "Qualified Vuldo presentation asset catalog resource is required." without one.
  const VuldoPresentationAssetCatalogV01& RequiredAssets();

  // The session that loads the profile and catalog, or null.
  VuldoHydratedMapAssetSessionV01* AssetSession() const { return assets_; }

  virtual void BeginCompile();
  virtual void CompleteCompile();
  // Checks the profile and the catalog's shared meshes and chasm material, zeroes the counters and, when
  // asked, applies the classic interior light and fog.
  void BeginCompileCore(bool apply_environment);
  void ApplyClassicEnvironment();

  // "Door presentation material is missing for '<id>' with transparency '<mode>'." for an entry without one.
  std::shared_ptr<engine::Material> ResolveDoorMaterial(
      std::string_view visual_family_id, std::string_view transparency_mode = "INDEX_0_BINARY_CUTOUT");
  // Nothing for a record no fixture prefix matches; "Fixture presentation material is missing for '<id>'."
  std::optional<VuldoResolvedFixtureV01> TryResolveFixture(std::string_view source_record_id,
                                                           std::string_view source_level_id = {});

  // Five frames and a material each: "WATERANI.RCI requires exactly five imported frames and one material."
  VuldoAnimatedSurfaceRuntime& AttachWetAnimation(engine::Node& target);
  VuldoAnimatedSurfaceRuntime& AttachLavaAnimation(engine::Node& target);
  VuldoWetChasmTraversalRuntime& AttachWetTraversal(engine::Node& target,
                                                    const VuldoNormalizedMapPackage& package,
                                                    std::string_view active_level_id);

 private:
  VuldoAnimatedSurfaceRuntime& AttachAnimation(engine::Node& target,
                                               const std::shared_ptr<engine::Material>& material,
                                               const std::vector<std::shared_ptr<engine::Texture>>& frames,
                                               std::string_view resource_identity);

  VuldoHydratedMapAssetSessionV01* assets_;
};

}  // namespace vuldo
