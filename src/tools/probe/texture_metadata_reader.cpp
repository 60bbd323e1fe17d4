/*
 * Builds one metadata record for each candidate texture file, choosing the reader by extension.
 * The SET and IMG/MNU readers load the whole file, work out count, size and encoding from its
 * length, name or header, and report problems as notes instead of errors. A file that cannot be
 * found still yields a record, so the result has as many entries as there were candidates. The
 * resolution planner relies on the support, existence and validity flags set here, so their
 * meaning must stay the same in each path.
 */
#include "tools/probe/texture_metadata_reader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include <fmt/core.h>

#include "base/io/byte_order.h"
#include "base/text/strings.h"
#include "tools/probe/probe_names.h"

namespace vuldo {
namespace VuldoTextureMetadataReader {
namespace {

constexpr std::string_view kMissingNote = "File was not found in loose files or GLOBAL.QDA.";
constexpr std::string_view kMissingBoundary = "metadata only; file missing";
constexpr std::string_view kSetBoundary = "metadata only; raw SET texture pixels are not included";
constexpr std::string_view kImgBoundary =
    "metadata only; raw IMG/MNU pixels and palette bytes are not included";

// One row of the size table below, in pixels. A row that matches by name outranks anything the
// file's bytes or length might suggest.
struct RawImgSize {
  std::string_view Filename;
  std::int32_t TextureCount;
  std::int32_t Width;
  std::int32_t Height;
};

// Headerless images whose size the file itself does not state.
constexpr std::array<RawImgSize, 15> kRawImgOverrides = {{
    {"VULDORW.IMG", 1, 16, 16},
    {"CITY.IMG", 1, 16, 11},
    {"DITHER.IMG", 1, 8, 100},
    {"DITHER2.IMG", 1, 8, 100},
    {"DUNGEON.IMG", 1, 14, 8},
    {"DZTTAV.IMG", 1, 64, 64},
    {"NOCAMP.IMG", 1, 25, 19},
    {"NOSPELL.IMG", 1, 25, 19},
    {"P1.IMG", 1, 320, 53},
    {"POPTALK.IMG", 1, 320, 77},
    {"S2.IMG", 1, 320, 36},
    {"SLIDER.IMG", 1, 289, 7},
    {"TOWN.IMG", 1, 9, 10},
    {"UPDOWN.IMG", 1, 8, 16},
    {"VILLAGE.IMG", 1, 8, 8},
}};

// Ignores case but compares the whole name, so a name with a folder part does not match. The
// pointer refers to the constant table and stays valid; null means the file has to be judged by
// its length or header.
const RawImgSize* FindRawOverride(std::string_view filename) {
  for (const RawImgSize& entry : kRawImgOverrides) {
    if (EqualsIgnoreCase(entry.Filename, filename)) return &entry;
  }
  return nullptr;
}

// Shared start of each record. It marks the file as supported, which ReadUnsupported has to take
// back.
VuldoTextureFileMetadata Base(std::string_view filename, std::vector<std::string> kinds,
                              std::string extension, std::string_view parser) {
  VuldoTextureFileMetadata record;
  record.Filename = std::string(filename);
  record.Extension = std::move(extension);
  record.DependencyKinds = std::move(kinds);
  record.Parser = std::string(parser);
  record.IsSupportedForTextureMetadata = true;
  return record;
}

// The record keeps its supported flag, which lets the resolution planner report the file as
// Missing; it tests for Unsupported first.
VuldoTextureFileMetadata Missing(std::string_view filename, std::vector<std::string> kinds,
                                 std::string extension, std::string_view parser) {
  VuldoTextureFileMetadata record = Base(filename, std::move(kinds), std::move(extension), parser);
  record.File = FileMetadata::Missing(std::string(filename));
  record.DataBoundary = kMissingBoundary;
  record.Notes = {std::string(kMissingNote)};
  return record;
}

// For files whose textures share one size, so the uniform, smallest and largest values are equal.
void SetSize(VuldoTextureFileMetadata& record, std::int32_t width, std::int32_t height) {
  record.UniformWidth = record.MinWidth = record.MaxWidth = width;
  record.UniformHeight = record.MinHeight = record.MaxHeight = height;
}

VuldoTextureFileMetadata ReadSet(const VuldoFileProvider& provider, std::string_view filename,
                                 std::vector<std::string> kinds, std::string extension) {
  const std::optional<VuldoFileBlob> blob = provider.TryReadAllBytes(filename);
  if (!blob) return Missing(filename, std::move(kinds), std::move(extension), SetParser);
  VuldoTextureFileMetadata record = Base(filename, std::move(kinds), std::move(extension), SetParser);
  record.File = blob->ToMetadata();
  record.DataBoundary = kSetBoundary;
  auto length = static_cast<std::int64_t>(blob->View().size());
  // 0x3FFF is 16383 bytes, one short of four chunks of 4096. Raising the length to 0x4000 makes
  // the count 4 with nothing left over; without it the file would count as 3 chunks and be
  // invalid. Just the local length changes, not the bytes or the file metadata.
  const bool padded = EqualsIgnoreCase(filename, "TBS2.SET") && length == 0x3FFF;
  if (padded) {
    length = 0x4000;
    record.Notes.emplace_back(
        "original Vuldo behavior pads TBS2.SET by one byte before counting 64x64 chunks.");
  }
  const bool multiple = length % SetChunkSize == 0;
  if (!multiple) {
    record.Notes.emplace_back("SET file length is not an exact multiple of a 64x64 paletted texture chunk.");
  }
  // An empty file passes the multiple test, because 0 % 4096 is 0, so the length has to be checked
  // as well.
  record.IsValidForTextureUse = length > 0 && multiple;
  // The division drops a partial chunk: 10000 bytes give 2 textures and an expected 8192 decoded
  // bytes. The count can therefore be above zero in a record that is not valid.
  record.TextureCount = static_cast<std::int32_t>(length / SetChunkSize);
  if (record.IsValidForTextureUse) SetSize(record, SetChunkWidth, SetChunkHeight);
  record.Compression = "None";
  record.EncodedDataLength = length;
  record.ExpectedDecodedByteCount = std::int64_t{record.TextureCount} * SetChunkSize;
  record.SetChunkSizeBytes = SetChunkSize;
  record.SetLengthMultipleOfChunkSize = multiple;
  record.SetUsedTbs2Padding = padded;
  return record;
}

// ReadImg compares the result with the text "Unrecognized" to decide whether the file is usable,
// so that name must stay the same in both places.
std::string_view CompressionName(std::int32_t code) {
  switch (code) {
    case 0:
      return "None";
    case 4:
      return "Type04";
    case 8:
      return "Type08";
    default:
      return "Unrecognized";
  }
}

// The order of the checks matters. Headerless files have to be caught by name or by length first,
// or their first pixels would be read as a header.
VuldoTextureFileMetadata ReadImg(const VuldoFileProvider& provider, std::string_view filename,
                                 std::vector<std::string> kinds, std::string extension) {
  const std::optional<VuldoFileBlob> blob = provider.TryReadAllBytes(filename);
  if (!blob) return Missing(filename, std::move(kinds), std::move(extension), ImgParser);
  VuldoTextureFileMetadata record = Base(filename, std::move(kinds), std::move(extension), ImgParser);
  record.File = blob->ToMetadata();
  record.DataBoundary = kImgBoundary;
  const std::span<const std::uint8_t> bytes = blob->View();
  const auto length = static_cast<std::int64_t>(bytes.size());
  // The name is tested before the length. DZTTAV.IMG is listed as 64 by 64, which is 4096 pixels,
  // so a file of that many bytes would also fit the wall rule below; it is reported as
  // RawOverride, not HeaderlessWall.
  if (const RawImgSize* raw = FindRawOverride(filename)) {
    record.Notes.emplace_back(
        "original Vuldo behavior uses hardcoded dimensions for this raw headerless IMG file.");
    record.IsValidForTextureUse = true;
    record.TextureCount = raw->TextureCount;
    SetSize(record, raw->Width, raw->Height);
    record.Compression = "RawOverride";
    record.EncodedDataLength = length;
    record.ExpectedDecodedByteCount = std::int64_t{raw->TextureCount} * raw->Width * raw->Height;
    record.HasEmbeddedPaletteFlag = false;
    return record;
  }
  if (length == SetChunkSize) {
    record.Notes.emplace_back(
        "original Vuldo behavior treats 4096-byte IMG files as headerless 64x64 wall textures.");
    record.IsValidForTextureUse = true;
    record.TextureCount = 1;
    SetSize(record, SetChunkWidth, SetChunkHeight);
    record.Compression = "HeaderlessWall";
    record.EncodedDataLength = length;
    record.ExpectedDecodedByteCount = SetChunkSize;
    record.HasEmbeddedPaletteFlag = false;
    return record;
  }
  // This check also guards the header reads below, which reach up to byte 11. The palette flag
  // stays unset here, meaning unknown, while the headerless cases above set it to false.
  if (length < ImgHeaderLength) {
    record.Notes.emplace_back(
        "File is shorter than the 12-byte IMG/MNU header used by original Vuldo behavior.");
    record.Compression = "Unrecognized";
    record.EncodedDataLength = length;
    return record;
  }
  // Values are read as unsigned and then widened, so 0xFFFF becomes 65535 and not -1.
  const auto word = [&bytes](std::size_t offset) {
    return std::int32_t{LoadLittleEndian<std::uint16_t>(bytes, offset)};
  };
  const std::int32_t width = word(4);
  const std::int32_t height = word(6);
  const std::int32_t flags = word(8);
  const std::int32_t data_length = word(10);
  // The low byte selects the encoding and bit 0x0100 announces a palette. Flags of 0x0104 thus
  // mean Type04 with an embedded palette.
  const std::int32_t code = flags & 0xFF;
  const std::string_view compression = CompressionName(code);
  const bool recognised = compression != "Unrecognized";
  if (!recognised) record.Notes.push_back(fmt::format("Unrecognized IMG/MNU low flags 0x{:04X}.", code));
  // A declared length of 1000 ends at byte 1012, so a file of exactly 1012 bytes is complete and
  // one of 1011 gets the note.
  const std::int64_t payload_end = std::int64_t{ImgHeaderLength} + data_length;
  if (payload_end > length) {
    record.Notes.emplace_back("File is shorter than the IMG/MNU header-declared image payload.");
  }
  const bool embedded_palette = (flags & 0x0100) != 0;
  // With a payload end of 1012 and a file of 1500 bytes, 488 bytes remain, fewer than 768, so the
  // note is added. A short palette does not make the image invalid.
  if (embedded_palette && std::max<std::int64_t>(0, length - payload_end) < EmbeddedPaletteLength) {
    record.Notes.emplace_back(
        "Embedded palette flag is set but there are not 768 palette bytes after image data.");
  }
  record.IsValidForTextureUse = recognised && payload_end <= length && width != 0 && height != 0;
  record.TextureCount = record.IsValidForTextureUse ? 1 : 0;
  // The declared size is recorded even when the file is invalid and its texture count is 0, so the
  // report still shows what the header said.
  SetSize(record, width, height);
  record.HeaderLength = ImgHeaderLength;
  record.FirstImageXOffset = word(0);
  record.FirstImageYOffset = word(2);
  record.ImageFlags = flags;
  record.Compression = std::string(compression);
  record.EncodedDataLength = data_length;
  // Widened before multiplying: 65535 times 65535 is 4294836225, which does not fit in a signed
  // 32-bit integer.
  record.ExpectedDecodedByteCount = static_cast<std::int64_t>(std::uint64_t(width) * std::uint64_t(height));
  record.HasEmbeddedPaletteFlag = embedded_palette;
  // Set whenever the flag is set, even if the bytes are not there. The largest possible value is
  // 12 + 65535 = 65547, so the cast loses nothing.
  if (embedded_palette) record.PaletteDataOffset = static_cast<std::int32_t>(payload_end);
  return record;
}

VuldoTextureFileMetadata ReadUnsupported(const VuldoFileProvider& provider, std::string_view filename,
                                         std::vector<std::string> kinds, std::string extension) {
  // The extension is copied here, not moved, because the note below still needs it.
  VuldoTextureFileMetadata record = Base(filename, std::move(kinds), extension, UnsupportedParser);
  record.IsSupportedForTextureMetadata = false;
  record.File = provider.TryGetFileMetadata(filename);
  record.DataBoundary = "metadata only; unsupported texture file was not parsed";
  record.Notes.push_back(fmt::format("Texture metadata reader does not yet support .{} files.", extension));
  if (!record.File.Exists) record.Notes.emplace_back(kMissingNote);
  return record;
}

}  // namespace

std::vector<VuldoTextureFileMetadata> Inspect(const VuldoFileProvider& provider,
                                              const VuldoTextureCandidates& candidates) {
  std::vector<VuldoTextureFileMetadata> records;
  for (const auto& [name, kinds] : candidates.Names()) records.push_back(Read(provider, name, kinds));
  // The candidates come ordered by name, so this sort brings files of the same extension together.
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    if (a.Extension != b.Extension) return a.Extension < b.Extension;
    return CompareIgnoreCase(a.Filename, b.Filename) < 0;
  });
  return records;
}

