// What OrderedMap and OrderedSet share: their entries in a vector in insertion order, the hashed positions of
// the entries' keys, and every step that finds, counts or erases by key or only reads the entries.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/containers/hashed_positions.h"

namespace vuldo::detail {

// The key of a set's entry is the entry itself; the key of a map's entry is its first.
struct EntryIsKey {
  template <typename Entry>
  const Entry& operator()(const Entry& entry) const {
    return entry;
  }
};
struct FirstIsKey {
  template <typename Entry>
  const auto& operator()(const Entry& entry) const {
    return entry.first;
  }
};

// The owner's iterator at `position`, or `end` when the position is kNone.
template <typename Iterator>
Iterator IteratorAt(Iterator begin, Iterator end, std::size_t position) {
  return position == HashedPositions::kNone ? end : begin + static_cast<std::ptrdiff_t>(position);
}

// `KeyOf{}(entry)` is an entry's key.
template <typename Entry, typename Key, typename Hash, typename Equal, typename KeyOf>
class OrderedEntries {
  static constexpr bool kTransparent = requires {
    typename Hash::is_transparent;
    typename Equal::is_transparent;
  };

 public:
  using key_type = Key;
  using size_type = std::size_t;
  using const_iterator = typename std::vector<Entry>::const_iterator;

 protected:
  // The keys that lookups take: whatever converts to Key, and with a transparent hash and equality whatever
  // they take, such as a std::string_view.
  template <typename K>
  static constexpr bool kLookup = !std::is_convertible_v<const K&, const_iterator> &&
                                  (std::is_convertible_v<const K&, const Key&> ||
                                   (kTransparent && std::is_invocable_v<const Hash&, const K&>));

 public:
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  size_type size() const { return entries_.size(); }
  // The entries that fit before the vector grows.
  size_type capacity() const { return entries_.capacity(); }
  bool empty() const { return entries_.empty(); }

  template <typename K>
  requires kLookup<K> const_iterator find(const K& key)
  const { return IteratorAt(begin(), end(), Locate(key)); }
  template <typename K>
  requires kLookup<K>
  bool contains(const K& key) const { return Locate(key) != HashedPositions::kNone; }
  template <typename K>
  requires kLookup<K> size_type count(const K& key)
  const { return contains(key) ? 1 : 0; }

  // Removes the entry of `key`, if any; the later entries move up.
  template <typename K>
  requires kLookup<K> size_type erase(const K& key) {
    const std::size_t position = Locate(key);
    if (position == HashedPositions::kNone) return 0;
    EraseAt(begin() + static_cast<std::ptrdiff_t>(position));
    return 1;
  }

  void clear() {
    entries_.clear();
    index_.Clear();
  }
  void reserve(size_type count) {
    entries_.reserve(count);
    index_.Reserve(count);
  }

  bool operator==(const OrderedEntries& other) const { return entries_ == other.entries_; }

 protected:
  // The position of the entry of `key`, or kNone.
  template <typename K>
  std::size_t Locate(const K& key) const {
    if constexpr (!kTransparent && !std::is_same_v<K, Key>) {
      return Locate(static_cast<const Key&>(Key(key)));
    } else {
      return Find(Hash{}(key), key);
    }
  }

  // Appends the entry made from `args` unless an entry of `key` is present: the position of the entry of
  // `key`, and whether it was appended.
  template <typename K, typename... Args>
  std::pair<std::size_t, bool> EmplaceUnique(const K& key, Args&&... args) {
    const std::size_t hash = Hash{}(key);
    const std::size_t position = Find(hash, key);
    if (position != HashedPositions::kNone) return {position, false};
    entries_.emplace_back(std::forward<Args>(args)...);
    index_.Append(hash);
    return {entries_.size() - 1, true};
  }

  typename std::vector<Entry>::iterator EraseAt(const_iterator it) {
    index_.Erase(static_cast<std::size_t>(it - entries_.cbegin()));
    return entries_.erase(it);
  }

  std::vector<Entry> entries_;

 private:
  template <typename K>
  std::size_t Find(std::size_t hash, const K& key) const {
    return index_.Find(hash, [&](std::size_t p) { return Equal{}(KeyOf{}(entries_[p]), key); });
  }

  HashedPositions index_;
};

}  // namespace vuldo::detail
