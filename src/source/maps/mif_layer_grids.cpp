/*
 * Turns each layer tag that the level walk meets into a word grid: the data is decoded, split into
 * words, and given a width and height by the resolver. The resolver weighs the one map size in the
 * header against the words actually decoded, because layers of later levels may be larger than the
 * header says.
 */
#include "source/maps/mif_layer_grids.h"

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/io/byte_order.h"
#include "source/maps/mif_parser.h"
#include "source/maps/mif_walk.h"

namespace vuldo {

std::pair<std::int32_t, std::int32_t> MifLayerDimensionResolver::Resolve(std::int32_t header_width,
                                                                         std::int32_t header_height,
                                                                         std::int32_t level_index,
                                                                         std::int32_t word_count) {
  RequireData(header_width >= 1 && header_height >= 1, "Invalid MIF header dimensions {}x{}.", header_width,
              header_height);
  // Multiplied in 64 bits, since two 16-bit sizes can give up to 65535 x 65535. The limit below
  // then lets the cell count fit a 32-bit integer.
  const std::int64_t cells = static_cast<std::int64_t>(header_width) * header_height;
  Require(cells < (std::int64_t{1} << 31), ErrorKind::Overflow, "MIF header dimensions {}x{} overflow.",
          header_width, header_height);
  // An exact match wins on any level: a 64 x 64 header with 4096 words gives 64 x 64.
  if (word_count == cells) return {header_width, header_height};
  // Level indexes start at 0, so the first level never takes this branch. With a 64 x 64 header,
  // 10000 words on level 1 give 100 x 100, but on level 0 they are invalid data, as they are on
  // any level under a 128 x 128 header (16384 cells).
  if (level_index >= 1 && cells <= SourceOversizedStoredWordCount &&
      word_count == SourceOversizedStoredWordCount) {
    return {100, 100};
  }
  Throw(ErrorKind::InvalidData,
        fmt::format("No source-authorized MIF layer dimensions for level {}: header {}x{}, "
                    "decoded words {}.",
                    level_index, header_width, header_height, word_count));
}

std::vector<MifLayerGridMetadata> MifLayerGridExtractor::Extract(std::span<const std::uint8_t> bytes) {
  // The map height fills bytes 29 and 30, the last ones read here.
  Require(bytes.size() >= 31, ErrorKind::IndexOutOfRange, "The MIF header needs 31 bytes; the file has {}.",
          bytes.size());
  const std::int32_t header_width = LoadLittleEndian<std::uint16_t>(bytes, 27);
  const std::int32_t header_height = LoadLittleEndian<std::uint16_t>(bytes, 29);

  std::vector<MifLayerGridMetadata> grids;
  MifWalk::Visitor visitor;
  visitor.Tag = [&](const MifWalk::LevelHead& level, const MifWalk::TagHead& tag) {
    if (!MifParser::IsLayerTag(tag.Name)) return;
    const std::vector<std::uint8_t> decoded = MifWalk::DecodeLayer(bytes, tag);
    std::vector<std::uint16_t> words = MifWalk::ReadWords(decoded);
    // Must run before the words are moved into the grid, as it needs their count.
    const auto [width, height] = MifLayerDimensionResolver::Resolve(header_width, header_height, level.Index,
                                                                    static_cast<std::int32_t>(words.size()));
    // Resolve returns only sizes whose product equals the word count, so WordCount matches
    // Words.size() and StoredWordCount keeps its 0.
    grids.push_back({.LevelIndex = level.Index,
                     .LayerTag = tag.Name,
                     .Width = width,
                     .Height = height,
                     .WordCount = width * height,
                     .DecodedSha256 = Sha256Hex(decoded),
                     .Words = std::move(words)});
  };
  MifWalk::WalkLevels(bytes, LoadLittleEndian<std::uint16_t>(bytes, 4), visitor);
  return grids;
}

}  // namespace vuldo
