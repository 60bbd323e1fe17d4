/*
 * Gathers the materials, fixtures, frames and meshes that a map is drawn with into one catalog.
 * BuildPresentationCatalog takes the routes of the active map product, groups them by texture and
 * transparency, and has MakeEntry turn each group into one material; BuildFixtures narrows the
 * built-in table to the textures that those routes name. A map other than the starting dungeon
 * leaves early with a lazy catalog, so the rest serves the starting dungeon and the case of no
 * active product. Loaded pictures are checked against the sizes expected of them, and a mismatch
 * stops the build.
 */
#include "scene/presentation/classic_catalog.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/error.h"
#include "content/runtime/direct_source_runtime.h"
#include "maps/presentation/supplemental_routes.h"
#include "maps/providers/runtime_map_product.h"
#include "scene/presentation/asset_rules.h"
#include "scene/presentation/lazy_catalog.h"
#include "visuals/exact_groups.h"

namespace vuldo::VuldoClassicPresentationCatalogV01 {
namespace {

namespace assets = VuldoHydratedMapAssetsV01;
namespace exact = VuldoExactVisualContentProviderV01;
namespace shaders = VuldoClassicShaderNamesV01;
using Route = VuldoExactRuntimeMapBindingRouteV01;
using engine::TextureWrap;

constexpr std::int32_t FrameWidth = 320;
constexpr std::int32_t FrameHeight = 100;

// The flats of the starting dungeon that stand as sprites; their sizes and offsets are those of the pictures.
const VuldoPresentationFixtureEntryV01 BuiltInFixtures[] = {
    assets::Fixture("BAGAGE1.IMG#flat:0", "BAGAGE1.IMG#frame:0", 97, 49, 0, true),
    assets::Fixture("ROOTS1.IMG#flat:16", "ROOTS1.IMG#frame:0", 34, 76, -35, false),
    assets::Fixture("ROOTS2.IMG#flat:17", "ROOTS2.IMG#frame:0", 36, 88, -35, false),
    assets::Fixture("CHAINS1.IMG#flat:19", "CHAINS1.IMG#frame:0", 25, 61, -35, false),
    assets::Fixture("CHAINS2.IMG#flat:20", "CHAINS2.IMG#frame:0", 28, 86, -35, false),
};

VuldoPresentationMaterialEntryV01 MakeEntry(const VuldoPresentationAssetToolsV01& tools,
                                            const VuldoMapPresentationProfileV01& profile,
                                            const std::vector<const Route*>& routes) {
  // `routes` must not be empty; the caller's groups are made by pushing into them, so each has a
  // member. The first route speaks for the group once the loop has shown that the others name the
  // same picture, hashes and size.
  const Route& first = *routes.front();
  for (const Route* route : routes)
    RequireData(route->PngAssetPath == first.PngAssetPath && route->SourceSha256 == first.SourceSha256 &&
                    route->DerivedPngSha256 == first.DerivedPngSha256 &&
                    route->ExpectedWidth == first.ExpectedWidth &&
                    route->ExpectedHeight == first.ExpectedHeight,
                "EXACT_MAP_PRESENTATION_ROUTE_AMBIGUOUS:{}", first.TextureIdentity);
  // Wrap mode is not part of the agreement above. One "Repeat" in the group makes the shared
  // texture repeat, and only a group without one clamps.
  const bool repeat =
      std::any_of(routes.begin(), routes.end(), [](const Route* r) { return r->WrapMode == "Repeat"; });
  const bool cutout = first.TransparencyMode == CutoutTransparencyMode;
  VuldoPresentationMaterialEntryV01 entry;
  entry.TextureIdentity = first.TextureIdentity;
  entry.SourceSha256 = first.SourceSha256;
  entry.DerivedPngSha256 = first.DerivedPngSha256;
  entry.TransparencyMode = first.TransparencyMode;
  entry.Texture =
      tools.Textures.LoadPngAsset(first.PngAssetPath, repeat ? TextureWrap::Repeat : TextureWrap::Clamp);
  // The real size is known only after the load, and a wrong one has to stop here, before a
  // material is made on the texture.
  RequireData(
      entry.Texture->Width() == first.ExpectedWidth && entry.Texture->Height() == first.ExpectedHeight,
      "EXACT_MAP_PRESENTATION_DIMENSIONS_MISMATCH:{}", first.TextureIdentity);
  // The name carries both halves of the group key, so the materials of one texture in two
  // transparency modes can be told apart.
  entry.Material = tools.Materials.CreateClassicMaterial(
      cutout ? shaders::Cutout : shaders::Opaque, entry.Texture, profile,
      "MAT_EXACT_MAP__" + assets::SafeName(first.TextureIdentity) + "__" + first.TransparencyMode, cutout);
  return entry;
}

std::vector<std::shared_ptr<engine::Texture>> LoadFrames(const VuldoPresentationAssetToolsV01& tools,
                                                         const std::vector<std::string>& paths,
                                                         std::string_view code) {
  std::vector<std::shared_ptr<engine::Texture>> frames;
  for (const std::string& path : paths)
    frames.push_back(tools.Textures.LoadPngAsset(path, TextureWrap::Repeat));
  // The whole list is loaded before the sizes are tested, so one wrong frame fails the set under
  // the caller's `code`, without saying which path it was.
  const bool sized = std::all_of(frames.begin(), frames.end(), [](const auto& frame) {
    return frame->Width() == FrameWidth && frame->Height() == FrameHeight;
  });
  RequireData(sized, "{}", code);
  return frames;
}

}  // namespace

std::vector<VuldoPresentationFixtureEntryV01> BuildFixtures(const std::vector<Route>& routes) {
  std::set<std::string, std::less<>> identities;
  // With no routes the set stays empty, and so does the result.
  for (const Route& route : routes) identities.insert(route.TextureIdentity);
  std::vector<VuldoPresentationFixtureEntryV01> fixtures;
  for (const auto& fixture : BuiltInFixtures)
    if (identities.contains(fixture.TextureIdentity)) fixtures.push_back(fixture);
  // The table lists the roots before the chains, so the promised prefix order comes from this
  // sort.
  std::stable_sort(fixtures.begin(), fixtures.end(),
                   [](const auto& a, const auto& b) { return a.SourceRecordPrefix < b.SourceRecordPrefix; });
  return fixtures;
}

std::shared_ptr<VuldoPresentationAssetCatalogV01> BuildPresentationCatalog(
    const VuldoPresentationAssetToolsV01& tools, const VuldoMapPresentationProfileV01& profile) {
  // With a direct source active, a failure of the water or lava runtime surfaces here, before any
  // texture or material is made.
  if (VuldoDirectSourceRuntimeV01::Active()) {
    exact::RequireWaterRuntime();
    exact::RequireLavaRuntime();
  }
  // `routes` points at this empty list until a product supplies its own, so the code below needs
  // no null test and simply makes no map materials or fixtures.
  std::vector<Route> no_routes;
  const std::vector<Route>* routes = &no_routes;
  if (const auto active = exact::TryGetActiveMapProduct()) {
    if (active->MapId != VuldoExactRuntimeMapBindingPlanV01::StartingDungeonMapId)
      return VuldoLazyMapPresentationCatalogV01::Build(tools, profile, active->Package, false);
    const auto presented = exact::RequireActiveMapPresentation();
    // The list is not copied: `routes` and the pointers in `groups` refer to what Require
    // returned, which has to stay in place until BuildFixtures has run.
    routes = &tools.RequirePlan().Require(presented.get());
  }

  // The ordered key makes the order of the materials independent of the order of the routes. A
  // texture drawn in two transparency modes falls into two groups and gets two materials.
  std::map<std::pair<std::string, std::string>, std::vector<const Route*>> groups;
  for (const Route& route : *routes)
    groups[{route.TextureIdentity, route.TransparencyMode}].push_back(&route);
  std::vector<VuldoPresentationMaterialEntryV01> materials;
  for (const auto& [key, members] : groups) materials.push_back(MakeEntry(tools, profile, members));

  auto catalog = std::make_shared<VuldoPresentationAssetCatalogV01>();
  catalog->Name = std::string(CatalogName);
  catalog->WaterFrames =
      LoadFrames(tools, AnimatedWaterAssetPaths(), "EXACT_PRESENTATION_WATER_DIMENSIONS_MISMATCH");
  catalog->LavaFrames =
      LoadFrames(tools, AnimatedLavaAssetPaths(), "EXACT_PRESENTATION_LAVA_DIMENSIONS_MISMATCH");
  catalog->SetMaterials(std::move(materials));
  catalog->Fixtures = BuildFixtures(*routes);
  // Both liquids use the water-screen shader and start on their first frame, so the frame lists
  // have to be loaded before this.
  catalog->WaterMaterial = tools.Materials.CreateClassicMaterial(
      shaders::WaterScreen, catalog->WaterFrames.front(), profile, "MAT_HYDRATED_CLASSIC_WATER", false);
  catalog->LavaMaterial = tools.Materials.CreateClassicMaterial(
      shaders::WaterScreen, catalog->LavaFrames.front(), profile, "MAT_HYDRATED_CLASSIC_LAVA", false);
  catalog->DryChasmMaterial = tools.Materials.CreateSolidClassicMaterial(
      shaders::Opaque, 15, 15, 27, 255, profile, "MAT_HYDRATED_CLASSIC_DRY_CHASM");
  catalog->UvStableBoxMesh = BuildUvStableBoxMesh();
  catalog->TwoSidedDoorPlaneMesh = BuildTwoSidedDoorPlaneMesh();
  catalog->InvalidateRuntimeLookupCache();
  return catalog;
}

}  // namespace vuldo::VuldoClassicPresentationCatalogV01
