/*
 * Reads ZIP archives through libzip, from a path or from bytes held in memory. Both constructors
 * open a handle and then copy the central directory into a list of entries, whose positions double
 * as libzip's indices when an entry is read. Reading inflates block by block against the caller's
 * limit and then compares the length with the declared one. Failures from libzip pass through one
 * function that sorts them into memory, file and data errors.
 */
#include "base/pack/zip_reader.h"

#include <zip.h>

#include <algorithm>
#include <new>
#include <unordered_set>
#include <utility>

#include "base/error.h"
#include "base/files/file_error.h"

namespace vuldo {
namespace {

constexpr std::size_t kBlock = 16384;
// Deflate cannot shrink data by more than about 1032 to 1.
constexpr std::uint64_t kMostExpansion = 1032;

// Owns a libzip error record.
struct ErrorRecord {
  zip_error_t Record;
  ErrorRecord() { zip_error_init(&Record); }
  ~ErrorRecord() { zip_error_fini(&Record); }
  ErrorRecord(const ErrorRecord&) = delete;
  ErrorRecord& operator=(const ErrorRecord&) = delete;
};

// The order matters: lack of memory comes first, then input failures with a system code, which
// become file errors. The same codes without a system reason fall through to invalid data.
[[noreturn]] void ThrowZipError(zip_error_t* error, const std::filesystem::path& path) {
  const int code = zip_error_code_zip(error);
  const int system = zip_error_code_system(error);
  if (code == ZIP_ER_MEMORY) throw std::bad_alloc();
  if ((code == ZIP_ER_OPEN || code == ZIP_ER_READ || code == ZIP_ER_SEEK || code == ZIP_ER_TELL) &&
      system != 0) {
    ThrowFileError(system, "ZIP_READ_FAILED", path);
  }
  // This code means that the file does not exist and needs no system code, so ENOENT is supplied
  // here.
  if (code == ZIP_ER_NOENT) ThrowFileError(ENOENT, "ZIP_READ_FAILED", path);
  Throw(ErrorKind::InvalidData, std::string("ZIP_DATA_INVALID:") + zip_error_strerror(error));
}

}  // namespace

// Lives on the heap so that moving a reader leaves its address alone. The handle reads straight
// from Bytes in the in-memory case; the destructor's body closes it before the members are
// destroyed, so the buffer outlives it.
struct ZipReader::Archive {
  std::filesystem::path Path;
  std::vector<std::uint8_t> Bytes;
  zip_t* Handle = nullptr;

