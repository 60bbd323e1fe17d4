// A reader of ZIP archives, from a file or from bytes in memory.
//
// The archive's own numbers are not believed. An entry is inflated in blocks and held to the caller's limit:
// one that claims little and inflates to much is refused with invalid-data "ZIP_ENTRY_TOO_LARGE:<name>"
// before more than the limit is held, and one that claims much takes no more memory than its data can fill.
// After reading, the length must equal the declared one and the CRC-32 must match. The central directory
// is the authority: a local header may differ from it where the format allows (sizes and CRC left to a data
// descriptor, other extra fields). A damaged archive or entry is invalid-data "ZIP_DATA_INVALID:<reason>"; a
// file that cannot be read is a file error naming it.
//
// One thread at a time: reading moves the archive's position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {

struct ZipEntry {
  // As stored, in UTF-8, with "/" between folders; a folder's ends in "/". Nothing is normalised or checked.
  std::string Name;
  // What the archive declares: for listing and early refusal, never for sizing a buffer.
  std::uint64_t DeclaredSize = 0;
  std::uint64_t CompressedSize = 0;

  bool IsFolder() const { return !Name.empty() && Name.back() == '/'; }
};

// Whether two entries may carry one name. Refused, such an archive is invalid data
// "ZIP_DATA_INVALID:repeated name <name>"; allowed, both are listed, so that a reader with rules of its own
// about names can apply them.
enum class ZipRepeatedNames : std::uint8_t { Refuse, Allow };

class ZipReader {
 public:
  // Reads the central directory. A file that is no archive is invalid data; an empty one has no entries.
  explicit ZipReader(const std::filesystem::path& path, ZipRepeatedNames repeated = ZipRepeatedNames::Refuse);
  explicit ZipReader(std::vector<std::uint8_t> bytes);
  ~ZipReader();
  ZipReader(ZipReader&&) noexcept;
  ZipReader& operator=(ZipReader&&) noexcept;

  // In the order of the central directory.
  const std::vector<ZipEntry>& Entries() const { return entries_; }
  // The first entry of exactly this name.
  std::optional<std::size_t> Find(std::string_view name) const;

  // The whole content of entry `index`, at most `max_bytes` long. An index past the end is
  // argument-out-of-range.
  std::vector<std::uint8_t> Read(std::size_t index, std::size_t max_bytes);

 private:
  struct Archive;
  void ListEntries(ZipRepeatedNames repeated);

  std::unique_ptr<Archive> archive_;
  std::vector<ZipEntry> entries_;
};

}  // namespace vuldo
