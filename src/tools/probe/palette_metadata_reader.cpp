/*
 * Gathers candidate names, reads each file's bytes through the provider and turns lengths and
 * header words into palette records. Inspect drives this: it fills one name set for COL files and
 * one for images, then hands each name to ReadCol or ReadImg, which also work on their own. Both
 * start from Missing or Present and fill in only what the bytes support, so an unset optional
 * means the value could not be had or does not apply. Validity stays false unless a reader's
 * checks pass, and the notes tell why.
 */
#include "tools/probe/palette_metadata_reader.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <fmt/core.h>

#include "base/files/files.h"
#include "base/io/byte_order.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "tools/probe/probe_names.h"

namespace vuldo::VuldoPaletteMetadataReader {
namespace {

// These go into the record's Parser field; a file that was not found carries a different text from
// one that was read.
constexpr std::string_view kColParser = "original Vuldo behavior COLFile-compatible metadata probe";
constexpr std::string_view kColMissingParser = "original Vuldo behavior COL palette";
constexpr std::string_view kImgParser =
    "original Vuldo behavior DEREred-compatible embedded-palette metadata probe";
constexpr std::string_view kImgMissingParser = "original Vuldo behavior IMG embedded-palette metadata probe";

// A set of names compared ignoring case that keeps the spelling added first.
class NameSet {
 public:
  // names_ stays sorted ignoring case, which lower_bound relies on: a name goes in at the position
  // found unless the entry there already equals it. After "PAL.COL", adding "pal.col" changes
  // nothing. Blank names are dropped.
  void Add(std::string_view name) {
    if (IsBlank(name)) return;
    const auto at = std::lower_bound(
        names_.begin(), names_.end(), name,
        [](const std::string& a, std::string_view b) { return CompareIgnoreCase(a, b) < 0; });
    if (at == names_.end() || CompareIgnoreCase(*at, name) != 0) names_.insert(at, std::string(name));
  }
  const std::vector<std::string>& Names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

bool IsPaletteName(std::string_view name) { return EndsWithIgnoreCase(name, ".COL"); }
bool IsImageName(std::string_view name) {
  return EndsWithIgnoreCase(name, ".IMG") || EndsWithIgnoreCase(name, ".MNU");
}

VuldoPaletteFileMetadata Missing(std::string_view filename, std::string_view kind, std::string_view parser) {
  VuldoPaletteFileMetadata record;
  record.Filename = std::string(filename);
  record.Kind = std::string(kind);
  record.File = FileMetadata::Missing(std::string(filename));
  record.Parser = std::string(parser);
  record.DataBoundary = "metadata only; file missing";
  record.Notes = {"File was not found in loose files or GLOBAL.QDA."};
  return record;
}

VuldoPaletteFileMetadata Present(std::string_view filename, std::string_view kind, std::string_view parser,
                                 const VuldoFileBlob& blob) {
  VuldoPaletteFileMetadata record;
  record.Filename = std::string(filename);
  record.Kind = std::string(kind);
  record.File = blob.ToMetadata();
  record.Parser = std::string(parser);
  return record;
}

}  // namespace

std::vector<VuldoPaletteFileMetadata> Inspect(const std::filesystem::path& vuldo_directory,
                                              const VuldoFileProvider& provider,
                                              std::span<const std::string> additional_candidates) {
  // The known names go in first, so their spelling wins over the folder's and the candidates', and
  // they are probed even when the folder does not exist.
  NameSet palettes;
  NameSet images;
  for (const std::string_view name : KnownPaletteFiles) palettes.Add(name);
  if (IsFolder(vuldo_directory)) {
    for (const FolderEntry& entry : ListFolder(vuldo_directory)) {
      if (entry.IsFolder) continue;
      if (IsPaletteName(entry.Name)) palettes.Add(entry.Name);
      if (IsImageName(entry.Name)) images.Add(entry.Name);
    }
  }
  for (const std::string& candidate : additional_candidates) {
    const std::string_view name = ProbeFileName(candidate);
    if (IsPaletteName(name)) palettes.Add(name);
    if (IsImageName(name)) images.Add(name);
  }
  std::vector<VuldoPaletteFileMetadata> records;
  for (const std::string& name : palettes.Names()) records.push_back(ReadCol(provider, name));
  for (const std::string& name : images.Names()) records.push_back(ReadImg(provider, name));
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    if (a.Kind != b.Kind) return a.Kind < b.Kind;
    return CompareIgnoreCase(a.Filename, b.Filename) < 0;
  });
  return records;
}