  ~Archive() {
    // Closes the archive without writing anything back.
    if (Handle != nullptr) zip_discard(Handle);
  }
};

ZipReader::ZipReader(const std::filesystem::path& path, ZipRepeatedNames repeated)
    : archive_(std::make_unique<Archive>()) {
  archive_->Path = path;
  int code = 0;
  archive_->Handle = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (archive_->Handle == nullptr) {
    // zip_open reports only libzip's code; the system's reason for a failed open is still in errno.
    const int system = errno;
    ErrorRecord error;
    // The system code is attached only for open and read failures; for any other code errno may be
    // left from something unrelated.
    zip_error_set(&error.Record, code, code == ZIP_ER_OPEN || code == ZIP_ER_READ ? system : 0);
    ThrowZipError(&error.Record, path);
  }
  ListEntries(repeated);
}

ZipReader::ZipReader(std::vector<std::uint8_t> bytes) : archive_(std::make_unique<Archive>()) {
  archive_->Path = "(memory)";
  archive_->Bytes = std::move(bytes);
  ErrorRecord error;
  // The 0 tells libzip not to free the buffer, which stays owned by the archive record.
  zip_source_t* source =
      zip_source_buffer_create(archive_->Bytes.data(), archive_->Bytes.size(), 0, &error.Record);
  if (source == nullptr) ThrowZipError(&error.Record, archive_->Path);
  archive_->Handle = zip_open_from_source(source, ZIP_RDONLY, &error.Record);
  if (archive_->Handle == nullptr) {
    // On success the archive takes over the source; on failure it still belongs to the caller and
    // would leak without this.
    zip_source_free(source);
    ThrowZipError(&error.Record, archive_->Path);
  }
  ListEntries(ZipRepeatedNames::Refuse);
}

ZipReader::~ZipReader() = default;
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;

void ZipReader::ListEntries(ZipRepeatedNames repeated) {
  zip_t* const handle = archive_->Handle;
  const zip_int64_t count = zip_get_num_entries(handle, 0);
  RequireData(count >= 0, "ZIP_DATA_INVALID:entry count");
  entries_.reserve(static_cast<std::size_t>(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t status;
    zip_stat_init(&status);
    if (zip_stat_index(handle, static_cast<zip_uint64_t>(i), 0, &status) != 0) {
      ThrowZipError(zip_get_error(handle), archive_->Path);
    }
    // libzip flags which fields it filled in; one that is not flagged is replaced by an empty name
    // or 0. Entries are added in index order and none is skipped, so that list positions match the
    // archive's indices.
    entries_.push_back({(status.valid & ZIP_STAT_NAME) != 0 ? status.name : "",
                        (status.valid & ZIP_STAT_SIZE) != 0 ? status.size : 0,
                        (status.valid & ZIP_STAT_COMP_SIZE) != 0 ? status.comp_size : 0});
  }
  if (repeated == ZipRepeatedNames::Allow) return;
  // The views point into the names held by the entry list, which no longer grows at this point.
  std::unordered_set<std::string_view> names;
  for (const ZipEntry& entry : entries_)
    RequireData(names.insert(entry.Name).second, "ZIP_DATA_INVALID:repeated name {}", entry.Name);
}

// Searches linearly from the front, so with repeated names the earliest wins, and each call costs
// time in proportion to the number of entries.
std::optional<std::size_t> ZipReader::Find(std::string_view name) const {
  const auto it =
      std::find_if(entries_.begin(), entries_.end(), [&](const ZipEntry& e) { return e.Name == name; });
  if (it == entries_.end()) return std::nullopt;
  return static_cast<std::size_t>(it - entries_.begin());
}

std::vector<std::uint8_t> ZipReader::Read(std::size_t index, std::size_t max_bytes) {
  RequireInRange(index < entries_.size(), "index");
  const ZipEntry& entry = entries_[index];
  // Refuses early, before anything is inflated; the check in the loop covers entries that declare
  // too little.
  RequireData(entry.DeclaredSize <= max_bytes, "ZIP_ENTRY_TOO_LARGE:{}", entry.Name);

  zip_file_t* file = zip_fopen_index(archive_->Handle, index, 0);
  if (file == nullptr) ThrowZipError(zip_get_error(archive_->Handle), archive_->Path);
  // Closes the entry on every way out, including the errors thrown below.
  const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(file, zip_fclose);

  std::vector<std::uint8_t> content;
  // Reserves the smaller of the claim and what the packed data could yield: an entry that declares
  // 1 GB from 99 packed bytes gets (99 + 1) * 1032 = 103200 bytes. The added 1 keeps the estimate
  // above zero for an entry with no packed bytes.
  content.reserve(
      static_cast<std::size_t>(std::min(entry.DeclaredSize, (entry.CompressedSize + 1) * kMostExpansion)));
  std::uint8_t block[kBlock];
  while (true) {
    const zip_int64_t count = zip_fread(file, block, sizeof block);
    // libzip compares the CRC-32 when it reaches the end of the data, so a mismatch shows up here
    // as a negative count. The loop therefore has to read on until it gets 0.
    if (count < 0) ThrowZipError(zip_file_get_error(file), archive_->Path);
    if (count == 0) break;
    // Checked before the block is appended, so the content stays within the limit and the excess
    // is at most one block on the stack.
    RequireData(content.size() + static_cast<std::size_t>(count) <= max_bytes, "ZIP_ENTRY_TOO_LARGE:{}",
                entry.Name);
    content.insert(content.end(), block, block + count);
  }
  // Catches entries that end early or run past their claim while staying within the caller's
  // limit.
  RequireData(content.size() == entry.DeclaredSize,
              "ZIP_DATA_INVALID:length of {} is {}, not the declared {}", entry.Name, content.size(),
              entry.DeclaredSize);
  return content;
}

}  // namespace vuldo
