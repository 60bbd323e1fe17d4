/*
 * Reads a whole GLOBAL.QDA into memory, checks its layout and serves members from that buffer. The
 * file is a 16-bit member count, the members' bytes back to back, and a footer with one fixed-size
 * record per member; offsets are not stored but summed from the lengths. `Load` fills the entry
 * list and a name-to-position map that do not change afterwards, and lookups go through `Find`.
 * Plain members are returned as views of the buffer, while compressed ones go through the decoder
 * on every `TryOpen`.
 */
#include "source/archive/qda_archive.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/files/files.h"
#include "base/io/byte_order.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "source/archive/file_stamp.h"
#include "source/archive/hashing.h"
#include "source/archive/inf_key.h"

namespace vuldo {
namespace {

// The footer's 32-bit lengths stop at 4 GiB, and members at 2 GiB; an archive above this is not a classic
// one.
constexpr std::uint64_t kMaxArchiveBytes = std::uint64_t{1} << 31;

// The 12-byte name field: printable ASCII ended by a zero byte and zero-padded, or 12 characters without one.
std::string ReadDosName(const VuldoBytes& bytes, std::size_t offset) {
  // Starts at the full field, so a name of 12 characters needs no terminator. For "A.INF" the zero
  // at index 5 sets the length to 5, and bytes 5 to 11 must then all be zero.
  std::size_t length = QdaArchive::FilenameFieldLength;
  for (std::size_t i = 0; i < QdaArchive::FilenameFieldLength; ++i) {
    if (bytes[offset + i] == 0) {
      length = i;
      break;
    }
  }
  for (std::size_t i = length; i < QdaArchive::FilenameFieldLength; ++i) {
    RequireData(bytes[offset + i] == 0, "GLOBAL.QDA member name has non-zero bytes after its terminator.");
  }
  RequireData(length > 0, "GLOBAL.QDA contains an empty member name.");
  std::string name;
  name.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t byte = bytes[offset + i];
    RequireData(byte >= 0x20 && byte <= 0x7E, "GLOBAL.QDA member name contains a non-ASCII character.");
    // DOS separators become forward slashes before the name is normalised.
    name.push_back(byte == '\\' ? '/' : static_cast<char>(byte));
  }
  return name;
}

}  // namespace

