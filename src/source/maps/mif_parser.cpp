/*
 * Reads the fixed header first, because its size field places the first level block and its map
 * size goes into every layer record. The level walk then reports back through three callbacks that
 * fill one MifMetadata: a level is appended, its tags are added to that last level, and its parsed
 * length is set when its tags end. ReadTagRecord interprets each tag by name, and layer tags are
 * decoded and summarised by BuildLayerMetadata.
 */
#include "source/maps/mif_parser.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/io/byte_order.h"
#include "base/numbers/rounding.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "source/coordinate_bridge.h"
#include "source/maps/mif_walk.h"

namespace vuldo::MifParser {
namespace {

// The last header field, MapHeight, fills bytes 29 and 30.
constexpr std::size_t kFixedHeaderBytes = 31;
constexpr std::size_t kTopWordCount = 16;

// The data of a text tag, cut at the end of the file.
std::span<const std::uint8_t> TextData(std::span<const std::uint8_t> bytes, const MifWalk::TagHead& tag) {
  // In a file of 100 bytes, a tag at 90 with size 20 has its data at 96, and 4 bytes are returned.
  // A head that ends exactly at the end of the file gives an empty span.
  const std::int64_t start = std::min<std::int64_t>(tag.Offset + 6, static_cast<std::int64_t>(bytes.size()));
  const std::int64_t available = static_cast<std::int64_t>(bytes.size()) - start;
  return bytes.subspan(static_cast<std::size_t>(start),
                       static_cast<std::size_t>(std::min<std::int64_t>(tag.Size, available)));
}

MifHeaderMetadata ReadHeader(std::span<const std::uint8_t> bytes) {
  MifHeaderMetadata header;
  // Read before the size check, so a file of fewer than 4 bytes fails in ReadTag, and one of 4 to
  // 30 bytes fails in the check below.
  header.Tag = MifWalk::ReadTag(bytes, 0);
  Require(bytes.size() >= kFixedHeaderBytes, ErrorKind::IndexOutOfRange,
          "The MIF header needs {} bytes; the file has {}.", kFixedHeaderBytes, bytes.size());
  header.HeaderSize = LoadLittleEndian<std::uint16_t>(bytes, 4);
  // The four X values stand together, followed by the four Y values, not as pairs: point 2 has its
  // X at offset 12 and its Y at 20.
  for (std::int32_t i = 0; i < 4; ++i) {
    const std::int32_t x = LoadLittleEndian<std::uint16_t>(bytes, 8 + 2 * static_cast<std::size_t>(i));
    const std::int32_t y = LoadLittleEndian<std::uint16_t>(bytes, 16 + 2 * static_cast<std::size_t>(i));
    header.StartPoints.push_back({i, x, y, StartPointCells(x), StartPointCells(y)});
  }
  header.Unknown1 = bytes[6];
  header.EntryCount = bytes[7];
  header.StartingLevelIndex = bytes[24];
  header.LevelCountInHeader = bytes[25];
  header.Unknown2 = bytes[26];
  header.MapWidth = LoadLittleEndian<std::uint16_t>(bytes, 27);
  header.MapHeight = LoadLittleEndian<std::uint16_t>(bytes, 29);
  return header;
}

// Keeps the non-blank INF names of a level in order, dropping spellings that differ only in case.
void AddInfoReference(std::vector<std::string>& references, const std::string& text) {
  // A blank name is still kept in the tag's own record; only the level's list leaves it out.
  if (IsBlank(text)) return;
  const bool seen = std::any_of(references.begin(), references.end(),
                                [&](const std::string& known) { return EqualsIgnoreCase(known, text); });
  if (!seen) references.push_back(text);
}

// Builds the record of one tag. An INFO tag also changes `level`, by adding its name to the
// level's list; the other tags leave it alone.
MifTagMetadata ReadTagRecord(std::span<const std::uint8_t> bytes, const MifWalk::TagHead& head,
                             const MifHeaderMetadata& header, MifLevelMetadata& level) {
  MifTagMetadata tag{.Tag = head.Name,
                     .Offset = static_cast<std::int32_t>(head.Offset),
                     .Size = head.Size,
                     .AdvanceBytes = head.Size + 6};
  if (IsLayerTag(head.Name)) {
    const std::vector<std::uint8_t> decoded = MifWalk::DecodeLayer(bytes, head);
    // Unsigned arithmetic makes the wrap well defined, where a signed overflow would not be: 65535
    // x 65535 x 2 is recorded as -262142.
    const std::uint32_t expected =
        static_cast<std::uint32_t>(header.MapWidth) * static_cast<std::uint32_t>(header.MapHeight) * 2u;
    tag.Layer = BuildLayerMetadata(head.Name, decoded, head.Size, static_cast<std::int32_t>(decoded.size()),
                                   static_cast<std::int32_t>(expected));
  } else if (head.Name == "INFO") {
    tag.InfoReference = ReadNullTerminatedAscii(TextData(bytes, head));
    AddInfoReference(level.InfoReferences, *tag.InfoReference);
  } else if (head.Name == "NAME") {
    tag.NameStringLength = static_cast<std::int32_t>(ReadNullTerminatedAscii(TextData(bytes, head)).size());
  } else if (head.Name == "NUMF") {
    // When the byte is absent, Value stays unset, which keeps it distinct from a stored 0.
    if (head.Size > 0 && head.Offset + 6 < static_cast<std::int64_t>(bytes.size())) {
      tag.Value = bytes[static_cast<std::size_t>(head.Offset + 6)];
    }
  } else if (head.Name == "LOCK" || head.Name == "TARG" || head.Name == "TRIG") {
    tag.RecordSize = head.Name == "LOCK" ? 3 : head.Name == "TARG" ? 2 : 4;
    // The division drops a partial record: a LOCK tag of 10 bytes counts 3. The count comes from
    // the size field alone, so it does not show that the records lie inside the file.
    tag.RecordCount = head.Size / *tag.RecordSize;
  }
  return tag;
}

}  // namespace

bool IsLayerTag(std::string_view tag) {
  return std::find(LayerTags.begin(), LayerTags.end(), tag) != LayerTags.end();
}

double StartPointCells(std::int32_t units) {
  return RoundHalfToEven(VuldoCoordinateBridgeV01::VuldoUnitsToCanonicalCellCoordinate(units), 6);
}

MifMetadata Parse(std::string_view filename, std::span<const std::uint8_t> bytes) {
  MifMetadata mif{.Filename = std::string(filename), .Header = ReadHeader(bytes)};

  MifWalk::Visitor visitor;
  visitor.BeginLevel = [&](const MifWalk::LevelHead& head) {
    mif.Levels.push_back(
        {.Index = head.Index, .Offset = static_cast<std::int32_t>(head.Offset), .LevelSize = head.Size});
  };
  visitor.Tag = [&](const MifWalk::LevelHead&, const MifWalk::TagHead& head) {
    ++mif.TagHistogram[head.Name];
    // The reference holds during this call because levels are appended only in BeginLevel.
    MifLevelMetadata& level = mif.Levels.back();
    level.Tags.push_back(ReadTagRecord(bytes, head, mif.Header, level));
  };
  visitor.EndLevel = [&](const MifWalk::LevelHead& head, std::int64_t end) {
    mif.Levels.back().ParsedBytes = static_cast<std::int32_t>(end - head.Offset);
  };
  mif.Errors = MifWalk::WalkLevels(bytes, mif.Header.HeaderSize, visitor);
  // A level whose tags broke off early is counted too, since it was appended at its head.
  mif.ParsedLevelCount = static_cast<std::int32_t>(mif.Levels.size());
  return mif;
}

std::string ReadNullTerminatedAscii(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes) {
    if (byte == 0) break;
    // One character for each byte, so the length of the result, used for NameStringLength, is the
    // number of bytes before the zero.
    text.push_back(byte <= 127 ? static_cast<char>(byte) : '?');
  }
  return text;
}

