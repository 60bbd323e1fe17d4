/*
 * Generates and checks the template grid from a seed and a settlement context. The draws for all
 * blocks come first, in row order from one generator, so each result depends on every draw before
 * it. The wall mask and then the forced centre are laid over the drawn ids, and the digest and
 * final counts are taken from the finished list. The constant tables are built once and shared
 * read-only, and ValidateGrid has the last word before a grid is returned.
 */
#include "maps/wilderness/template_grid.h"

#include <array>
#include <map>
#include <numeric>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"

namespace vuldo::VuldoWildernessMapCompositorV01 {
namespace {

using Provenance = std::string_view;

// The position in the list becomes the bucket index, which also selects the provenance offset and
// the counter in GenerateTemplateGrid, so the rows must stay in this order. The first four widths
// add up to 58,981, which leaves draws 58,981 to 65,535 for the last bucket. A template may stand
// in two pools, as 28 and 29 do.
const std::vector<VuldoWildernessSelectorBucketV01>& BucketTable() {
  static const std::vector<VuldoWildernessSelectorBucketV01> table = [] {
    const std::array<std::pair<std::int32_t, std::vector<std::int32_t>>, 5> pools = {{
        {26214,
         {5, 6, 11, 12, 13, 14, 20, 24, 26, 28, 29, 32, 33, 34, 35, 39, 42, 43, 44, 45, 46, 47, 48, 49}},
        {16384, {7, 15, 19, 21, 23, 28, 29, 31, 38, 53, 62, 63}},
        {9830, {10, 17, 49, 51, 55, 57, 64, 65, 66, 67, 68, 69}},
        {6553, {9, 16, 25, 30, 32, 37, 52, 58, 59, 60}},
        // Wider than anything that can remain, so that every draw ends in a bucket.
        {50000, {8, 18, 22, 27, 30, 34, 36, 40, 54, 61, 70}},
    }};
    std::vector<VuldoWildernessSelectorBucketV01> buckets;
    for (std::size_t i = 0; i < pools.size(); ++i) {
      const auto& [threshold, ids] = pools[i];
      buckets.push_back({static_cast<std::int32_t>(i), threshold,
                         MapProvenanceTexts::WildernessPoolTableOffsets[i],
                         static_cast<std::int32_t>(ids.size()), ids});
    }
    return buckets;
  }();
  return table;
}

const std::array<VuldoWildernessForcedTemplateV01, 4>& ForcedTable() {
  static const std::array<VuldoWildernessForcedTemplateV01, 4> table = {{
      {31, 31, 1, std::string(MapProvenanceTexts::WildernessForcedNorthWest)},
      {32, 31, 2, std::string(MapProvenanceTexts::WildernessForcedNorthEast)},
      {31, 32, 3, std::string(MapProvenanceTexts::WildernessForcedSouthWest)},
      {32, 32, 4, std::string(MapProvenanceTexts::WildernessForcedSouthEast)},
  }};
  return table;
}

// Each value is a set of quadrant bits: 1 is low x and low y, 2 high x and low y, 4 low x and high
// y, 8 high x and high y. Names must be in the form NormalizeContext returns, because the lookup
// compares them exactly.
constexpr std::array<std::pair<std::string_view, std::int32_t>, 7> WallMasks = {{
    {"CITYW1.MIF", 4},
    {"CITYW2.MIF", 4},
    {"CITYW3.MIF", 2},
    {"TOWNW1.MIF", 8},
    {"TOWNW2.MIF", 1},
    {"VILLAGW1.MIF", 4},
    {"VILLAGW2.MIF", 2},
}};

constexpr std::int32_t QuadrantBlocks = 32;

std::size_t BlockIndex(std::int32_t x, std::int32_t y) {
  return static_cast<std::size_t>(x) +
         static_cast<std::size_t>(TemplateGridWidth) * static_cast<std::size_t>(y);
}

}  // namespace

// The product wraps modulo 2^32, as unsigned arithmetic does. From state 1 the first call returns
// 109 (7143469 = 109 * 65536 + 45) and the second 9810. State 0 stays 0, so seed 0 draws only
// zeros.
std::uint16_t SourceRng::NextUInt16() {
  State *= RngMultiplier;
  ++DrawCount;
  return static_cast<std::uint16_t>(State >> 16);
}

std::span<const VuldoWildernessSelectorBucketV01> SelectorBuckets() { return BucketTable(); }

std::span<const VuldoWildernessForcedTemplateV01> ForcedCentralTemplates() { return ForcedTable(); }

std::string NormalizeContext(std::optional<std::string_view> context) {
  if (!context || IsBlank(*context)) return "NONE";
  const std::size_t folder_end = context->find_last_of("/\\");
  std::string name =
      ToUpper(folder_end == std::string_view::npos ? *context : context->substr(folder_end + 1));
  if (!name.ends_with(".MIF")) name += ".MIF";
  return name;
}

std::int32_t ResolveWallMask(std::string_view normalized_context) {
  for (const auto& [context, mask] : WallMasks)
    if (context == normalized_context) return mask;
  return 0;
}

// Writes in place and needs the full grid. Mask 4, for example, selects quadrant 2, blocks x 0 to
// 31 and y 32 to 63, and returns 1,024. Bits above the lowest four have no effect.
std::int32_t ApplyWallMask(std::span<std::int32_t> template_ids, std::int32_t mask) {
  RequireArgument(template_ids.size() == static_cast<std::size_t>(TemplateGridCellCount), "templateIds");
  std::int32_t masked = 0;
  for (std::int32_t quadrant = 0; quadrant < 4; ++quadrant) {
    if ((mask & (1 << quadrant)) == 0) continue;
    const std::int32_t x0 = QuadrantBlocks * (quadrant % 2);
    const std::int32_t y0 = QuadrantBlocks * (quadrant / 2);
    for (std::int32_t y = y0; y < y0 + QuadrantBlocks; ++y)
      for (std::int32_t x = x0; x < x0 + QuadrantBlocks; ++x)
        template_ids[BlockIndex(x, y)] = WallFillTemplateId;
    masked += QuadrantBlocks * QuadrantBlocks;
  }
  return masked;
}

// Each bucket passed over takes its width off the draw, so the thresholds are widths and not
// running totals. A first draw of 30,000 leaves 3,786 after bucket 0 and falls in bucket 1; a
// second draw with low byte 200 then takes entry 200 mod 12 = 8 of that pool, template 38.
std::pair<std::int32_t, std::int32_t> NextTemplate(SourceRng& rng) {
  std::int32_t draw = rng.NextUInt16();
  const VuldoWildernessSelectorBucketV01* chosen = nullptr;
  for (const auto& bucket : SelectorBuckets()) {
    if (draw < bucket.UnsignedThreshold) {
      chosen = &bucket;
      break;
    }
    draw -= bucket.UnsignedThreshold;
  }
  RequireData(chosen != nullptr, "Wilderness weighted selector exhausted its source threshold table.");
  // Since 256 is not a multiple of every pool size, earlier entries can be slightly likelier: in
  // the pool of 24 the first 16 have 11 byte values each, the rest 10.
  const std::int32_t low_byte = rng.NextUInt16() % 256;
  return {chosen->TemplateIds[static_cast<std::size_t>(low_byte % chosen->PoolCount)], chosen->BucketIndex};
}

void ValidateGrid(const VuldoWildernessTemplateGridV01& grid) {
  auto sum = [](const auto& counts) {
    std::int32_t total = 0;
    for (const auto& count : counts) total += count.SelectionCount;
    return total;
  };
  // The bucket counts must reach 4,096 even for a masked grid, because they count draws and not
  // surviving blocks.
  bool valid = grid.Schema == GridSchema && grid.Result == "PASS" && grid.GeneratorId == GeneratorId &&
               grid.Width == TemplateGridWidth && grid.Height == TemplateGridHeight &&
               grid.TemplateIds.size() == static_cast<std::size_t>(TemplateGridCellCount) &&
               grid.RngDrawCount == 2 * TemplateGridCellCount &&
               sum(grid.BucketSelectionCounts) == TemplateGridCellCount &&
               sum(grid.FinalTemplateCounts) == TemplateGridCellCount;
  for (std::size_t i = 0; valid && i < grid.TemplateIds.size(); ++i)
    valid = grid.TemplateIds[i] >= 1 && grid.TemplateIds[i] <= 70;
  for (const auto& forced : grid.ForcedTemplates) {
    if (!valid) break;
    // The coordinates are tested before BlockIndex is used, so a bad forced entry fails validation
    // instead of reading outside the list.
    valid = forced.BlockX >= 0 && forced.BlockX < TemplateGridWidth && forced.BlockY >= 0 &&
            forced.BlockY < TemplateGridHeight &&
            grid.TemplateIds[BlockIndex(forced.BlockX, forced.BlockY)] == forced.TemplateId;
  }
  RequireData(valid, "Wilderness template grid failed validation.");
}

std::string HashBytes(std::span<const std::uint8_t> bytes) { return Sha256HexLower(bytes); }

VuldoWildernessTemplateGridV01 GenerateTemplateGrid(std::uint32_t seed,
                                                    std::optional<std::string_view> settlement_context) {
  SourceRng rng{seed, 0};
  std::vector<std::int32_t> ids(TemplateGridCellCount);
  std::array<std::int32_t, 5> bucket_counts{};
  // With seed 1 the first block draws 109, which is bucket 0, then 9810, whose low byte 82 gives
  // entry 82 mod 24 = 10, template 29.
  for (auto& id : ids) {
    const auto [template_id, bucket] = NextTemplate(rng);
    id = template_id;
    ++bucket_counts[static_cast<std::size_t>(bucket)];
  }

  VuldoWildernessTemplateGridV01 grid;
  grid.SettlementBaseMifContext = NormalizeContext(settlement_context);
  grid.WallMask = ResolveWallMask(grid.SettlementBaseMifContext);
  grid.WallMaskedCellCount = ApplyWallMask(ids, grid.WallMask);
  // Must follow the mask: each quadrant contains one of the central blocks, and a mask applied
  // later would overwrite it with the fill template.
  for (const auto& forced : ForcedTable()) ids[BlockIndex(forced.BlockX, forced.BlockY)] = forced.TemplateId;

  std::vector<std::uint8_t> bytes;
  bytes.reserve(ids.size());
  std::map<std::int32_t, std::int32_t> final_counts;
  for (const std::int32_t id : ids) {
    // Checked before the narrowing cast, which would otherwise hash a different number than the
    // grid holds.
    Require(id >= 0 && id <= 0xFF, ErrorKind::Overflow, "WILDERNESS_TEMPLATE_ID_OVERFLOW:{}", id);
    bytes.push_back(static_cast<std::uint8_t>(id));
    ++final_counts[id];
  }

  grid.Schema = GridSchema;
  grid.Result = "PASS";
  grid.GeneratorId = GeneratorId;
  grid.Width = TemplateGridWidth;
  grid.Height = TemplateGridHeight;
  grid.InitialRngState = seed;
  grid.PostRngState = rng.State;
  grid.RngDrawCount = rng.DrawCount;
  grid.WallFillTemplateId = WallFillTemplateId;
  grid.TemplateIdsSha256 = HashBytes(bytes);
  grid.TemplateIds = std::move(ids);
  for (std::size_t i = 0; i < bucket_counts.size(); ++i)
    grid.BucketSelectionCounts.push_back({static_cast<std::int32_t>(i), bucket_counts[i]});
  // The map iterates by ascending id, which gives the list its order.
  for (const auto& [id, count] : final_counts) grid.FinalTemplateCounts.push_back({id, count});
  grid.ForcedTemplates.assign(ForcedTable().begin(), ForcedTable().end());
  grid.SourceAuthority = SourceAuthority;
  ValidateGrid(grid);
  return grid;
}

}  // namespace vuldo::VuldoWildernessMapCompositorV01
