// The rules of a wilderness window that need no classic file: the ids it derives from its map id, the
// climate INF of each climate class, the 22 settlement base maps that have a wilderness, the checks of the
// settlement exterior a window is compiled against, the start cell of a composed window, and the
// fingerprint that identifies a window compiled in the streaming form.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "maps/wilderness/interior_entrance.h"
#include "maps/wilderness/window.h"

namespace vuldo {

struct InfMetadata;

namespace VuldoWildernessProductRuntimeV01 {

inline constexpr std::string_view RuntimeId = "VULDO_WILDERNESS_PRODUCT_RUNTIME_V01";
inline constexpr std::int32_t InitialWindowBlock = 31;
inline constexpr std::int32_t WindowCellCount = 128;
inline constexpr std::string_view GateAssetId = "T_DRGT.IMG";
inline constexpr std::string_view StartAnchorSuffix = ":arrival:WILDERNESS_WINDOW";
inline constexpr std::string_view SourceRecordIdPrefix = "VULDO-SOURCE-MIF-QDA-WILD:RUNTIME:";
inline constexpr std::string_view DisplayNamePrefix = "Vuldo Wilderness — ";

// "CITY1.MIF" to "CITY5.MIF", "CITYW1.MIF" to "CITYW3.MIF", the towns and the villages, in that order.
std::span<const std::string_view> SupportedSettlementBaseMifContexts();

// The INF of climate class 0 to 6: "TWN.INF", "MWN.INF", "TWN.INF", "DWN.INF", "MWN.INF", "DWN.INF",
// "TWN.INF". Argument-out-of-range "climateClass" outside them.
std::string_view WildernessInfoName(std::int32_t climate_class);
std::string_view NeutralInfoName(std::int32_t climate_class);

std::string StartAnchorId(std::string_view map_id);
std::string SourceRecordId(std::string_view map_id);
std::string DisplayName(std::string_view location_id);
// "VULDO-MAP-LOCATION-" and the location id past its "VULDO-LOCATION-".
std::string SettlementMapId(std::string_view location_id);

// The upper-case file name of the context; invalid-data "WILDERNESS_SETTLEMENT_WALL_CONTEXT_INVALID:<NAME>"
// unless it is one of the 22.
std::string NormalizeSettlementContext(std::string_view context);

// The package must be the location's settlement exterior ("WILDERNESS_SETTLEMENT_PACKAGE_IDENTITY_MISMATCH")
// built from the context's base map ("WILDERNESS_SETTLEMENT_PACKAGE_BASE_MIF_MISMATCH").
void ValidateSettlementPackage(const VuldoWildernessRuntimeWindowRequestV01& request,
                               std::string_view normalized_context, const VuldoNormalizedMapPackage& package);

// The floor cell nearest the window's centre (64, 64) by Manhattan distance, then by y, then by x, whose
// FLOR is floor or wet chasm and whose MAP1 is empty, a flat or a door.
std::pair<std::int32_t, std::int32_t> ResolveDeterministicPackageAnchor(
    const VuldoPreparedMapImportV01& prepared, const InfMetadata& info);

// Thirteen lines of the package's, manifests' and entrances' identities, joined with LF; the lower-case hex
// SHA-256 of the text. Any change of template, decoded layer, package shape or entrance changes it.
std::string StreamingPackageFingerprint(const VuldoNormalizedMapPackage& package,
                                        const VuldoMapPackageManifestV01& manifest,
                                        const VuldoWildernessCompositeManifestV01& composite,
                                        std::span<const VuldoWildernessInteriorEntranceV01> entrances);

}  // namespace VuldoWildernessProductRuntimeV01
}  // namespace vuldo
