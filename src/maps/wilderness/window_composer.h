// Composes one wilderness window of a settlement: 128 x 128 cells made of the 2 x 2 template blocks of the
// settlement's template grid whose north-west block is the window block. Quadrant q copies grid block
// (bx + q mod 2, by + q div 2) to the window corner (64 (q mod 2), 64 (q div 2)), row by row, with no
// rotation and no reflection, from its decoded template or, for templates 1 to 4 when a settlement package
// is given, from the settlement's own quarter. Window cell (u, v) thus shows wilderness cell
// (64 bx + u, 64 by + v), and window block 31 shows exactly the settlement's four quarters.
//
// The result is a prepared import of the three layers FLOR, MAP1 and MAP2 with every file consumed, and the
// manifest of every input, copy and digest. The module also prepares a settlement's whole wilderness for
// streaming: its grid and all 70 templates, with the quarters in place of templates 1 to 4.
//
// Pure over the template store and the grid and quarter caches; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "maps/wilderness/composition_checks.h"
#include "maps/wilderness/composition_records.h"
#include "maps/wilderness/template_store.h"

namespace vuldo {

class IVuldoSourceSession;
struct VuldoNormalizedMapPackage;

namespace VuldoWildernessMapCompositorV01 {

inline constexpr std::string_view PlaneMapping = "RMD_PLANE_0_FLOR_PLANE_1_MAP1_PLANE_2_MAP2";
inline constexpr std::string_view RuntimeFloorOffsetDisposition =
    "CLASSIC_FLOOR_WORDS_WITHOUT_RUNTIME_TEXTURE_BANK_OFFSET";
inline constexpr std::string_view BaseMifDisposition = "SOURCE_BLANK_128X128_THREE_PLANE_COMPOSITION_BASE";
inline constexpr std::string_view TemplateCopyDisposition =
    "EXACT_64X64_WORD_PLANE_COPY_NO_ROTATION_NO_REFLECTION";
inline constexpr std::string_view QuarterCopyDisposition =
    "EXACT_64X64_SETTLEMENT_QUARTER_COPY_NO_ROTATION_NO_REFLECTION";
inline constexpr std::string_view TemplateCatalogRole = "WILDERNESS_RMD_TEMPLATE_CATALOG";
inline constexpr std::string_view SettlementSkeletonRole = "WILDERNESS_GENERATED_SETTLEMENT_CITY_SKELETON";
inline constexpr std::string_view StreamingSchema = "VULDO_WILDERNESS_STREAMING_COMPOSITION_SOURCE_V02";
inline constexpr std::string_view StreamingCompilerId = "VULDO_WILDERNESS_STREAMING_SOURCE_COMPILER_V02";
inline constexpr std::int32_t WindowWidth = 128;
inline constexpr std::int32_t WindowHeight = 128;

// The grids kept for `ResolveTemplateGrid`: the ones used last.
inline constexpr std::int64_t TemplateGridsKept = 8;

// The grid of a seed and settlement context, generated once and kept while it is among the last used.
std::shared_ptr<const VuldoWildernessTemplateGridV01> ResolveTemplateGrid(
    std::uint32_t seed, std::optional<std::string_view> settlement_context);

// The window of the request, from the templates read from `folder`. `executable_sha256` is the release
// profile's digest of the unpacked classic executable, only recorded among the sources.
VuldoWildernessCompositeResultV01 Compose(const std::filesystem::path& folder,
                                          const VuldoWildernessCompositionRequestV01& request,
                                          std::string_view executable_sha256);
// The same with the settlement's quarters; the settlement payload is its package's canonical JSON.
VuldoWildernessCompositeResultV01 Compose(const std::filesystem::path& folder,
                                          const VuldoWildernessCompositionRequestV01& request,
                                          std::string_view executable_sha256,
                                          const std::shared_ptr<const VuldoNormalizedMapPackage>& settlement);
// The same, the settlement payload being its runtime fingerprint, read through the session when one is given.
VuldoWildernessCompositeResultV01 ComposeStreaming(
    const std::filesystem::path& folder, const VuldoWildernessCompositionRequestV01& request,
    std::string_view executable_sha256, const std::shared_ptr<const VuldoNormalizedMapPackage>& settlement,
    const IVuldoSourceSession* session);

// The settlement's whole grid and templates 1 to 70. `wild_mif_sha256` is the release profile's digest of
// WILD.MIF.
VuldoWildernessStreamingCompositionSourceV02 PrepareStreamingSource(
    const std::filesystem::path& folder, std::uint32_t seed, std::string_view settlement_context,
    std::string_view wild_mif_sha256, const std::shared_ptr<const VuldoNormalizedMapPackage>& settlement,
    const IVuldoSourceSession* session);

}  // namespace VuldoWildernessMapCompositorV01
}  // namespace vuldo
