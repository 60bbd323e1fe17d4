// The settlement exterior compositor: a plan's base map with the first 20 rows and columns of each block map
// copied over its macro cells, the blocks' dry and lava chasm floors made wet, and the palace facade turned
// to face its gate pair.
//
// The same body reads from an install folder or through a validated session; both give the same result. Each
// distinct block map is read, hashed and parsed once per composition. Stateless; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "maps/settlements/composite_manifest.h"
#include "maps/settlements/location_plan.h"
#include "source/release_profile.h"

namespace vuldo {

class IVuldoSourceSession;
namespace VuldoNormalizedMapImporterV02 {
class SourceFiles;
}

namespace VuldoSettlementMapCompositorV01 {

inline constexpr std::string_view CompilerId = "VULDO_SETTLEMENT_MAP_COMPOSITOR_V04";
inline constexpr std::string_view ManifestSchema = "VULDO_SETTLEMENT_COMPOSITE_MANIFEST_V02";
inline constexpr std::int32_t DetailExtent = 20;
inline constexpr std::int32_t MaximumIgnoredTrailingSourceRows = 1;
inline constexpr std::int32_t MaximumGateDistanceExclusive = 8;
inline constexpr std::string_view NorthSide = "NORTH_Y0";
inline constexpr std::string_view SouthSide = "SOUTH_YMAX";
// The facade sides keep their classic names, which call the edge at x 0 east.
inline constexpr std::string_view EastSide = "EAST_X0";
inline constexpr std::string_view WestSide = "WEST_XMAX";
inline constexpr std::string_view FixedDetailCopyDisposition =
    "EXACT_FIXED_20X20_SOURCE_TRAILING_ROWS_NOT_CONSUMED";
inline constexpr std::string_view BaseMap1PostprocessDisposition =
    "MAP1_POSTPROCESS_REWRITES_PALACE_CARDS_ONLY_GATE_WORDS_KEPT_AS_SOURCE";
inline constexpr std::string_view FloorRuntimeOffsetDisposition =
    "FLOOR_TEXTURE_IDS_EXCLUDE_CLASSIC_RUNTIME_TEXTURE_BANK_OFFSET";
inline constexpr std::string_view CopyAuthority = "CLASSIC_CITY_BLOCK_COMPOSITOR_20X20_LAYER_COPY";
inline constexpr std::string_view PalaceGatePreparationAuthority =
    "CLASSIC_PALACE_FACADE_AND_GATE_POSTPROCESS_WITH_EDGE_RENDERING";
// `CopyAuthority` and `PalaceGatePreparationAuthority` joined by ";".
inline constexpr std::string_view CompositeAuthority =
    "CLASSIC_CITY_BLOCK_COMPOSITOR_20X20_LAYER_COPY;CLASSIC_PALACE_FACADE_AND_GATE_POSTPROCESS_WITH_EDGE_"
    "RENDERING";

// From an install folder. Argument error "Vuldo directory is required." ("vuldoDirectory") for an empty one.
VuldoSettlementCompositeResultV01 Compose(const std::filesystem::path& vuldo_directory,
                                          const VuldoSettlementLocationPlanV01& plan,
                                          const ReleaseProfile& profile);
// Through a session, checked before it is read and again before the result is returned. Invalid data
// "SETTLEMENT_COMPOSITOR_SOURCE_SESSION_NOT_VALIDATED" for a session whose validation failed.
VuldoSettlementCompositeResultV01 ComposeFromSession(const IVuldoSourceSession& source,
                                                     const VuldoSettlementLocationPlanV01& plan,
                                                     const ReleaseProfile& profile);

// Through a reader that the caller keeps open, so that a build over many settlements opens the copy once.
VuldoSettlementCompositeResultV01 ComposeFromFiles(const VuldoNormalizedMapImporterV02::SourceFiles& files,
                                                   const VuldoSettlementLocationPlanV01& plan,
                                                   const ReleaseProfile& profile);

// Finds the palace's two facade cards on the perimeter and the one gate pair 1 to 7 cells inward, and turns
// raw cards into edge words facing inward; cards already prepared are checked and left alone. Gate words are
// never changed. Invalid data naming the broken rule.
VuldoSettlementPalaceGatePreparationResultV01 PreparePalaceAndGateMap1(std::span<std::uint16_t> map1_words,
                                                                       std::int32_t width,
                                                                       std::int32_t height);
// An edge word with texture code 51.
constexpr bool IsPalaceGateWord(std::uint32_t word) { return (word & 0xF03Fu) == 0xA033u; }
// Upper-case hex SHA-256 of the words, each written low byte first.
std::string HashWords(std::span<const std::uint16_t> words);

// The manifest's checks; invalid data "Settlement composite manifest failed validation: <map id>.".
void ValidateManifest(const VuldoSettlementLocationPlanV01& plan,
                      const VuldoSettlementCompositeManifestV01& manifest,
                      std::span<const MifLayerGridMetadata> layer_grids,
                      std::span<const VuldoPreparedMapSupplementalSourceV01> supplemental_sources);
// Indented JSON with LF line ends and one LF at the end.
std::string SerializeCanonical(const VuldoSettlementCompositeManifestV01& manifest);

}  // namespace VuldoSettlementMapCompositorV01
}  // namespace vuldo