std::string_view ClassifyWord(std::string_view layer_tag, std::uint16_t value) {
  const unsigned high = value >> 8;
  const unsigned low = value & 0xFFu;
  const unsigned nibble = value >> 12;
  if (layer_tag == "FLOR") {
    // The chasm classes depend on the high byte alone: 0x0C00 to 0x0CFF are all "DryChasm".
    if (high == 0x0C) return "DryChasm";
    if (high == 0x0D) return "WetChasm";
    if (high == 0x0E) return "LavaChasm";
    return "Floor";
  }
  if (layer_tag == "MAP1") {
    // Tested first, because 0 has equal bytes and would otherwise end up as "Wall" in the default
    // case below.
    if (value == 0) return "Empty";
    switch (nibble) {
      case 0x8:
        return "EntityOrFlat";
      case 0x9:
        return "TransparentWall";
      case 0xA:
        return "Edge";
      case 0xB:
        return "Door";
      case 0xC:
        return "Unknown0xC";
      case 0xD:
        return "Diagonal";
      case 0xE:
      case 0xF:
        return "OtherVoxel";
      default:
        // Reached for top nibbles 0 to 7. Equal bytes make a wall: 0x0505 is "Wall", 0x0305 is
        // "Raised".
        return low == high ? "Wall" : "Raised";
    }
  }
  if (layer_tag == "MAP2") return value == 0 ? "Empty" : "CeilingWall";
  return "Unknown";
}