VuldoTextureFileMetadata Read(const VuldoFileProvider& provider, std::string_view filename,
                              std::vector<std::string> dependency_kinds) {
  // The extension is matched exactly, in upper case and without a dot; the other spelling of a
  // type would end up in ReadUnsupported.
  std::string extension = ProbeExtension(filename);
  if (extension == "SET")
    return ReadSet(provider, filename, std::move(dependency_kinds), std::move(extension));
  if (extension == "IMG" || extension == "MNU") {
    return ReadImg(provider, filename, std::move(dependency_kinds), std::move(extension));
  }
  return ReadUnsupported(provider, filename, std::move(dependency_kinds), std::move(extension));
}

}  // namespace VuldoTextureMetadataReader

void VuldoTextureCandidates::Add(std::span<const std::string> filenames, std::string_view kind) {
  for (const std::string& path : filenames) {
    const std::string_view name = ProbeFileName(path);
    // Checked before the map is touched, because operator[] would create an entry for the blank
    // name.
    if (IsBlank(name)) continue;
    std::vector<std::string>& kinds = names_[std::string(name)];
    // Keeps the kinds sorted and free of duplicates whatever the order of the calls. Adding
    // FlatTexture after VoxelTexture puts it in front, and adding it again changes nothing.
    const auto at = std::lower_bound(kinds.begin(), kinds.end(), kind);
    if (at == kinds.end() || *at != kind) kinds.insert(at, std::string(kind));
  }
}

}  // namespace vuldo
