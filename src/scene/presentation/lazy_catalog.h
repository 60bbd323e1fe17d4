// The lazy map presentation catalog: the materials and fixtures that one map's package needs, and no more.
//
// Every map but the starting dungeon is presented from its own package. The build collects the (texture,
// transparency) pairs that the package needs (surfaces, table cut-outs, tavern doors, doors, distant land,
// fixture families, boats, weather counterparts), resolves each to one material entry (from the presentation
// manifest, from the other mode of the same texture, from the supplemental wall-set routes, or from the boat
// pictures of the player's copy), fails unless every pair resolved, and then derives the fixtures from the
// package's anchors. Only the textures of needed pairs are loaded, each (path, wrap) once.
//
// The source-complete wilderness mode builds the one catalog that serves every wilderness window of a
// session: on top of what the package needs it adds the wilderness requirements of the release pack, the
// boat fixtures and the wilderness distant land.
#pragma once

#include <memory>

#include "maps/model/package.h"
#include "scene/presentation/asset_catalog.h"
#include "scene/presentation/asset_tools.h"
#include "scene/presentation/profile.h"

namespace vuldo::VuldoLazyMapPresentationCatalogV01 {

inline constexpr std::string_view CatalogName = "VULDO_LAZY_MAP_PRESENTATION_ASSET_CATALOG_V01";
inline constexpr std::string_view ManifestSchema = "VULDO_CLASSIC_PRESENTATION_PRISM_ASSET_MANIFEST_V01";

// A new catalog, or the first failure; see the messages beside each step in the source.
std::shared_ptr<VuldoPresentationAssetCatalogV01> Build(const VuldoPresentationAssetToolsV01& tools,
                                                        const VuldoMapPresentationProfileV01& profile,
                                                        const VuldoNormalizedMapPackage& package,
                                                        bool source_complete_wilderness);

// The header of the wilderness requirements as the release profile counts them. Invalid data
// "WILDERNESS_PRESENTATION_REQUIREMENTS_AUTHORITY_INVALID" (or `code`) for any other.
void RequireWildernessHeader(const VuldoWildernessPresentationRequirementsV02& requirements,
                             const ReleaseProfilePresentation& release, std::string_view code,
                             bool check_authority);

}  // namespace vuldo::VuldoLazyMapPresentationCatalogV01
