// The rules that turn one classic layer word into surface properties: chasm elevations and liquids,
// colliders, cut-out transparency, raised-platform metrics, edge offsets and upper-wall stacks, and how a
// texture names its identity and asset.
//
// The importer applies them while it builds a package, and the scene and the material catalog apply them
// again to stored packages, so both must give the same answers. Pure functions over fixed tables; safe from
// any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "maps/model/surfaces.h"
#include "source/maps/layer_reference.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {

// The classic raised-platform tables, by the word's height and thickness index.
inline constexpr std::array<std::int32_t, 8> RaisedInteriorHeightsVuldoUnits = {0,  12, 25, 37,
                                                                                50, 62, 75, 87};
inline constexpr std::array<std::int32_t, 8> RaisedCityHeightsVuldoUnits = {0,   16,  32,  48,
                                                                            100, 200, 300, 400};
inline constexpr std::array<std::int32_t, 8> RaisedWildernessHeightsVuldoUnits = {0,  16, 32, 48,
                                                                                  64, 80, 96, 112};
inline constexpr std::array<std::int32_t, 16> RaisedInteriorThicknessesVuldoUnits = {
    6, 13, 19, 25, 31, 38, 44, 50, 56, 63, 69, 75, 81, 88, 94, 100};
inline constexpr std::array<std::int32_t, 16> RaisedOutdoorThicknessesVuldoUnits = {
    0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120};
inline constexpr std::int32_t RaisedWildernessPlatformSizeVuldoUnits = 24;
inline constexpr std::int32_t DryChasmElevationVuldoUnits = -80;
inline constexpr std::int32_t InteriorLiquidChasmElevationVuldoUnits = -25;
inline constexpr std::int32_t CityLiquidChasmElevationVuldoUnits = -50;
inline constexpr std::int32_t WildernessLiquidChasmElevationVuldoUnits = -10;

// "DryChasm", "WetChasm" and "LavaChasm".
bool IsChasmKind(std::string_view kind);
// -80 for a dry chasm. A wet or lava chasm lies at -10 in families that contain "WILDERNESS" or start with
// "WILD", at -50 in those that start with "SETTLEMENT_" or end with "_SETTLEMENT_TEMPLATE" or
// "_WALL_TEMPLATE", and at -25 elsewhere. 0 for any other kind.
std::int32_t ResolveChasmElevationVuldoUnits(std::string_view map_family, std::string_view kind);
// A floor of a chasm kind gets its elevation, liquid, animation and flags; any other surface is returned as
// it is. Applying it twice changes nothing more.
VuldoNormalizedSurfaceDescriptor NormalizeChasmDescriptor(std::string_view map_family,
                                                          VuldoNormalizedSurfaceDescriptor surface);

// A transparent wall collides while bit 8 is clear, an edge only when it is set; every other kind collides.
bool ResolveMap1ColliderEnabled(std::string_view kind, std::int32_t word);
// "INDEX_0_BINARY_CUTOUT" for edges, transparent walls and the laundry and table assets, else "OPAQUE".
std::string_view ResolveSourceVoxelTransparencyMode(std::string_view kind, std::string_view source_asset_id);
std::string_view ResolveMap1TransparencyMode(std::string_view kind);
// One of the laundry pictures, spelled exactly.
bool IsSourceLaundryCutoutAsset(std::string_view asset_id);
// TABLE.IMG in any case and any folder, before any "#".
bool IsSourceTableCutoutAsset(std::string_view asset_id);

// (height, thickness) of a raised platform. Argument-out-of-range ("heightIndex") for a height index outside
// 0-7 or a thickness index outside 0-15. Settlements take the city heights and outdoor thicknesses, families
// containing "WILDERNESS" the scaled wilderness heights and a fixed 24, the rest the interior tables.
std::pair<std::int32_t, std::int32_t> ResolveRaisedPlatformMetricsVuldoUnits(std::string_view map_family,
                                                                             std::int32_t height_index,
                                                                             std::int32_t thickness_index);
// value * 192 >> 8, keeping the sign.
std::int32_t ScaleWildernessRaisedValue(std::int32_t value);
// Step n in bits 9-11: 32n - 8 in settlement and wilderness families, else 8n.
std::int32_t ResolveEdgeVerticalOffsetVuldoUnits(std::string_view map_family, std::int32_t word);
// 1 + bit 7 + 2 * bit 15.
std::int32_t ResolveMap2UpperBlockCount(std::int32_t word);

// The INF entry's upper-case file name, "#frame:" and its set index (0 without one); "UNRESOLVED_EXPLICIT"
// without a texture or entry.
std::string TextureIdentity(const TextureReferenceMetadata* texture);
// The texture of a level's ceiling: the identity of its binding (`binding` may be null) when that is not
// blank; for a ceiling that names no texture ("UNRESOLVED_OR_DEFAULT" or blank) "FLOORA.SET#frame:0" in the
// starting dungeon and none elsewhere; else its binding state in upper case, with "#frame:0" appended when it
// names no frame. The scene builds the ceiling with it, and the material catalog loads it.
std::optional<std::string> ResolveCeilingTextureIdentity(std::string_view map_id,
                                                         const VuldoNormalizedCeilingDescriptor& ceiling,
                                                         const VuldoNormalizedSurfaceBinding* binding);
// The first non-blank texture entry file name, else the flat's entry file name, else "UNRESOLVED".
std::string SourceAsset(const LayerReferenceMetadata& reference);
// The texture's entry file name, else the asset of the whole reference.
std::string SourceAsset(const TextureReferenceMetadata* texture, const LayerReferenceMetadata& reference);

}  // namespace vuldo::VuldoNormalizedMapImporterV02
