// How a read of one classic file travels: the relative path rule, a read-only view of the file's bytes, an
// owned copy of them, and a description without them.
//
// Every relative path of a classic file goes through `VuldoSourcePath::Normalize` once; afterwards paths keep
// the caller's case and are compared ignoring it (upper-casing, so "_" sorts after the letters). A slice of
// an archive member is a window onto the archive's buffer and shares its ownership, so it stays valid after
// the provider and the archive are gone.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"

namespace vuldo {

using VuldoBytes = std::vector<std::uint8_t>;
// Bytes that several readers share. Records that hold them compare them by identity: two records are equal
// only when they hold the very same buffer.
using VuldoSharedBytes = std::shared_ptr<const VuldoBytes>;

// The `Source` texts of slices, blobs and metadata.
inline constexpr std::string_view kLooseSource = "loose";
inline constexpr std::string_view kGlobalQdaSource = "GLOBAL.QDA";
inline constexpr std::string_view kMissingSource = "missing";

namespace VuldoSourcePath {

// Trims white space at both ends, turns backslashes into slashes and drops empty segments, keeping the case.
// Argument errors naming "path": "Vuldo source path is required." (empty or blank), "Vuldo source path must
// be relative." (a leading slash or a drive), "Vuldo source path is unsafe." (no segment left, a segment "."
// or "..", a colon or a control character).
std::string Normalize(std::string_view path);

}  // namespace VuldoSourcePath

// A description of one file without its bytes.
struct FileMetadata {
  std::string RelativePath;
  // "loose", "GLOBAL.QDA" or "missing"; callers also use it for files outside the classic data.
  std::string Source;
  bool Exists = false;
  std::int64_t Length = 0;
  // 64 upper-case hex digits, when computed.
  std::optional<std::string> Sha256;
  std::optional<std::int64_t> ArchiveOffset;
  std::optional<bool> Compressed;

  // (relative path, "missing", false, 0, absent, absent, absent).
  static FileMetadata Missing(std::string relative_path);

  bool operator==(const FileMetadata&) const = default;
};
VULDO_FIELDS(FileMetadata, RelativePath, Source, Exists, Length, Sha256, ArchiveOffset, Compressed)

// A read-only view of one classic file. `Owner` keeps `Memory` alive: the archive's buffer for a zero-copy
// member, the bytes read for a loose file.
struct VuldoSourceSlice {
  // The member name as the archive stores it, or the caller's normalized path for a loose file.
  std::string RelativePath;
  // "loose" or "GLOBAL.QDA".
  std::string Source;
  std::span<const std::uint8_t> Memory;
  std::optional<std::int64_t> ArchiveOffset;
  // The view holds decoded bytes of a compressed member.
  bool Compressed = false;
  std::optional<std::int32_t> ArchiveRecordIndex;
  bool IsZeroCopyArchiveView = false;
  std::shared_ptr<const void> Owner;

  std::int32_t Length() const { return static_cast<std::int32_t>(Memory.size()); }
};

// An owned copy of a classic file's bytes.
struct VuldoFileBlob {
  std::string RelativePath;
  std::string Source;
  VuldoSharedBytes Bytes;
  std::optional<std::int64_t> ArchiveOffset;
  std::optional<bool> Compressed;
  std::optional<std::int32_t> ArchiveRecordIndex;

  // A blob with a fresh copy of the slice's bytes and its other fields; `Compressed` is present.
  static VuldoFileBlob CopyOf(const VuldoSourceSlice& slice);

  // The bytes; empty when the blob holds none.
  std::span<const std::uint8_t> View() const;
  // (path, source, true, byte count, upper-case SHA-256 of the bytes, offset, compressed); the record index
  // is not carried over.
  FileMetadata ToMetadata() const;

  bool operator==(const VuldoFileBlob&) const = default;
};

}  // namespace vuldo
