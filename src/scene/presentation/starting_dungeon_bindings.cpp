/*
 * Turns the routes of the exact binding plan into a catalog of textures and materials for the
 * starting dungeon. Routes are grouped twice: by texture identity, to prove that each identity has
 * one source, and by variant, to make one texture and material for each. The counts and sources
 * are checked before any picture is loaded. Each route then yields one entry that points at its
 * variant's shared objects. Disagreements between routes, and with the release counts, are thrown
 * as invalid data.
 */
#include "scene/presentation/starting_dungeon_bindings.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "base/error.h"
#include "scene/presentation/asset_catalog.h"
#include "scene/presentation/asset_rules.h"

namespace vuldo {

namespace VuldoStartingDungeonBindingsV01 {
namespace {

using Route = VuldoExactRuntimeMapBindingRouteV01;
using Variant = std::tuple<std::string, std::string, std::string>;
namespace assets = VuldoHydratedMapAssetsV01;
namespace shaders = VuldoClassicShaderNamesV01;

// The three strings that decide what a material looks like, as an ordered map key. One identity
// used both opaque with Repeat and cut out with Clamp makes two variants.
Variant VariantOf(const Route& route) {
  return {route.TextureIdentity, route.TransparencyMode, route.WrapMode};
}

// Compares all routes of an identity, whatever their transparency or wrap. The derived PNG is not
// compared here but within each variant, in `MakeVariant`. `front()` is valid because a group
// comes into being with its first route.
void RequireOneSourcePerTexture(const std::map<std::string, std::vector<const Route*>>& textures) {
  for (const auto& [identity, routes] : textures) {
    const Route& first = *routes.front();
    for (const Route* route : routes)
      RequireData(
          route->OriginalFilename == first.OriginalFilename && route->FrameIndex == first.FrameIndex &&
              route->SourceManifestId == first.SourceManifestId &&
              route->SourceSha256 == first.SourceSha256 && route->PaletteIdentity == first.PaletteIdentity &&
              route->ExpectedWidth == first.ExpectedWidth && route->ExpectedHeight == first.ExpectedHeight,
          "HYDRATED_STARTING_DUNGEON_TEXTURE_AUTHORITY_AMBIGUOUS:{}", identity);
  }
}

// The names are matched exactly, case included; any other spelling fails rather than falling back
// to a default.
engine::TextureWrap RequireWrap(const Route& route) {
  if (route.WrapMode == "Repeat") return engine::TextureWrap::Repeat;
  RequireData(route.WrapMode == "Clamp", "EXACT_STARTING_DUNGEON_WRAP_MODE_UNSUPPORTED:{}:{}",
              route.TextureIdentity, route.WrapMode);
  return engine::TextureWrap::Clamp;
}

// What the routes of one variant share.
struct Made {
  std::shared_ptr<engine::Texture> Texture;
  std::shared_ptr<engine::Material> Material;
};

// Needs at least one route. The first stands for the whole group, so the others must first be
// shown to agree with it on picture, hashes and size.
Made MakeVariant(const VuldoPresentationAssetToolsV01& tools, const VuldoMapPresentationProfileV01& profile,
                 const Variant& variant, const std::vector<const Route*>& routes) {
  const Route& first = *routes.front();
  const auto& [identity, mode, wrap_name] = variant;
  for (const Route* route : routes)
    RequireData(
        route->PngAssetPath == first.PngAssetPath && route->DerivedPngSha256 == first.DerivedPngSha256 &&
            route->SourceSha256 == first.SourceSha256 && route->ExpectedWidth == first.ExpectedWidth &&
            route->ExpectedHeight == first.ExpectedHeight,
        "EXACT_STARTING_DUNGEON_VARIANT_AUTHORITY_AMBIGUOUS:{}:{}:{}", identity, mode, wrap_name);
  // Reading the first route is enough, as the wrap mode is part of the variant and thus equal
  // throughout the group.
  const engine::TextureWrap wrap = RequireWrap(first);
  // An unknown mode is refused here; without this check it would fall through to the opaque shader
  // below.
  RequireData(mode == CutoutTransparencyMode || mode == OpaqueTransparencyMode,
              "EXACT_STARTING_DUNGEON_ALPHA_MODE_UNSUPPORTED:{}:{}", identity, mode);
  const bool cutout = mode == CutoutTransparencyMode;

  Made made;
  made.Texture = tools.Textures.LoadPngAsset(first.PngAssetPath, wrap);
  // Holds the loaded picture to the planned size; the checks before it compared only the routes
  // with one another.
  RequireData(made.Texture->Width() == first.ExpectedWidth && made.Texture->Height() == first.ExpectedHeight,
              "HYDRATED_STARTING_DUNGEON_TEXTURE_DIMENSIONS_MISMATCH:{}", identity);
  // Mode and wrap are part of the name because one identity can have several materials.
  const std::string name =
      "MAT_HYDRATED_STARTING_DUNGEON__" + assets::SafeName(identity) + "__" + mode + "__" + wrap_name;
  made.Material = tools.Materials.CreateClassicMaterial(cutout ? shaders::Cutout : shaders::Opaque,
                                                        made.Texture, profile, name, cutout);
  // The material is shared by the whole variant, so its tiling may be set for ceilings only when
  // no other category uses it. A single wall route in the group leaves the tiling as
  // `CreateClassicMaterial` made it.
  const bool ceiling_only = std::all_of(routes.begin(), routes.end(), [](const Route* route) {
    return route->DescriptorCategory == "CEILING_DESCRIPTOR";
  });
  if (ceiling_only) made.Material->SetTiling(shaders::MainTexture, {1.0f, 1.0f, 0.0f, 0.0f});
  return made;
}

// Texture and material are shared, not made anew: two routes of one variant give two entries with
// the same pointers.
StartingDungeonClassicOriginalBindingEntry EntryOf(const Route& route, const Made& made) {
  StartingDungeonClassicOriginalBindingEntry entry;
  entry.BindingId = route.BindingId;
  entry.DescriptorCategory = route.DescriptorCategory;
  entry.OriginalTextureIdentifier = route.TextureIdentity;
  entry.OriginalFilename = route.OriginalFilename;
  entry.FrameIndex = route.FrameIndex;
  entry.SourceManifestId = route.SourceManifestId;
  entry.SourceSha256 = route.SourceSha256;
  entry.DerivedPngSha256 = route.DerivedPngSha256;
  entry.PaletteIdentity = route.PaletteIdentity;
  entry.ExpectedWidth = route.ExpectedWidth;
  entry.ExpectedHeight = route.ExpectedHeight;
  entry.AlphaTreatment = route.TransparencyMode;
  entry.WrapMode = route.WrapMode;
  entry.TextureAssetPath = route.PngAssetPath;
  entry.BindingDisposition = route.BindingDisposition;
  entry.StableReferenceIds = route.StableReferenceIds;
  entry.Texture = made.Texture;
  entry.Material = made.Material;
  return entry;
}

}  // namespace

std::shared_ptr<StartingDungeonClassicOriginalBindingCatalog> BuildStartingDungeonBindings(
    const VuldoPresentationAssetToolsV01& tools, const VuldoMapPresentationProfileV01& profile,
    const VuldoRuntimeMapProductV01* product) {
  const VuldoExactRuntimeMapBindingPlanV01& plan = tools.RequirePlan();
  const std::vector<Route>& routes = plan.Require(product);
  RequireData(tools.Release.StartingDungeonBindingCount == std::int32_t(routes.size()),
              "EXACT_STARTING_DUNGEON_BINDING_COUNT_MISMATCH");
  // Both maps hold pointers into the plan's own list, which must stay unchanged until the catalog
  // is filled.
  std::map<std::string, std::vector<const Route*>> textures;
  std::map<Variant, std::vector<const Route*>> variants;
  for (const Route& route : routes) {
    textures[route.TextureIdentity].push_back(&route);
    variants[VariantOf(route)].push_back(&route);
  }
  // Counts identities, not variants. Two opaque Repeat routes and one cut-out Clamp route of the
  // same identity are three bindings, two variants and one texture.
  RequireData(tools.Release.StartingDungeonTextureCount == std::int32_t(textures.size()),
              "EXACT_STARTING_DUNGEON_TEXTURE_COUNT_MISMATCH");
  RequireOneSourcePerTexture(textures);

  std::map<Variant, Made> made;
  for (const auto& [variant, members] : variants)
    made.emplace(variant, MakeVariant(tools, profile, variant, members));

  auto catalog = std::make_shared<StartingDungeonClassicOriginalBindingCatalog>();
  catalog->Name = "StartingDungeonClassicOriginalBindingCatalog_Hydrated";
  catalog->MatrixSha256 = plan.AcceptedMatrixSha256;
  // The plan's list is const, so pointers to its routes are sorted instead.
  std::vector<const Route*> ordered;
  for (const Route& route : routes) ordered.push_back(&route);
  // Stable, so routes with equal ids keep the order of the plan.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Route* a, const Route* b) { return a->BindingId < b->BindingId; });
  // `at` cannot miss, since every route was put into a variant group above and each group was
  // made.
  for (const Route* route : ordered) catalog->Bindings.push_back(EntryOf(*route, made.at(VariantOf(*route))));
  // Called once the entries are all in and in their final order.
  catalog->RebuildIndex();
  return catalog;
}

}  // namespace VuldoStartingDungeonBindingsV01
}  // namespace vuldo
