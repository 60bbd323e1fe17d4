// Interprets the words of a level's layers against its INF. A word never fails: what cannot be resolved is
// told by the reference's kind and notes.
//
// FLOR: low byte f places flat f - 1 (0 for none); high byte 12, 13, 14 is a dry, wet or lava chasm textured
// by the INF's *DRYCHASM, *WETCHASM or *LAVACHASM, any other high byte a floor texture. MAP1: 0 empty; 0x8xxx
// a flat, index in the low byte; below 0x8000 a wall (bits 8-14 equal the low byte, texture low byte - 1) or
// a raised platform (side bits 0-3, cap 4-7, height index 8-10, thickness index 11-14, textured by
// *BOXSIDE:s, *CEILING and *BOXCAP:c); 0x9 transparent wall (bit 8: no collider); 0xA edge and 0xB door (bits
// 6-7 facing or door type, bits 0-5 texture + 1); 0xC unrecognised; 0xD diagonal (bit 8: left); 0xE, 0xF
// unknown. MAP2: 0 empty, else a ceiling wall with texture (bits 0-6) - 1.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "source/maps/layer_reference.h"
#include "source/maps/mif_metadata.h"

namespace vuldo {

namespace LayerReferenceResolver {

// One word of the layer `layer_tag` ("FLOR", "MAP1", "MAP2", compared exactly; any other tag gives
// "Unknown"). `inf` may be null.
LayerReferenceMetadata ResolveValue(std::int32_t level_index, std::string_view layer_tag, std::int32_t value,
                                    std::int32_t count, const InfMetadata* inf);

// For every level, each layer's most frequent words (its TopWords) with their counts: levels in MIF order,
// tags in level order, words most frequent first.
std::vector<LayerReferenceMetadata> Resolve(const MifMetadata& mif,
                                            const std::vector<InfMetadata>& info_metadata);

}  // namespace LayerReferenceResolver

namespace LayerCellResolver {

// Every cell of one grid, row by row. Cells that hold the same word share one reference.
// Argument-out-of-range errors for a width or height below 1, an argument error on "words" when their count
// is not width x height.
std::vector<LayerCellReferenceMetadata> ResolveCells(std::int32_t level_index, std::string_view layer_tag,
                                                     std::int32_t width, std::int32_t height,
                                                     std::span<const std::uint16_t> words,
                                                     const InfMetadata* inf);

}  // namespace LayerCellResolver
}  // namespace vuldo
