// The index of one opened install: every top-level file and every archive member, one entry per name.
//
// Names are looked up ignoring case. `Entries` is sorted by the upper-cased names, code unit by code unit, so
// an underscore sorts after every letter and "AB" before "A_B"; that order is part of the source-session
// identity.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/json/fields.h"
#include "base/text/case.h"

namespace vuldo {

enum class VuldoSourceOrigin : std::int32_t {
  LooseFile = 0,
  GlobalQda = 1,
};
VULDO_ENUM(VuldoSourceOrigin, LooseFile, GlobalQda)

struct VuldoSourceIndexEntry {
  // The normalized member name, or the file name of a loose file.
  std::string RelativePath;
  VuldoSourceOrigin Origin = VuldoSourceOrigin::LooseFile;
  std::int64_t Length = 0;
  // Absent for a loose file.
  std::optional<std::int64_t> ArchiveOffset;
  // The member's compression marker is not zero; false for a loose file.
  bool Compressed = false;
  // Footer position, from 0; absent for a loose file.
  std::optional<std::int32_t> ArchiveRecordIndex;
  // UTC ticks of a loose file when it was indexed; absent for an archive member.
  std::optional<std::int64_t> LastWriteTimeUtcTicks;

  bool operator==(const VuldoSourceIndexEntry&) const = default;
};
VULDO_FIELDS(VuldoSourceIndexEntry, RelativePath, Origin, Length, ArchiveOffset, Compressed,
             ArchiveRecordIndex, LastWriteTimeUtcTicks)

class VuldoSourceIndex {
 public:
  VuldoSourceIndex() = default;
  // Invalid data "Vuldo source index contains a case-insensitive duplicate: <path>" when two entries share a
  // name ignoring case.
  explicit VuldoSourceIndex(std::vector<VuldoSourceIndexEntry> entries);

  std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
  const std::vector<VuldoSourceIndexEntry>& Entries() const { return entries_; }

  // Both normalize the path first and so raise its argument errors.
  bool Contains(std::string_view relative_path) const;
  // The entry, or null. The pointer lives as long as the index.
  const VuldoSourceIndexEntry* TryGet(std::string_view relative_path) const;

 private:
  std::vector<VuldoSourceIndexEntry> entries_;
  // Name, ignoring case, to position in `entries_`.
  IgnoreCaseMap<std::size_t> positions_;
};

}  // namespace vuldo
