// A set that keeps its members in the order they were first inserted, with hashed lookup.
//
// The companion of OrderedMap (ordered_map.h), with the same rules: insertion order, erasing closes the gap,
// equality in order, transparent lookup with a transparent hash and equality.
#pragma once

#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/containers/hashed_positions.h"

namespace vuldo {

template <typename Key, typename Hash = std::hash<Key>, typename Equal = std::equal_to<Key>>
class OrderedSet {
  static constexpr bool kTransparent = requires {
    typename Hash::is_transparent;
    typename Equal::is_transparent;
  };

 public:
  using key_type = Key;
  using value_type = Key;
  using size_type = std::size_t;
  using iterator = typename std::vector<Key>::const_iterator;
  using const_iterator = iterator;

 private:
  // The keys that lookups take: whatever converts to Key, and with a transparent hash and equality whatever
  // they take, such as a std::string_view.
  template <typename K>
  static constexpr bool kLookup = !std::is_convertible_v<const K&, const_iterator> &&
                                  (std::is_convertible_v<const K&, const Key&> ||
                                   (kTransparent && std::is_invocable_v<const Hash&, const K&>));

 public:
  OrderedSet() = default;
  OrderedSet(std::initializer_list<Key> keys) {
    reserve(keys.size());
    for (const auto& key : keys) insert(key);
  }

  iterator begin() const { return keys_.begin(); }
  iterator end() const { return keys_.end(); }
  size_type size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }

  template <typename K>
  requires kLookup<K> iterator find(const K& key)
  const { return detail::IteratorAt(begin(), end(), Locate(key)); }
  template <typename K>
  requires kLookup<K>
  bool contains(const K& key) const { return Locate(key) != detail::HashedPositions::kNone; }
  template <typename K>
  requires kLookup<K> size_type count(const K& key)
  const { return contains(key) ? 1 : 0; }

  // Appends the key unless it is present; the bool tells whether it was appended.
  template <typename K>
  std::pair<iterator, bool> insert(K&& key) {
    const std::size_t hash = Hash{}(key);
    const std::size_t position = index_.Find(hash, [&](std::size_t p) { return Equal{}(keys_[p], key); });
    if (position != detail::HashedPositions::kNone)
      return {begin() + static_cast<std::ptrdiff_t>(position), false};
    keys_.emplace_back(std::forward<K>(key));
    index_.Append(hash);
    return {end() - 1, true};
  }

  template <typename K>
  requires kLookup<K> size_type erase(const K& key) {
    const std::size_t position = Locate(key);
    if (position == detail::HashedPositions::kNone) return 0;
    erase(begin() + static_cast<std::ptrdiff_t>(position));
    return 1;
  }
  iterator erase(iterator it) {
    index_.Erase(static_cast<std::size_t>(it - keys_.cbegin()));
    return keys_.erase(it);
  }

  void clear() {
    keys_.clear();
    index_.Clear();
  }
  void reserve(size_type count) {
    keys_.reserve(count);
    index_.Reserve(count);
  }

  bool operator==(const OrderedSet& other) const { return keys_ == other.keys_; }

 private:
  template <typename K>
  std::size_t Locate(const K& key) const {
    if constexpr (!kTransparent && !std::is_same_v<K, Key>) {
      return Locate(static_cast<const Key&>(Key(key)));
    } else {
      return index_.Find(Hash{}(key), [&](std::size_t p) { return Equal{}(keys_[p], key); });
    }
  }

  std::vector<Key> keys_;
  detail::HashedPositions index_;
};

}  // namespace vuldo