// The three sizes are stored as given; the hash and the statistics come from `decoded`.
LayerMetadata BuildLayerMetadata(std::string_view layer_tag, std::span<const std::uint8_t> decoded,
                                 std::int32_t compressed_size, std::int32_t uncompressed_size,
                                 std::int32_t expected_voxel_bytes) {
  LayerMetadata layer{.CompressedSize = compressed_size,
                      .UncompressedSize = uncompressed_size,
                      .ExpectedVoxelBytes = expected_voxel_bytes,
                      .DecodedSha256 = Sha256Hex(decoded)};

  std::vector<std::uint16_t> words = MifWalk::ReadWords(decoded);
  layer.WordCount = static_cast<std::int32_t>(words.size());
  // front() and back() below need at least one word. An empty layer keeps zero counts, minimum and
  // maximum.
  if (words.empty()) return layer;

  // Sorting puts equal words side by side, so one pass can count them. Words 5, 0, 5, 0, 5 become
  // the runs (0, 2) and (5, 3): two unique words, three non-zero ones, and (5, 3) first in
  // TopWords.
  std::sort(words.begin(), words.end());
  layer.MinWord = words.front();
  layer.MaxWord = words.back();
  std::vector<WordCountMetadata> runs;
  for (std::size_t start = 0; start < words.size();) {
    std::size_t end = start;
    while (end < words.size() && words[end] == words[start]) ++end;
    const auto count = static_cast<std::int32_t>(end - start);
    runs.push_back({words[start], count});
    // Words of different values can share a class, hence the addition.
    layer.ClassCounts[std::string(ClassifyWord(layer_tag, words[start]))] += count;
    if (words[start] != 0) layer.NonZeroWordCount += count;
    start = end;
  }
  layer.UniqueWordCount = static_cast<std::int32_t>(runs.size());
  // Runs are in ascending word order already, so a stable sort by count keeps ties by word.
  std::stable_sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.Count > b.Count; });
  // Cut only after UniqueWordCount was taken from the full list; the minimum keeps resize from
  // adding empty entries to a short one.
  runs.resize(std::min(runs.size(), kTopWordCount));
  layer.TopWords = std::move(runs);
  return layer;
}

}  // namespace vuldo::MifParser
