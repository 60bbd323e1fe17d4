/*
 * Decodes a wilderness template blob into three hashed planes of words. Decode takes the template
 * number from the file name, and that number, not the content, selects raw reading or run
 * expansion. Both ways fill one list of 12,288 words, which CutPlane then splits, so the later
 * steps are the same for either encoding. Lengths are checked before words are read, and a failed
 * check ends the call without a result.
 */
#include "maps/wilderness/rmd_codec.h"

#include <fmt/format.h>

#include <array>
#include <cstdlib>
#include <span>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/io/byte_order.h"
#include "base/text/case.h"
#include "base/text/parse.h"
#include "source/archive/source_file.h"

namespace vuldo::VuldoWildernessRmdCodecV01 {
namespace {

constexpr std::string_view IdentityPrefix = "WILD";

// Only the part after the last slash or backslash counts, without its last extension and in any
// letter case. "maps/wild005.rmd" gives the stem WILD005 and the number 5. WILD5 and WILD0005 fail
// the length test, which leaves number empty, and are refused like a number outside 1 to 70.
std::int32_t ParseTemplateId(std::string_view relative_path) {
  const std::size_t folder_end = relative_path.find_last_of("/\\");
  std::string_view name =
      folder_end == std::string_view::npos ? relative_path : relative_path.substr(folder_end + 1);
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  const std::string stem = ToUpper(name);
  std::optional<std::int32_t> number;
  if (stem.size() == 7 && stem.starts_with(IdentityPrefix))
    number = TryParseInteger<std::int32_t>(std::string_view(stem).substr(4));
  RequireData(number && *number >= TemplateMinimum && *number <= TemplateMaximum,
              "Not a source wilderness RMD identity: {}", relative_path);
  return *number;
}

std::uint16_t WordAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return LoadLittleEndian<std::uint16_t>(bytes, offset);
}

// Expands the signed word runs from offset 2; returns the offset after the last run.
std::size_t DecodeRuns(std::span<const std::uint8_t> bytes, std::string_view path,
                       std::vector<std::int32_t>& words) {
  // Decode has already checked the count word and a length of at least 6 bytes. Each later advance
  // is checked first, so offset never passes the end and the unsigned subtractions cannot wrap.
  std::size_t offset = 2;
  while (words.size() < static_cast<std::size_t>(TotalWordCount)) {
    RequireData(bytes.size() - offset >= 2, "Wilderness template {} ends inside a word-run record.", path);
    // The bytes 03 00 mean three literal words and move offset by 8 in all; FB FF is -5, repeats
    // the next word five times and moves offset by 4.
    const auto count = static_cast<std::int16_t>(WordAt(bytes, offset));
    offset += 2;
    RequireData(count != 0, "Compressed wilderness template {} contains a zero-length run.", path);
    // Widened before negating: -(-32768) does not fit 16 bits.
    const std::size_t length = static_cast<std::size_t>(std::abs(static_cast<std::int32_t>(count)));
    // Tested before words grows, so a run may end exactly at the total but not cross it, and the
    // loop leaves with exactly 12,288 words.
    RequireData(length <= TotalWordCount - words.size(),
                "Compressed wilderness template {} overruns its declared output.", path);
    if (count < 0) {
      RequireData(bytes.size() - offset >= 2, "Wilderness template {} ends inside a word-run record.", path);
      words.insert(words.end(), length, WordAt(bytes, offset));
      offset += 2;
    } else {
      RequireData(bytes.size() - offset >= 2 * length,
                  "Compressed wilderness template {} truncates a literal run.", path);
      for (std::size_t i = 0; i < length; ++i) words.push_back(WordAt(bytes, offset + 2 * i));
      offset += 2 * length;
    }
  }
  return offset;
}

// Needs the complete word list: plane 1, for instance, takes entries 4,096 to 8,191.
VuldoWildernessRmdPlaneV01 CutPlane(const std::vector<std::int32_t>& words, std::int32_t plane_index) {
  VuldoWildernessRmdPlaneV01 plane;
  plane.PlaneIndex = plane_index;
  plane.Width = PlaneWidth;
  plane.Height = PlaneHeight;
  plane.WordCount = PlaneWordCount;
  const auto first = words.begin() + static_cast<std::ptrdiff_t>(plane_index) * PlaneWordCount;
  plane.Words.assign(first, first + PlaneWordCount);
  // The hash is taken over the words written out again, not over file bytes, so equal planes hash
  // alike whichever encoding they came from.
  std::vector<std::uint8_t> bytes(2 * static_cast<std::size_t>(PlaneWordCount));
  for (std::size_t i = 0; i < plane.Words.size(); ++i) {
    RequireData(plane.Words[i] >= 0 && plane.Words[i] <= 0xFFFF,
                "Decoded wilderness plane contains a non-word value.");
    StoreLittleEndian<std::uint16_t>(bytes, 2 * i, static_cast<std::uint16_t>(plane.Words[i]));
  }
  plane.DecodedSha256 = Sha256HexLower(bytes);
  return plane;
}

}  // namespace

