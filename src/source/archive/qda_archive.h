// GLOBAL.QDA: the classic archive that holds most of the game's data.
//
// Layout, all integers little-endian: a 16-bit member count N at offset 0, the members back to back from
// offset 2, and at the end a footer of N entries of 18 bytes in payload order (a 12-byte name, zero-padded, a
// 16-bit compression marker and a 32-bit length). The footer stores no offsets; the last member must end
// where the footer begins.
//
// `Load` reads the whole file once, checks its structure strictly and hashes it. Members are then served as
// windows onto the loaded buffer. A member with a non-zero compression marker reads only through a decoder
// given at load; nothing in the game passes one, so such members are unsupported and the default validation
// refuses the archive. The archive is immutable and may be read from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "base/text/case.h"
#include "source/archive/source_file.h"

namespace vuldo {

// Decodes members whose compression marker is not zero.
class IVuldoQdaCompressionDecoder {
 public:
  virtual ~IVuldoQdaCompressionDecoder() = default;
  // Names the decoder in error messages.
  virtual std::string Identity() const = 0;
  virtual bool Supports(std::uint16_t marker) const = 0;
  virtual VuldoBytes Decode(std::uint16_t marker, std::span<const std::uint8_t> stored) const = 0;
};

struct VuldoQdaEntryMetadata {
  std::string Name;
  std::int32_t RecordIndex = 0;
  std::int64_t Offset = 0;
  std::int32_t Length = 0;
  bool Compressed = false;

  bool operator==(const VuldoQdaEntryMetadata&) const = default;
};
VULDO_FIELDS(VuldoQdaEntryMetadata, Name, RecordIndex, Offset, Length, Compressed)

struct QdaMetadata {
  // The archive's file name as spelled on disk.
  std::string RelativePath;
  std::int64_t Length = 0;
  std::string Sha256;
  std::int32_t EntryCount = 0;
  std::int32_t InfEntryCount = 0;
  std::int64_t FooterStart = 0;
  std::int64_t ParsedPayloadEnd = 0;
  bool PayloadFooterMatch = false;

  bool operator==(const QdaMetadata&) const = default;
};
VULDO_FIELDS(QdaMetadata, RelativePath, Length, Sha256, EntryCount, InfEntryCount, FooterStart,
             ParsedPayloadEnd, PayloadFooterMatch)

class QdaArchive {
 public:
  static constexpr int FooterEntryLength = 18;
  static constexpr int FilenameFieldLength = 12;

  // Loads and checks the file. Errors, in order: argument "Vuldo QDA path is required." ("path");
  // file-not-found "Vuldo QDA archive was not found." (the parameter holds the full path); invalid data for a
  // symbolic link, a short file, a footer outside the file, a bad name, an oversized or overlong member, a
  // duplicate name, and a payload that does not end at the footer.
  static QdaArchive Load(const std::filesystem::path& path,
                         std::shared_ptr<const IVuldoQdaCompressionDecoder> decoder = nullptr);

  const std::string& Path() const { return path_; }
  // Upper-case SHA-256 of the whole file as loaded.
  const std::string& Sha256() const { return sha256_; }
  std::int64_t FooterStart() const { return footer_start_; }
  std::int64_t ParsedPayloadEnd() const { return parsed_payload_end_; }
  // The whole file as loaded; slices share it.
  const VuldoSharedBytes& Bytes() const { return bytes_; }

  std::int32_t EntryCount() const { return static_cast<std::int32_t>(entries_.size()); }
  // Members whose name ends with ".INF", ignoring case.
  std::int32_t InfEntryCount() const;
  std::int32_t CompressedEntryCount() const;
  // Compressed members that no decoder given at load reads.
  std::int32_t UnsupportedCompressedEntryCount() const;

  // In footer order.
  std::vector<VuldoQdaEntryMetadata> EnumerateEntries() const;

  // The member as a window onto the loaded bytes, or decoded through the decoder; nullopt when the name is
  // not in the archive. A compressed member that cannot be read fails with invalid data "GLOBAL.QDA member
  // <name> uses unsupported compression marker 0x<XXXX>.".
  std::optional<VuldoSourceSlice> TryOpen(std::string_view relative_path) const;
  // The same with a fresh copy of the bytes.
  std::optional<VuldoFileBlob> TryRead(std::string_view relative_path) const;
  // The member's description without a hash; `FileMetadata::Missing` when it is not in the archive.
  FileMetadata TryGetFileMetadata(std::string_view relative_path) const;

  // Invalid data "GLOBAL.QDA changed or disappeared after the Vuldo source session was opened." unless the
  // file on disk still has its loaded length and last write time. The contents are not read again.
  void VerifyBackingFileUnchanged() const;

  QdaMetadata ToMetadata() const;

 private:
  struct QdaEntry {
    std::string Name;
    std::int32_t Index = 0;
    std::int64_t Offset = 0;
    std::int32_t Length = 0;
    std::uint16_t CompressionMarker = 0;
  };

  bool CanRead(const QdaEntry& entry) const;
  const QdaEntry* Find(std::string_view relative_path) const;

  std::string path_;
  std::string sha256_;
  VuldoSharedBytes bytes_;
  // In footer order.
  std::vector<QdaEntry> entries_;
  // Name, ignoring case, to footer position.
  IgnoreCaseMap<std::size_t> positions_;
  std::shared_ptr<const IVuldoQdaCompressionDecoder> decoder_;
  std::int64_t source_length_ = 0;
  std::int64_t source_write_ticks_ = 0;
  std::int64_t footer_start_ = 0;
  std::int64_t parsed_payload_end_ = 0;
};

}  // namespace vuldo
