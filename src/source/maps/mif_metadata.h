// What the MIF reader finds in one classic map file: the header with its four start points, one record for
// each level block and each tag inside it, statistics of every decoded map layer, and the format errors it
// stepped over.
//
// The layout of the file is told in mif_parser.h. Records are plain values; other modules build them too, for
// maps that they compose themselves, and the map importer copies a parsed header with other start points and
// sizes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fields.h"

namespace vuldo {

// One start point, in classic units (128 to a cell) and in cells.
struct MifStartPointMetadata {
  std::int32_t Index = 0;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  double PrismX = 0;
  double PrismY = 0;

  bool operator==(const MifStartPointMetadata&) const = default;
};
VULDO_FIELDS(MifStartPointMetadata, Index, X, Y, PrismX, PrismY)

struct MifHeaderMetadata {
  std::string Tag;
  std::int32_t HeaderSize = 0;
  std::int32_t Unknown1 = 0;
  std::int32_t EntryCount = 0;
  std::vector<MifStartPointMetadata> StartPoints;
  std::int32_t StartingLevelIndex = 0;
  std::int32_t LevelCountInHeader = 0;
  std::int32_t Unknown2 = 0;
  std::int32_t MapWidth = 0;
  std::int32_t MapHeight = 0;

  bool operator==(const MifHeaderMetadata&) const = default;
};
VULDO_FIELDS(MifHeaderMetadata, Tag, HeaderSize, Unknown1, EntryCount, StartPoints, StartingLevelIndex,
             LevelCountInHeader, Unknown2, MapWidth, MapHeight)

struct WordCountMetadata {
  std::int32_t Value = 0;
  std::int32_t Count = 0;

  bool operator==(const WordCountMetadata&) const = default;
};
VULDO_FIELDS(WordCountMetadata, Value, Count)

// Statistics of one decoded FLOR, MAP1 or MAP2 layer.
struct LayerMetadata {
  // The tag's data size, the 2-byte size field included.
  std::int32_t CompressedSize = 0;
  std::int32_t UncompressedSize = 0;
  // Map width x height x 2 of the header, wrapping as 32-bit arithmetic does; recorded, never compared.
  std::int32_t ExpectedVoxelBytes = 0;
  std::string DecodedSha256;
  std::int32_t WordCount = 0;
  std::int32_t UniqueWordCount = 0;
  std::int32_t NonZeroWordCount = 0;
  std::int32_t MinWord = 0;
  std::int32_t MaxWord = 0;
  // At most 16: by count descending, ties by word ascending.
  std::vector<WordCountMetadata> TopWords;
  // Word class name to count, only classes that occur.
  std::map<std::string, std::int32_t> ClassCounts;

  bool operator==(const LayerMetadata&) const = default;
};
VULDO_FIELDS(LayerMetadata, CompressedSize, UncompressedSize, ExpectedVoxelBytes, DecodedSha256, WordCount,
             UniqueWordCount, NonZeroWordCount, MinWord, MaxWord, TopWords, ClassCounts)

// One tag of a level. The optional members are present only for the tags that carry them.
struct MifTagMetadata {
  std::string Tag;
  std::int32_t Offset = 0;
  std::int32_t Size = 0;
  std::int32_t AdvanceBytes = 0;
  std::optional<std::string> InfoReference;      // INFO
  std::optional<std::int32_t> NameStringLength;  // NAME
  std::optional<std::int32_t> Value;             // NUMF, when its byte lies inside the file
  std::optional<std::int32_t> RecordCount;       // LOCK, TARG, TRIG
  std::optional<std::int32_t> RecordSize;        // LOCK 3, TARG 2, TRIG 4
  std::optional<LayerMetadata> Layer;            // FLOR, MAP1, MAP2

  bool operator==(const MifTagMetadata&) const = default;
};
VULDO_FIELDS(MifTagMetadata, Tag, Offset, Size, AdvanceBytes, InfoReference, NameStringLength, Value,
             RecordCount, RecordSize, Layer)

struct MifLevelMetadata {
  std::int32_t Index = 0;
  // File offset of the block's "LEVL" head.
  std::int32_t Offset = 0;
  std::int32_t LevelSize = 0;
  // Bytes from `Offset` to where the walk over the level's tags stopped: LevelSize + 6 when well formed.
  std::int32_t ParsedBytes = 0;
  // The non-blank INFO texts, duplicates that differ only in case removed, first spelling kept.
  std::vector<std::string> InfoReferences;
  std::vector<MifTagMetadata> Tags;

  bool operator==(const MifLevelMetadata&) const = default;
};
VULDO_FIELDS(MifLevelMetadata, Index, Offset, LevelSize, ParsedBytes, InfoReferences, Tags)

struct MifMetadata {
  std::string Filename;
  MifHeaderMetadata Header;
  std::int32_t ParsedLevelCount = 0;
  // Every tag name met inside a level (LEVL heads aside) and how often; keys in byte order.
  std::map<std::string, std::int32_t> TagHistogram;
  std::vector<MifLevelMetadata> Levels;
  // Format errors in the order met; empty for a well-formed file.
  std::vector<std::string> Errors;

  bool operator==(const MifMetadata&) const = default;
};
VULDO_FIELDS(MifMetadata, Filename, Header, ParsedLevelCount, TagHistogram, Levels, Errors)

}  // namespace vuldo
