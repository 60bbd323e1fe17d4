// A set that keeps its members in the order they were first inserted, with hashed lookup.
//
// The companion of OrderedMap (ordered_map.h), with the same rules: insertion order, erasing closes the gap,
// equality in order, transparent lookup with a transparent hash and equality.
#pragma once

#include <functional>
#include <initializer_list>
#include <utility>

#include "base/containers/ordered_entries.h"

namespace vuldo {

template <typename Key, typename Hash = std::hash<Key>, typename Equal = std::equal_to<Key>>
class OrderedSet : public detail::OrderedEntries<Key, Key, Hash, Equal, detail::EntryIsKey> {
  using Base = detail::OrderedEntries<Key, Key, Hash, Equal, detail::EntryIsKey>;

 public:
  using value_type = Key;
  using iterator = typename Base::const_iterator;
  using typename Base::const_iterator;

  OrderedSet() = default;
  OrderedSet(std::initializer_list<Key> keys) {
    this->reserve(keys.size());
    for (const auto& key : keys) insert(key);
  }

  // Appends the key unless it is present; the bool tells whether it was appended.
  template <typename K>
  std::pair<iterator, bool> insert(K&& key) {
    const auto [position, appended] = this->EmplaceUnique(key, std::forward<K>(key));
    return {this->begin() + static_cast<std::ptrdiff_t>(position), appended};
  }

  using Base::erase;
  iterator erase(iterator it) { return this->EraseAt(it); }
};

}  // namespace vuldo
