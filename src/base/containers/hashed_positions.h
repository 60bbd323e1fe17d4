// The lookup behind OrderedMap and OrderedSet: an open-addressing table from a key's hash to its position in
// the owner's vector of entries. The owner keeps the entries; this keeps their hashes and the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vuldo::detail {

class HashedPositions {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // The position of the entry with `hash` for which `matches(position)` holds, or kNone.
  template <typename Matches>
  std::size_t Find(std::size_t hash, Matches matches) const {
    if (slots_.empty()) return kNone;
    for (std::size_t slot = SlotOf(hash);; slot = (slot + 1) & mask_) {
      const std::uint32_t stored = slots_[slot];
      if (stored == 0) return kNone;
      if (hashes_[stored - 1] == hash && matches(stored - 1)) return stored - 1;
    }
  }

  // Records that the entry with `hash` now stands at the end of the owner's entries.
  void Append(std::size_t hash) {
    hashes_.push_back(hash);
    if ((hashes_.size() + 1) * 2 > slots_.size()) {
      Rebuild(hashes_.size() * 2);
    } else {
      Place(hashes_.size() - 1);
    }
  }

  // Records that the entry at `position` was removed and those after it moved down by one.
  void Erase(std::size_t position) {
    hashes_.erase(hashes_.begin() + static_cast<std::ptrdiff_t>(position));
    Rebuild(hashes_.size());
  }

  void Reserve(std::size_t count) {
    hashes_.reserve(count);
    if ((count + 1) * 2 > slots_.size()) Rebuild(count);
  }

  void Clear() {
    hashes_.clear();
    slots_.clear();
    mask_ = 0;
  }

 private:
  std::size_t SlotOf(std::size_t hash) const {
    // Fibonacci hashing spreads weak hashes, such as the identity of std::hash<int>, over the table.
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ULL) >> 32) & mask_;
  }

  void Place(std::size_t position) {
    std::size_t slot = SlotOf(hashes_[position]);
    while (slots_[slot] != 0) slot = (slot + 1) & mask_;
    slots_[slot] = static_cast<std::uint32_t>(position + 1);
  }

  // Makes room for `count` entries at half load and places every entry again.
  void Rebuild(std::size_t count) {
    std::size_t size = 8;
    while (size < (count + 1) * 2) size *= 2;
    slots_.assign(size, 0);
    mask_ = size - 1;
    for (std::size_t position = 0; position < hashes_.size(); ++position) Place(position);
  }

  std::vector<std::size_t> hashes_;
  std::vector<std::uint32_t> slots_;  // position + 1; 0 is empty
  std::size_t mask_ = 0;
};

}  // namespace vuldo::detail
