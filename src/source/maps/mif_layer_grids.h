// The FLOR, MAP1 and MAP2 layers of every level of a MIF file as word grids, and the rule that decides a
// grid's size from the header's map size and the number of words decoded.
//
// The walk stops silently where the parser records a format fault (MifMetadata::Errors reports those). Any
// other failure ends the whole extraction.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "source/maps/mif_layer_grid.h"

namespace vuldo {

namespace MifLayerDimensionResolver {

// The oversized layers of levels after the first hold this many words, read as a 100 x 100 grid.
inline constexpr std::int32_t SourceOversizedStoredWordCount = 10000;

// (width, height) of a layer of `word_count` words. Invalid data for a header size below 1 or a count that
// fits no rule; an overflow error when the header's cells reach 2^31.
std::pair<std::int32_t, std::int32_t> Resolve(std::int32_t header_width, std::int32_t header_height,
                                              std::int32_t level_index, std::int32_t word_count);

}  // namespace MifLayerDimensionResolver

namespace MifLayerGridExtractor {

// One grid a layer tag, in file order; a layer tag that occurs twice in a level gives two grids.
std::vector<MifLayerGridMetadata> Extract(std::span<const std::uint8_t> bytes);

}  // namespace MifLayerGridExtractor
}  // namespace vuldo
