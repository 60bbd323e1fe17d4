// The template grid of a settlement's wilderness: which of the 70 block templates stands in each of the
// 64 x 64 blocks around it.
//
// Block (x, y) is element x + 64 y of every list of 4,096 block values. Each block costs two draws of the
// classic generator (state times 7143469, the upper 16 bits returned): the first picks one of five weighted
// buckets, the low byte of the second, modulo the pool size, a template of its pool. Then a mask that
// depends on the settlement's base map fills whole quadrants of 32 x 32 blocks with template 56, and the
// four central blocks (31 and 32 on both axes) are forced to templates 1 to 4, the quarters of the
// settlement itself. One seed and context always give the same grid. Pure and safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json/fields.h"
#include "maps/model/provenance_texts.h"

namespace vuldo {

struct VuldoWildernessSelectorBucketV01 {
  std::int32_t BucketIndex = 0;
  // The width of the bucket's interval of the first draw.
  std::int32_t UnsignedThreshold = 0;
  // Where the classic program keeps this pool; provenance only.
  std::int32_t SourceTableOffset = 0;
  std::int32_t PoolCount = 0;
  std::vector<std::int32_t> TemplateIds;

  bool operator==(const VuldoWildernessSelectorBucketV01&) const = default;
};
VULDO_FIELDS(VuldoWildernessSelectorBucketV01, BucketIndex, UnsignedThreshold, SourceTableOffset, PoolCount,
             TemplateIds)

struct VuldoWildernessForcedTemplateV01 {
  std::int32_t BlockX = 0;
  std::int32_t BlockY = 0;
  std::int32_t TemplateId = 0;
  // Where the classic program writes the block.
  std::string SourceAddress;

  bool operator==(const VuldoWildernessForcedTemplateV01&) const = default;
};
VULDO_FIELDS(VuldoWildernessForcedTemplateV01, BlockX, BlockY, TemplateId, SourceAddress)

struct VuldoWildernessBucketSelectionCountV01 {
  std::int32_t BucketIndex = 0;
  std::int32_t SelectionCount = 0;

  bool operator==(const VuldoWildernessBucketSelectionCountV01&) const = default;
};
VULDO_FIELDS(VuldoWildernessBucketSelectionCountV01, BucketIndex, SelectionCount)

struct VuldoWildernessTemplateSelectionCountV01 {
  std::int32_t TemplateId = 0;
  std::int32_t SelectionCount = 0;

  bool operator==(const VuldoWildernessTemplateSelectionCountV01&) const = default;
};
VULDO_FIELDS(VuldoWildernessTemplateSelectionCountV01, TemplateId, SelectionCount)

struct VuldoWildernessTemplateGridV01 {
  std::string Schema;
  std::string Result;
  std::string GeneratorId;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::uint32_t InitialRngState = 0;
  std::uint32_t PostRngState = 0;
  std::int32_t RngDrawCount = 0;
  std::string SettlementBaseMifContext;
  std::int32_t WallMask = 0;
  // 1,024 for each set bit of the mask.
  std::int32_t WallMaskedCellCount = 0;
  std::int32_t WallFillTemplateId = 0;
  // Lower-case hex SHA-256 of the final grid, one byte a block.
  std::string TemplateIdsSha256;
  std::vector<std::int32_t> TemplateIds;
  // The draws that ended in each bucket, before the mask and the forced blocks.
  std::vector<VuldoWildernessBucketSelectionCountV01> BucketSelectionCounts;
  // Each template of the final grid, ascending; templates that do not occur are left out.
  std::vector<VuldoWildernessTemplateSelectionCountV01> FinalTemplateCounts;
  std::vector<VuldoWildernessForcedTemplateV01> ForcedTemplates;
  std::string SourceAuthority;

  bool operator==(const VuldoWildernessTemplateGridV01&) const = default;
};
VULDO_FIELDS(VuldoWildernessTemplateGridV01, Schema, Result, GeneratorId, Width, Height, InitialRngState,
             PostRngState, RngDrawCount, SettlementBaseMifContext, WallMask, WallMaskedCellCount,
             WallFillTemplateId, TemplateIdsSha256, TemplateIds, BucketSelectionCounts, FinalTemplateCounts,
             ForcedTemplates, SourceAuthority)

namespace VuldoWildernessMapCompositorV01 {

inline constexpr std::string_view GridSchema = "VULDO_WILDERNESS_TEMPLATE_GRID_V01";
inline constexpr std::string_view GeneratorId = "VULDO_WILDERNESS_TEMPLATE_GRID_GENERATOR_V01";
inline constexpr std::uint32_t RngMultiplier = 7143469;
inline constexpr std::int32_t TemplateGridWidth = 64;
inline constexpr std::int32_t TemplateGridHeight = 64;
inline constexpr std::int32_t TemplateGridCellCount = 4096;
inline constexpr std::int32_t WallFillTemplateId = 56;
inline constexpr std::string_view SourceAuthority = MapProvenanceTexts::WildernessTemplateGrid;

// The classic generator, counting its draws.
struct SourceRng {
  std::uint32_t State = 0;
  std::int32_t DrawCount = 0;

  // The upper 16 bits of the next state.
  std::uint16_t NextUInt16();
};

// The five buckets, searched in order; one shared table.
std::span<const VuldoWildernessSelectorBucketV01> SelectorBuckets();
// Blocks (31, 31), (32, 31), (31, 32), (32, 32) get templates 1, 2, 3, 4.
std::span<const VuldoWildernessForcedTemplateV01> ForcedCentralTemplates();

// Blank gives "NONE"; otherwise the file name after the last folder separator, upper case, with ".MIF"
// appended unless present: "data/CityW1.mif" and "cityw1" give "CITYW1.MIF".
std::string NormalizeContext(std::optional<std::string_view> context);
// Bit i covers the quadrant of blocks x in 32 (i mod 2) + 0..31, y in 32 (i div 2) + 0..31; 0 for a
// context outside the table.
std::int32_t ResolveWallMask(std::string_view normalized_context);
// Fills the masked quadrants of a 4,096-block list with template 56; returns the blocks overwritten.
std::int32_t ApplyWallMask(std::span<std::int32_t> template_ids, std::int32_t mask);
// One block: (template number, bucket index), two draws.
std::pair<std::int32_t, std::int32_t> NextTemplate(SourceRng& rng);
// Invalid-data "Wilderness template grid failed validation." unless the grid is whole and consistent.
void ValidateGrid(const VuldoWildernessTemplateGridV01& grid);
// Lower-case hex SHA-256.
std::string HashBytes(std::span<const std::uint8_t> bytes);

VuldoWildernessTemplateGridV01 GenerateTemplateGrid(std::uint32_t seed,
                                                    std::optional<std::string_view> settlement_context);

}  // namespace VuldoWildernessMapCompositorV01
}  // namespace vuldo
