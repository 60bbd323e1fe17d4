// The starting dungeon's binding catalog, made from the binding plan's routes: one texture and one material
// for each variant (texture, transparency, wrap), and one entry for each route.
#pragma once

#include <memory>

#include "scene/presentation/asset_tools.h"
#include "scene/presentation/binding_catalog.h"
#include "scene/presentation/profile.h"

namespace vuldo {

struct VuldoRuntimeMapProductV01;

namespace VuldoStartingDungeonBindingsV01 {

// The catalog of `product`, which the plan must accept. Invalid data, first failure first:
// "EXACT_STARTING_DUNGEON_BINDING_COUNT_MISMATCH" and "EXACT_STARTING_DUNGEON_TEXTURE_COUNT_MISMATCH" unless
// the routes and their textures number as the release profile says;
// "HYDRATED_STARTING_DUNGEON_TEXTURE_AUTHORITY_AMBIGUOUS:<identity>" for routes of one texture naming other
// sources; "EXACT_STARTING_DUNGEON_VARIANT_AUTHORITY_AMBIGUOUS:<identity>:<mode>:<wrap>" for routes of one
// variant naming other PNGs; "EXACT_STARTING_DUNGEON_WRAP_MODE_UNSUPPORTED:<identity>:<wrap>" and
// "EXACT_STARTING_DUNGEON_ALPHA_MODE_UNSUPPORTED:<identity>:<mode>" for treatments other than "Repeat",
// "Clamp", "OPAQUE" and "INDEX_0_BINARY_CUTOUT"; "HYDRATED_STARTING_DUNGEON_TEXTURE_DIMENSIONS_MISMATCH:
// <identity>" for a PNG of another size than its route's. Lookups by texture identity refuse the textures
// that the routes draw in two ways.
std::shared_ptr<StartingDungeonClassicOriginalBindingCatalog> BuildStartingDungeonBindings(
    const VuldoPresentationAssetToolsV01& tools, const VuldoMapPresentationProfileV01& profile,
    const VuldoRuntimeMapProductV01* product);

}  // namespace VuldoStartingDungeonBindingsV01
}  // namespace vuldo
