/*
 * Lends a map build its checked profile and catalog, sets the classic interior light and fog, and
 * puts animation and traversal components on the nodes it is given. Both resources are fetched at
 * first need and kept in the public `Profile` and `AssetCatalog`, so a pointer set beforehand wins
 * over the session. A build starts with the checks, then resolves materials and attaches runtimes,
 * and ends with "PASS". The counters rise only once a runtime is configured, so a failed attach is
 * not counted.
 */
#include "scene/presentation/presentation_compiler.h"

#include "base/error.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/scene.h"
#include "scene/presentation/presentation_assets.h"

namespace vuldo {

VuldoMapPresentationCompilerV01::VuldoMapPresentationCompilerV01(VuldoHydratedMapAssetSessionV01* assets)
    : assets_(assets) {}

// A failed load leaves `Profile` null, so the next call asks the session again. The reference
// lives only as long as the object `Profile` points to: replacing that pointer can invalidate it.
const VuldoMapPresentationProfileV01& VuldoMapPresentationCompilerV01::RequiredProfile() {
  if (!Profile && assets_ != nullptr) Profile = assets_->LoadPresentationProfileOrResource();
  RequireOperation(Profile != nullptr, "Qualified Vuldo presentation profile resource is required.");
  Profile->ValidateRequired();
  return *Profile;
}

const VuldoPresentationAssetCatalogV01& VuldoMapPresentationCompilerV01::RequiredAssets() {
  // While this pointer is set the session is not asked, and it keeps the catalog alive even after
  // the session has forgotten its own. Taking the session's next catalog means resetting
  // `AssetCatalog` first.
  if (!AssetCatalog && assets_ != nullptr) AssetCatalog = assets_->LoadPresentationCatalogOrResource();
  RequireOperation(AssetCatalog != nullptr,
                   "Qualified Vuldo presentation asset catalog resource is required.");
  return *AssetCatalog;
}

void VuldoMapPresentationCompilerV01::BeginCompile() { BeginCompileCore(true); }

void VuldoMapPresentationCompilerV01::CompleteCompile() { CompilerResult = "PASS"; }

// The checks come before any state changes, so a refused start leaves the result and counters of
// the previous build as they were.
void VuldoMapPresentationCompilerV01::BeginCompileCore(bool apply_environment) {
  RequiredProfile().ValidateRequired();
  const VuldoPresentationAssetCatalogV01& catalog = RequiredAssets();
  RequireOperation(catalog.UvStableBoxMesh && catalog.TwoSidedDoorPlaneMesh && catalog.DryChasmMaterial,
                   "Classic presentation requires deterministic UV-stable box and two-sided door meshes.");
  CompilerResult = "COMPILING";
  GeneratedFixtureCount = 0;
  GeneratedAnimatedSurfaceCount = 0;
  GeneratedWetTraversalRuntimeCount = 0;
  // V02 passes false here, because it makes its own environment when the build completes.
  if (apply_environment) ApplyClassicEnvironment();
}

// Writes into the lighting globals of the whole scene, not of one map node. The previous values
// are overwritten, so a caller that wants them back must save them first.
void VuldoMapPresentationCompilerV01::ApplyClassicEnvironment() {
  const VuldoMapPresentationProfileV01& profile = RequiredProfile();
  engine::SceneLighting& lighting = GetScene().System<engine::SceneDrawing>().Globals().Lighting();
  lighting.Ambient = profile.AmbientColor;
  lighting.Fog = profile.UsePrismFogForInterior;
  lighting.FogColor = profile.FogColor;
  lighting.FogStart = profile.FogStart;
  lighting.FogEnd = profile.FogEnd;
}

// Hands on the catalog's own material, not a clone: a change made through the result shows
// wherever that material is used.
std::shared_ptr<engine::Material> VuldoMapPresentationCompilerV01::ResolveDoorMaterial(
    std::string_view visual_family_id, std::string_view transparency_mode) {
  const VuldoPresentationMaterialEntryV01& entry =
      RequiredAssets().ResolveMaterial(visual_family_id, transparency_mode);
  RequireOperation(entry.Material != nullptr,
                   "Door presentation material is missing for '{}' with transparency '{}'.", visual_family_id,
                   transparency_mode);
  return entry.Material;
}

std::optional<VuldoResolvedFixtureV01> VuldoMapPresentationCompilerV01::TryResolveFixture(
    std::string_view source_record_id, std::string_view source_level_id) {
  const VuldoPresentationAssetCatalogV01& catalog = RequiredAssets();
  const VuldoPresentationFixtureEntryV01* fixture =
      catalog.TryResolveFixture(source_record_id, source_level_id);
  // An unmatched record is an ordinary answer, since not every anchor has a fixture. A matched
  // fixture without a material is an error and throws below.
  if (fixture == nullptr) return std::nullopt;
  const VuldoPresentationMaterialEntryV01& entry =
      catalog.ResolveMaterial(fixture->TextureIdentity, "INDEX_0_BINARY_CUTOUT");
  RequireOperation(entry.Material != nullptr, "Fixture presentation material is missing for '{}'.",
                   fixture->TextureIdentity);
  // The entry is copied and the material shared, so the result stays valid after the catalog is
  // dropped.
  return VuldoResolvedFixtureV01{*fixture, entry.Material};
}

VuldoAnimatedSurfaceRuntime& VuldoMapPresentationCompilerV01::AttachAnimation(
    engine::Node& target, const std::shared_ptr<engine::Material>& material,
    const std::vector<std::shared_ptr<engine::Texture>>& frames, std::string_view resource_identity) {
  // Checked before the component is added: with four frames, say, the call throws and the node is
  // left untouched.
  RequireOperation(material != nullptr && frames.size() == 5,
                   "{} requires exactly five imported frames and one material.", resource_identity);
  auto& runtime = target.AddComponent<VuldoAnimatedSurfaceRuntime>();
  runtime.Configure(material, frames, RequiredProfile().WaterFrameDuration, std::string(resource_identity));
  ++GeneratedAnimatedSurfaceCount;
  return runtime;
}

VuldoAnimatedSurfaceRuntime& VuldoMapPresentationCompilerV01::AttachWetAnimation(engine::Node& target) {
  const VuldoPresentationAssetCatalogV01& catalog = RequiredAssets();
  return AttachAnimation(target, catalog.WaterMaterial, catalog.WaterFrames,
                         VuldoAnimatedSurfaceRuntime::WaterResourceIdentity);
}

// Lava steps at the profile's `WaterFrameDuration` too, because `AttachAnimation` reads that one
// duration for both surfaces.
VuldoAnimatedSurfaceRuntime& VuldoMapPresentationCompilerV01::AttachLavaAnimation(engine::Node& target) {
  const VuldoPresentationAssetCatalogV01& catalog = RequiredAssets();
  return AttachAnimation(target, catalog.LavaMaterial, catalog.LavaFrames,
                         VuldoAnimatedSurfaceRuntime::LavaResourceIdentity);
}

VuldoWetChasmTraversalRuntime& VuldoMapPresentationCompilerV01::AttachWetTraversal(
    engine::Node& target, const VuldoNormalizedMapPackage& package, std::string_view active_level_id) {
  // Fetched before the component is added, so a missing or invalid profile throws with nothing to
  // undo.
  const VuldoMapPresentationProfileV01& profile = RequiredProfile();
  auto& runtime = target.AddComponent<VuldoWetChasmTraversalRuntime>();
  try {
    runtime.Configure(package, profile, active_level_id, false);
  } catch (...) {
    // The component is already on the node when `Configure` throws. It is destroyed so that no
    // half-configured traversal stays behind, and the caller still gets the original error.
    GetScene().Destroy(runtime);
    throw;
  }
  ++GeneratedWetTraversalRuntimeCount;
  return runtime;
}

}  // namespace vuldo
