// The classic presentation asset catalog of whatever map product the visual provider holds as active.
//
// For the starting dungeon it is made from the binding plan's routes: one material per (texture,
// transparency), the built-in fixtures of the plan's flats, the water and lava frames, the dry chasm and the
// two meshes. For any other map it is that map's lazy catalog; with no active product it holds only what no
// map decides (frames, the three materials and the meshes).
#pragma once

#include <memory>
#include <vector>

#include "scene/presentation/asset_catalog.h"
#include "scene/presentation/asset_tools.h"
#include "scene/presentation/profile.h"

namespace vuldo::VuldoClassicPresentationCatalogV01 {

inline constexpr std::string_view CatalogName = "VULDO_EXACT_MAP_PRESENTATION_ASSET_CATALOG_V01";

// Invalid data "EXACT_MAP_PRESENTATION_ROUTE_AMBIGUOUS:<identity>" for routes of one (texture,
// transparency) that name other PNGs or sizes, "EXACT_MAP_PRESENTATION_DIMENSIONS_MISMATCH:<identity>" for a
// PNG of another size, and "EXACT_PRESENTATION_WATER_DIMENSIONS_MISMATCH" or "..._LAVA_..." for a frame that
// is not 320 × 100; the failures of the plan, the lazy catalog, the textures and the materials pass through.
std::shared_ptr<VuldoPresentationAssetCatalogV01> BuildPresentationCatalog(
    const VuldoPresentationAssetToolsV01& tools, const VuldoMapPresentationProfileV01& profile);

// The built-in fixtures of the flats that the routes draw, by prefix: BAGAGE1, CHAINS1, CHAINS2, ROOTS1,
// ROOTS2.
std::vector<VuldoPresentationFixtureEntryV01> BuildFixtures(
    const std::vector<VuldoExactRuntimeMapBindingRouteV01>& routes);

}  // namespace vuldo::VuldoClassicPresentationCatalogV01