QdaArchive QdaArchive::Load(const std::filesystem::path& path,
                            std::shared_ptr<const IVuldoQdaCompressionDecoder> decoder) {
  RequireArgument(!IsBlank(path.native()), "path", "Vuldo QDA path is required.");
  const std::filesystem::path full_path = FullPath(path);
  const std::optional<FileStamp> stamp = ReadFileStamp(full_path);
  if (!stamp) Throw(ErrorKind::FileNotFound, "Vuldo QDA archive was not found.", full_path.string());
  RequireData(!stamp->IsSymbolicLink, "Vuldo QDA archive must not be a reparse point.");
  if (!stamp->IsRegularFile)
    Throw(ErrorKind::FileNotFound, "Vuldo QDA archive was not found.", full_path.string());

  QdaArchive archive;
  archive.path_ = full_path.string();
  archive.decoder_ = std::move(decoder);
  archive.source_write_ticks_ = stamp->LastWriteTimeUtcTicks;
  // The write time was taken before this read, so a later write shows up against it in
  // `VerifyBackingFileUnchanged`. The length kept is that of the bytes actually held.
  auto bytes = std::make_shared<VuldoBytes>(ReadFileBytes(full_path, kMaxArchiveBytes));
  const std::int64_t length = static_cast<std::int64_t>(bytes->size());
  archive.source_length_ = length;

  RequireData(length >= 2, "GLOBAL.QDA is too short.");
  const std::int64_t count = LoadLittleEndian<std::uint16_t>(*bytes, 0);
  // The footer is found by counting back from the end of the file. With a count of 0 it starts at
  // the end, and the final check then accepts only a file of exactly 2 bytes.
  const std::int64_t footer_start = length - FooterEntryLength * count;
  RequireData(footer_start >= 2, "GLOBAL.QDA footer is outside file bounds.");

  archive.entries_.reserve(static_cast<std::size_t>(count));
  archive.positions_.reserve(static_cast<std::size_t>(count));
  // The payload begins after the 2-byte count. Members of 100 and 50 bytes take offsets 2 and 102,
  // and the footer must then begin at 152.
  std::int64_t offset = 2;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto field = static_cast<std::size_t>(footer_start + std::int64_t{FooterEntryLength} * i);
    std::string name = VuldoSourcePath::Normalize(ReadDosName(*bytes, field));
    const auto marker = LoadLittleEndian<std::uint16_t>(*bytes, field + 12);
    const auto member_length = LoadLittleEndian<std::uint32_t>(*bytes, field + 14);
    // Keeps the length within a signed 32-bit value, so the cast below loses nothing. The sum with
    // `offset` is done in 64 bits and cannot wrap.
    RequireData(member_length < 0x80000000u, "GLOBAL.QDA member is too large for this runtime: {}", name);
    const std::int64_t end = offset + member_length;
    RequireData(end <= footer_start, "GLOBAL.QDA member exceeds the payload boundary: {}", name);
    // The position is the size before the push below, so map and list stay in step. `name` is
    // moved into the entry last, because the map and the error messages need it first.
    const bool added = archive.positions_.emplace(name, archive.entries_.size()).second;
    RequireData(added, "GLOBAL.QDA contains a case-insensitive duplicate member: {}", name);
    archive.entries_.push_back(
        {std::move(name), i, offset, static_cast<std::int32_t>(member_length), marker});
    offset = end;
  }
  // A gap between the last member and the footer is refused too; bytes that belong to no member
  // would mean the lengths are wrong.
  RequireData(offset == footer_start,
              "GLOBAL.QDA payload/footer mismatch: parsed payload ends at {}, footer begins at {}.", offset,
              footer_start);

  archive.footer_start_ = footer_start;
  archive.parsed_payload_end_ = offset;
  // Hashed before the buffer is moved into the archive, which leaves `bytes` null.
  archive.sha256_ = Hashing::Sha256Hex(*bytes);
  archive.bytes_ = std::move(bytes);
  return archive;
}

std::int32_t QdaArchive::InfEntryCount() const {
  std::int32_t count = 0;
  for (const QdaEntry& entry : entries_) count += IsInfMemberName(entry.Name) ? 1 : 0;
  return count;
}

std::int32_t QdaArchive::CompressedEntryCount() const {
  std::int32_t count = 0;
  for (const QdaEntry& entry : entries_) count += entry.CompressionMarker != 0 ? 1 : 0;
  return count;
}

// Without a decoder this equals `CompressedEntryCount`, since `CanRead` then accepts marker 0
// alone.
std::int32_t QdaArchive::UnsupportedCompressedEntryCount() const {
  std::int32_t count = 0;
  for (const QdaEntry& entry : entries_) count += entry.CompressionMarker != 0 && !CanRead(entry) ? 1 : 0;
  return count;
}

std::vector<VuldoQdaEntryMetadata> QdaArchive::EnumerateEntries() const {
  std::vector<VuldoQdaEntryMetadata> list;
  list.reserve(entries_.size());
  for (const QdaEntry& entry : entries_) {
    list.push_back({entry.Name, entry.Index, entry.Offset, entry.Length, entry.CompressionMarker != 0});
  }
  return list;
}

bool QdaArchive::CanRead(const QdaEntry& entry) const {
  return entry.CompressionMarker == 0 || (decoder_ && decoder_->Supports(entry.CompressionMarker));
}

const QdaArchive::QdaEntry* QdaArchive::Find(std::string_view relative_path) const {
  const auto found = positions_.find(VuldoSourcePath::Normalize(relative_path));
  return found == positions_.end() ? nullptr : &entries_[found->second];
}

