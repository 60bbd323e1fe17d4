// The settlement as its wilderness shows it: the first 128 x 128 cells of the settlement exterior, with its
// floors, its ordinary walls and its gate halves kept and every other map word cleared, cut into four
// 64 x 64 quarters that stand in templates 1 to 4 at the centre of the template grid.
//
// A settlement's quarters are made once for each package and payload form and shared by all its windows
// while the package lives; the cache holds packages weakly, so a freed package never answers for a new one.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "maps/model/provenance_texts.h"
#include "maps/wilderness/composition_checks.h"
#include "maps/wilderness/composition_records.h"

namespace vuldo {

struct VuldoNormalizedMapPackage;
struct VuldoNormalizedLevel;

namespace VuldoWildernessMapCompositorV01 {

inline constexpr std::string_view GeneratedSettlementSourceAuthority =
    MapProvenanceTexts::WildernessCityQuarters;
inline constexpr std::string_view SettlementFingerprintDisposition =
    "SOURCE_COMPOSITION_RUNTIME_FINGERPRINT_SHA256";

struct GeneratedCityQuarter {
  // 1 to 4.
  std::int32_t TemplateId = 0;
  // 0 or 64.
  std::int32_t SourceX = 0;
  std::int32_t SourceY = 0;
  // FLOR, MAP1, MAP2; word k at cell (k mod 64, k div 64) of the quarter.
  std::array<std::vector<std::int32_t>, 3> Planes;
  std::string CombinedSha256;

  bool operator==(const GeneratedCityQuarter&) const = default;
};

struct GeneratedSettlementBlocks {
  std::string SettlementMapId;
  VuldoWildernessGeneratedSettlementV01 Manifest;
  std::map<std::int32_t, GeneratedCityQuarter> Quarters;
  // The package's canonical JSON, or the runtime fingerprint.
  std::vector<std::uint8_t> PackageBytes;
  // "SETTLEMENT-CITY-SKELETON-<location id>.JSON".
  std::string SupplementalFilename;

  const VuldoWildernessGeneratedSettlementV01& RequiredManifest() const { return Manifest; }

  bool operator==(const GeneratedSettlementBlocks&) const = default;
};

// Exactly "0x" and four hex digits of either case: "0x2d2d" and "0x2D2D" alike.
std::int32_t ParseSourceWord(std::string_view text, std::string_view layer);
// Lower-case hex SHA-256 of the words, two bytes each, little-endian.
std::string HashWords(std::span<const std::int32_t> words);

// `materialize` pays for the package's canonical JSON as the payload; otherwise the payload is the runtime
// fingerprint.
GeneratedSettlementBlocks GenerateSettlementBlocks(const VuldoNormalizedMapPackage& package,
                                                   std::string_view location_id, bool materialize);
// The cached blocks of this package object and payload form, made on the first request.
std::shared_ptr<const GeneratedSettlementBlocks> ResolveGeneratedSettlementBlocks(
    const std::shared_ptr<const VuldoNormalizedMapPackage>& package, std::string_view location_id,
    bool materialize);
VuldoWildernessGeneratedSettlementV01 GenerateSettlementManifest(const VuldoNormalizedMapPackage& package,
                                                                 std::string_view location_id);

std::vector<std::uint8_t> StreamingSettlementFingerprintPayload(
    const VuldoNormalizedMapPackage& package, const VuldoNormalizedLevel& level, std::int32_t cell_count,
    std::int32_t retained_floors, std::int32_t a_type_walls, std::int32_t ordinary_walls,
    std::int32_t gate_halves, std::int32_t cleared_cells,
    std::span<const VuldoWildernessGeneratedSettlementQuarterV01> quarters);

}  // namespace VuldoWildernessMapCompositorV01
}  // namespace vuldo
