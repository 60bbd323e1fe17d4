// What every part of the map presentation assets shares: the fixed asset paths, the requirement check, the
// strict readers of presentation JSON and the name sanitiser.
#pragma once

#include <string>
#include <string_view>

#include <cstdint>

#include "base/json/value.h"
#include "scene/presentation/asset_catalog.h"

namespace vuldo::VuldoHydratedMapAssetsV01 {

// The hydrated store's starting-dungeon files. The loader runs only on a source session, which gives it the
// starting dungeon as a runtime product, so no loader is pointed at these two files.
inline constexpr std::string_view BootstrapPackageAssetPath =
    "Vuldo/WorldAtlas/Bootstrap/VULDO_MAP_STARTING_DUNGEON_0001_NORMALIZED_MAP_V02.json";
inline constexpr std::string_view BootstrapManifestAssetPath =
    "Vuldo/WorldAtlas/Bootstrap/VULDO_MAP_PACKAGE_MANIFEST_V01.json";
inline constexpr std::string_view PresentationManifestAssetPath =
    "Vuldo/ClassicOriginal/Presentation/Data/VULDO_CLASSIC_PRESENTATION_PRISM_ASSET_MANIFEST_V01.json";

// Invalid data carrying `message` unless `condition`.
void Require(bool condition, std::string_view message);
// The string member `property` of the object `owner`, as stored. Invalid data
// "LAZY_MAP_PRESENTATION_STRING_REQUIRED:<property>" when `owner` is no object or the member is missing, null
// or no string, and "LAZY_MAP_PRESENTATION_STRING_EMPTY:<property>" when it is blank.
const std::string& RequiredString(const json::Value& owner, std::string_view property);
// The same, as 64 lower-case hex digits; invalid data "LAZY_MAP_PRESENTATION_SHA256_INVALID:<property>".
const std::string& RequiredSha256(const json::Value& owner, std::string_view property);
// Upper case, every character that is no letter or digit as "_", trailing "_" dropped: "WALLD.SET#frame:0"
// gives "WALLD_SET_FRAME_0".
std::string SafeName(std::string_view value);
// A fixture of any level.
VuldoPresentationFixtureEntryV01 Fixture(std::string source, std::string texture, std::int32_t width,
                                         std::int32_t height, std::int32_t y_offset, bool collider);

}  // namespace vuldo::VuldoHydratedMapAssetsV01