// `nullopt` stands for an unknown name; a known member that cannot be decoded throws. A plain
// member's slice is given `bytes_` along with its view, so the view can outlive the archive
// object.
std::optional<VuldoSourceSlice> QdaArchive::TryOpen(std::string_view relative_path) const {
  const QdaEntry* entry = Find(relative_path);
  if (!entry) return std::nullopt;
  const std::span<const std::uint8_t> stored(bytes_->data() + entry->Offset,
                                             static_cast<std::size_t>(entry->Length));
  if (entry->CompressionMarker == 0) {
    return VuldoSourceSlice{
        entry->Name, std::string(kGlobalQdaSource), stored, entry->Offset, false, entry->Index, true, bytes_};
  }
  // This also guarantees that `decoder_` is set for the calls below, as the marker is not 0 here.
  RequireData(CanRead(*entry), "GLOBAL.QDA member {} uses unsupported compression marker 0x{:04X}.",
              entry->Name, entry->CompressionMarker);

  std::shared_ptr<const VuldoBytes> decoded;
  try {
    decoded = std::make_shared<const VuldoBytes>(decoder_->Decode(entry->CompressionMarker, stored));
  } catch (const Error& error) {
    // Invalid-data errors pass unchanged. Other failures are wrapped as invalid data that names
    // the member and the decoder, with the first error kept as the cause, so callers meet one kind
    // of error for a bad member.
    if (error.Kind() == ErrorKind::InvalidData) throw;
    Error wrapped(ErrorKind::InvalidData, fmt::format("GLOBAL.QDA member {} could not be decoded by {}.",
                                                      entry->Name, decoder_->Identity()));
    wrapped.CausedBy(error);
    throw wrapped;
  } catch (const std::exception& error) {
    Error wrapped(ErrorKind::InvalidData, fmt::format("GLOBAL.QDA member {} could not be decoded by {}.",
                                                      entry->Name, decoder_->Identity()));
    wrapped.CausedBy(Error(ErrorKind::InputOutput, error.what()));
    throw wrapped;
  }
  const std::span<const std::uint8_t> view(decoded->data(), decoded->size());
  return VuldoSourceSlice{
      entry->Name,       std::string(kGlobalQdaSource), view, entry->Offset, true, entry->Index, false,
      std::move(decoded)};
}

std::optional<VuldoFileBlob> QdaArchive::TryRead(std::string_view relative_path) const {
  std::optional<VuldoSourceSlice> slice = TryOpen(relative_path);
  if (!slice) return std::nullopt;
  return VuldoFileBlob::CopyOf(*slice);
}

// The length is the stored one, so for a compressed member it can differ from the size of the
// slice that `TryOpen` returns.
FileMetadata QdaArchive::TryGetFileMetadata(std::string_view relative_path) const {
  const QdaEntry* entry = Find(relative_path);
  if (!entry) return FileMetadata::Missing(VuldoSourcePath::Normalize(relative_path));
  return {entry->Name,   std::string(kGlobalQdaSource), true, entry->Length, std::nullopt,
          entry->Offset, entry->CompressionMarker != 0};
}

// Compares the stamp alone and does not read the file again. Slices come from the loaded buffer
// whatever happens on disk, so a caller that needs the file itself unchanged has to ask here.
void QdaArchive::VerifyBackingFileUnchanged() const {
  const std::optional<FileStamp> stamp = ReadFileStamp(path_);
  RequireData(stamp && stamp->IsRegularFile && stamp->Length == source_length_ &&
                  stamp->LastWriteTimeUtcTicks == source_write_ticks_,
              "GLOBAL.QDA changed or disappeared after the Vuldo source session was opened.");
}

// The last field is true for any archive that `Load` returned, because `Load` refuses a payload
// that does not end at the footer.
QdaMetadata QdaArchive::ToMetadata() const {
  return {std::filesystem::path(path_).filename().string(),
          source_length_,
          sha256_,
          EntryCount(),
          InfEntryCount(),
          footer_start_,
          parsed_payload_end_,
          footer_start_ == parsed_payload_end_};
}

}  // namespace vuldo
