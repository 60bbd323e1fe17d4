// Wilderness block templates (WILD001.RMD to WILD070.RMD): three planes of 64 x 64 map words each, in the
// word vocabulary of the FLOR, MAP1 and MAP2 layers of a MIF map.
//
// Templates 1 to 4 are the raw 24,576 bytes of the planes. Templates 5 to 70 begin with the word count
// 12,288, then records of a signed count c: above 0, c literal words follow; below 0, one word that is
// written -c times; 0 is refused. Bytes after the run that completes the 12,288 words are not decoded, only
// counted and hashed. All words are little-endian. Every refusal is an invalid-data error naming the file by
// its relative path; decoding keeps no state and may run on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "maps/model/provenance_texts.h"

namespace vuldo {

struct VuldoFileBlob;

struct VuldoWildernessRmdPlaneV01 {
  // 0 is the floor (FLOR), 1 the first map plane (MAP1), 2 the second (MAP2).
  std::int32_t PlaneIndex = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t WordCount = 0;
  // Lower-case hex SHA-256 of the words written as 8,192 bytes, each word little-endian.
  std::string DecodedSha256;
  // The 4,096 words, row by row, each 0 to 65535.
  std::vector<std::int32_t> Words;

  bool operator==(const VuldoWildernessRmdPlaneV01&) const = default;
};
VULDO_FIELDS(VuldoWildernessRmdPlaneV01, PlaneIndex, Width, Height, WordCount, DecodedSha256, Words)

struct VuldoWildernessRmdDecodeResultV01 {
  std::string Schema;
  std::string Result;
  std::string DecoderId;
  // The blob's relative path in upper case, folder part included.
  std::string SourceFilename;
  std::int32_t TemplateId = 0;
  std::string SourceSha256;
  std::int32_t SourceByteCount = 0;
  // "SOURCE_RAW_3X64X64_WORD_PLANES" or "SOURCE_SIGNED_WORD_RUN_RLE".
  std::string Encoding;
  std::int32_t DeclaredWordCount = 0;
  std::int32_t DecodedWordCount = 0;
  // The file length for a raw template; 2 plus the bytes of all run records for a run-coded one.
  std::int32_t ConsumedByteCount = 0;
  std::int32_t TrailingByteCount = 0;
  // Of zero bytes when there are none.
  std::string TrailingBytesSha256;
  std::vector<VuldoWildernessRmdPlaneV01> Planes;
  std::string SourceAuthority;

  bool operator==(const VuldoWildernessRmdDecodeResultV01&) const = default;
};
VULDO_FIELDS(VuldoWildernessRmdDecodeResultV01, Schema, Result, DecoderId, SourceFilename, TemplateId,
             SourceSha256, SourceByteCount, Encoding, DeclaredWordCount, DecodedWordCount, ConsumedByteCount,
             TrailingByteCount, TrailingBytesSha256, Planes, SourceAuthority)

namespace VuldoWildernessRmdCodecV01 {

inline constexpr std::string_view DecoderId = "VULDO_WILDERNESS_RMD_CODEC_V01";
inline constexpr std::string_view SchemaId = "VULDO_WILDERNESS_RMD_DECODE_RESULT_V01";
inline constexpr std::string_view RawEncoding = "SOURCE_RAW_3X64X64_WORD_PLANES";
inline constexpr std::string_view RunEncoding = "SOURCE_SIGNED_WORD_RUN_RLE";
inline constexpr std::int32_t TemplateMinimum = 1;
inline constexpr std::int32_t TemplateMaximum = 70;
// Templates up to this number are stored raw.
inline constexpr std::int32_t LastRawTemplate = 4;
inline constexpr std::int32_t PlaneWidth = 64;
inline constexpr std::int32_t PlaneHeight = 64;
inline constexpr std::int32_t PlaneWordCount = 4096;
inline constexpr std::int32_t PlaneCount = 3;
inline constexpr std::int32_t TotalWordCount = 12288;
inline constexpr std::int32_t RawByteCount = 24576;
inline constexpr std::string_view SourceAuthority = MapProvenanceTexts::WildernessRmdCodec;

// The file name of template `template_id`: "WILD005.RMD".
std::string TemplateFileName(std::int32_t template_id);

VuldoWildernessRmdDecodeResultV01 Decode(const VuldoFileBlob& source);

}  // namespace VuldoWildernessRmdCodecV01
}  // namespace vuldo
