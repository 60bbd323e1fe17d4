/*
 * Sorts the entries once, then maps each name to its position in the sorted list; lookups
 * normalize the path and go through that map.
 */
#include "source/archive/source_index.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/case.h"
#include "source/archive/source_file.h"

namespace vuldo {

VuldoSourceIndex::VuldoSourceIndex(std::vector<VuldoSourceIndexEntry> entries)
    : entries_(std::move(entries)) {
  // Sorting must come before the map is filled, because the map stores positions, which a later
  // reordering would leave pointing at the wrong entries.
  std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
    return CompareIgnoreCase(a.RelativePath, b.RelativePath) < 0;
  });
  positions_.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const bool added = positions_.emplace(entries_[i].RelativePath, i).second;
    RequireData(added, "Vuldo source index contains a case-insensitive duplicate: {}",
                entries_[i].RelativePath);
  }
}

bool VuldoSourceIndex::Contains(std::string_view relative_path) const {
  return TryGet(relative_path) != nullptr;
}

const VuldoSourceIndexEntry* VuldoSourceIndex::TryGet(std::string_view relative_path) const {
  const auto found = positions_.find(VuldoSourcePath::Normalize(relative_path));
  return found == positions_.end() ? nullptr : &entries_[found->second];
}

}  // namespace vuldo