VuldoPaletteFileMetadata ReadCol(const VuldoFileProvider& provider, std::string_view filename) {
  const std::optional<VuldoFileBlob> blob = provider.TryReadAllBytes(filename);
  if (!blob) return Missing(filename, "COL", kColMissingParser);
  VuldoPaletteFileMetadata record = Present(filename, "COL", kColParser, *blob);
  record.DataBoundary = "metadata only; raw palette RGB triplets are not included";
  const std::span<const std::uint8_t> bytes = blob->View();
  const auto length = static_cast<std::int64_t>(bytes.size());
  // Clamped at zero for a file shorter than its header. A 776-byte file gives 776 - 8 = 768
  // payload bytes and 256 triplets; a 5-byte file gives 0 and gets two notes, one on the header
  // and one on the payload.
  const std::int64_t payload = std::max<std::int64_t>(0, length - ColHeaderLength);
  bool length_matches = false;
  bool version_matches = false;
  if (length >= ColHeaderLength) {
    const auto length_field = LoadLittleEndian<std::uint32_t>(bytes, 0);
    const auto version = LoadLittleEndian<std::uint32_t>(bytes, 4);
    // A length field that no signed 32-bit value holds cannot match any file: the record says so, and the
    // rest of the probe goes on.
    if (length_field <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
      record.LengthField = static_cast<std::int32_t>(length_field);
    }
    // An unset length field makes this false before it is dereferenced. The field must equal the
    // whole file length, header included.
    length_matches = record.LengthField && *record.LengthField == length;
    version_matches = version == OriginalVuldoBehaviorColVersion;
    record.LengthFieldMatchesFileLength = length_matches;
    record.VersionHex = fmt::format("0x{:08X}", version);
    record.VersionMatchesOriginalVuldoBehaviorValue = version_matches;
  } else {
    record.Notes.emplace_back("File is shorter than the 8-byte COL header used by original Vuldo behavior.");
  }
  // All three tests must hold: a 776-byte file with another version still reports 256 triplets but
  // is not valid.
  record.IsValidForPaletteUse = length == ColFileLength && length_matches && version_matches;
  if (payload != PaletteTripletDataLength)
    record.Notes.emplace_back("Payload does not contain exactly 256 RGB triplets.");
  record.HeaderLength = ColHeaderLength;
  record.PaletteDataOffset = ColHeaderLength;
  record.PaletteDataLength = static_cast<std::int32_t>(payload);
  record.ColorTripletCount = record.ColorCount = static_cast<std::int32_t>(payload / 3);
  return record;
}

VuldoPaletteFileMetadata ReadImg(const VuldoFileProvider& provider, std::string_view filename) {
  const std::optional<VuldoFileBlob> blob = provider.TryReadAllBytes(filename);
  if (!blob) return Missing(filename, "IMG", kImgMissingParser);
  VuldoPaletteFileMetadata record = Present(filename, "IMG", kImgParser, *blob);
  const std::span<const std::uint8_t> bytes = blob->View();
  const auto length = static_cast<std::int64_t>(bytes.size());
  // Tested before the header is parsed, since here all 64 x 64 = 4096 bytes count as pixels, and
  // parsing would take the first twelve for sizes and flags. The header length stays unset.
  if (length == 4096) {
    record.DataBoundary = "metadata only; raw image pixels are not included";
    record.ImageWidth = record.ImageHeight = 64;
    record.ImageDataLength = 4096;
    record.HasEmbeddedPaletteFlag = false;
    record.Notes.emplace_back(
        "original Vuldo behavior treats 4096-byte IMG files as headerless 64x64 wall textures; no embedded "
        "palette "
        "is read.");
    return record;
  }
  record.DataBoundary = "metadata only; raw image pixels and embedded palette RGB triplets are not included";
  record.HeaderLength = ImgHeaderLength;
  if (length < ImgHeaderLength) {
    record.Notes.emplace_back("File is shorter than the 12-byte IMG header used by original Vuldo behavior.");
    return record;
  }
  // Reads an unsigned 16-bit word and widens it, so values run from 0 to 65535 and never turn
  // negative. The length test above keeps the highest read, at offset 10, inside the file.
  const auto word = [&bytes](std::size_t offset) {
    return std::int32_t{LoadLittleEndian<std::uint16_t>(bytes, offset)};
  };
  record.ImageWidth = word(4);
  record.ImageHeight = word(6);
  record.ImageFlags = word(8);
  record.ImageDataLength = word(10);
  record.HasEmbeddedPaletteFlag = (*record.ImageFlags & 0x0100) != 0;
  if (!*record.HasEmbeddedPaletteFlag) {
    record.Notes.emplace_back("IMG header does not set the embedded palette flag.");
    return record;
  }
  // The palette follows the pixels: a data length of 64000 puts it at 64012. The sum is at most
  // 65547, far inside 32 bits.
  const std::int32_t offset = *record.ImageDataLength + ImgHeaderLength;
  // Zero when the header claims more image data than the file holds. A file of 64780 bytes with
  // its palette at 64012 leaves exactly 768; one of 64112 bytes leaves 100, reported as 33
  // triplets and not valid.
  const std::int64_t available = std::max<std::int64_t>(0, length - offset);
  record.PaletteDataOffset = offset;
  record.PaletteDataLength =
      static_cast<std::int32_t>(std::min<std::int64_t>(available, PaletteTripletDataLength));
  record.ColorTripletCount = record.ColorCount = *record.PaletteDataLength / 3;
  if (available < PaletteTripletDataLength) {
    record.Notes.emplace_back(
        "Embedded palette flag is set but there are not 768 palette bytes after image data.");
    return record;
  }
  // Validity here rests on the flag and on 768 bytes being present; extra bytes only add a note.
  record.IsValidForPaletteUse = true;
  if (available > PaletteTripletDataLength) {
    record.Notes.emplace_back(
        "File has trailing bytes after the first 768-byte embedded palette; original Vuldo behavior reads "
        "the first "
        "palette only.");
  }
  return record;
}

}  // namespace vuldo::VuldoPaletteMetadataReader
