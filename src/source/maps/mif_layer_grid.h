// One decoded map layer of one level as a grid of 16-bit words, one word a cell.
//
// The word of cell (X, Y) stands at Y x Width + X. Grids come from the MIF reader (mif_layer_grids.h) and
// from the modules that compose maps of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/json/fields.h"

namespace vuldo {

struct MifLayerGridSummaryMetadata {
  std::int32_t LevelIndex = 0;
  std::string LayerTag;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t WordCount = 0;
  std::string DecodedSha256;
  // The number of words stored in the file when it differs from WordCount, else 0; a 0 is left out of the
  // JSON form.
  std::int32_t StoredWordCount = 0;

  bool operator==(const MifLayerGridSummaryMetadata&) const = default;
};
VULDO_FIELDS(MifLayerGridSummaryMetadata, LevelIndex, LayerTag, Width, Height, WordCount, DecodedSha256,
             VULDO_FIELD(StoredWordCount, json::OmitEmpty))

struct MifLayerGridMetadata {
  std::int32_t LevelIndex = 0;
  // "FLOR", "MAP1" or "MAP2", as read from the tag.
  std::string LayerTag;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t WordCount = 0;
  // SHA-256 of the decoded layer bytes, upper-case hex, a last odd byte included.
  std::string DecodedSha256;
  // Exactly WordCount words.
  std::vector<std::uint16_t> Words;
  std::int32_t StoredWordCount = 0;

  MifLayerGridSummaryMetadata ToSummary() const {
    return {LevelIndex, LayerTag, Width, Height, WordCount, DecodedSha256, StoredWordCount};
  }

  bool operator==(const MifLayerGridMetadata&) const = default;
};
VULDO_FIELDS(MifLayerGridMetadata, LevelIndex, LayerTag, Width, Height, WordCount, DecodedSha256, Words,
             StoredWordCount)

}  // namespace vuldo