// The number is padded but not range-checked. For 1 to 70, ParseTemplateId reads the same number
// back from the name.
std::string TemplateFileName(std::int32_t template_id) { return fmt::format("WILD{:03}.RMD", template_id); }

VuldoWildernessRmdDecodeResultV01 Decode(const VuldoFileBlob& source) {
  const std::string_view path = source.RelativePath;
  const std::span<const std::uint8_t> bytes = source.View();
  const std::int32_t template_id = ParseTemplateId(path);
  const bool raw = template_id <= LastRawTemplate;

  std::vector<std::int32_t> words;
  words.reserve(TotalWordCount);
  std::size_t consumed = 0;
  if (raw) {
    // The length must match exactly, so a raw template cannot have trailing bytes, while a
    // run-coded one can.
    RequireData(bytes.size() == static_cast<std::size_t>(RawByteCount),
                "Raw wilderness template {} must contain exactly {} bytes.", path, RawByteCount);
    for (std::size_t i = 0; i < static_cast<std::size_t>(TotalWordCount); ++i)
      words.push_back(WordAt(bytes, 2 * i));
    consumed = bytes.size();
  } else {
    // Six bytes is the shortest complete file: the count word, then one record of -12,288 and its
    // word, which fills all three planes.
    RequireData(bytes.size() >= 6 && bytes.size() % 2 == 0,
                "Compressed wilderness template {} has an invalid byte length.", path);
    const std::uint16_t declared = WordAt(bytes, 0);
    RequireData(declared == TotalWordCount,
                "Compressed wilderness template {} declares {} words instead of {}.", path, declared,
                TotalWordCount);
    consumed = DecodeRuns(bytes, path, words);
  }
  // Cannot wrap, because neither path consumes more than the blob holds.
  const std::size_t trailing = bytes.size() - consumed;
  RequireData(trailing % 2 == 0, "Wilderness template {} has invalid trailing-byte accounting.", path);

  VuldoWildernessRmdDecodeResultV01 result;
  result.Schema = SchemaId;
  result.Result = "PASS";
  result.DecoderId = DecoderId;
  result.SourceFilename = ToUpper(path);
  result.TemplateId = template_id;
  result.SourceSha256 = Sha256HexLower(bytes);
  result.SourceByteCount = static_cast<std::int32_t>(bytes.size());
  result.Encoding = raw ? RawEncoding : RunEncoding;
  // A raw template stores no count of its own, so the constant is reported for both encodings.
  result.DeclaredWordCount = TotalWordCount;
  result.DecodedWordCount = static_cast<std::int32_t>(words.size());
  result.ConsumedByteCount = static_cast<std::int32_t>(consumed);
  result.TrailingByteCount = static_cast<std::int32_t>(trailing);
  // When everything was consumed the subspan starts at the end and is empty, which is still a
  // valid span to hash.
  result.TrailingBytesSha256 = Sha256HexLower(bytes.subspan(consumed));
  for (std::int32_t plane = 0; plane < PlaneCount; ++plane) result.Planes.push_back(CutPlane(words, plane));
  result.SourceAuthority = SourceAuthority;
  return result;
}

}  // namespace vuldo::VuldoWildernessRmdCodecV01
