// A map that keeps its entries in the order they were first inserted, with hashed lookup.
//
// Iteration, and so every file written from it, follows insertion order; assigning to an existing key keeps
// its place, and erasing closes the gap. Equality compares the entries in order. Lookup costs one hash;
// erasing costs the size of the map. Entries are `std::pair<Key, Value>` in a vector, as in a flat map: a key
// must not be changed through an iterator, and inserting or erasing invalidates iterators and references.
//
// With a transparent hash and equality (IgnoreCaseHash and IgnoreCaseEqual of base/text/case.h), lookups take
// any key that they accept, such as a std::string_view.
#pragma once

#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/containers/hashed_positions.h"
#include "base/error.h"

namespace vuldo {

template <typename Key, typename Value, typename Hash = std::hash<Key>, typename Equal = std::equal_to<Key>>
class OrderedMap {
  static constexpr bool kTransparent = requires {
    typename Hash::is_transparent;
    typename Equal::is_transparent;
  };

 public:
  using key_type = Key;
  using mapped_type = Value;
  using value_type = std::pair<Key, Value>;
  using size_type = std::size_t;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

 private:
  // The keys that lookups take: whatever converts to Key, and with a transparent hash and equality whatever
  // they take, such as a std::string_view.
  template <typename K>
  static constexpr bool kLookup = !std::is_convertible_v<const K&, const_iterator> &&
                                  (std::is_convertible_v<const K&, const Key&> ||
                                   (kTransparent && std::is_invocable_v<const Hash&, const K&>));

 public:
  OrderedMap() = default;
  // Later duplicates of a key are ignored, as with insert.
  OrderedMap(std::initializer_list<value_type> entries) {
    reserve(entries.size());
    for (const auto& entry : entries) insert(entry);
  }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  size_type size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  template <typename K>
  requires kLookup<K> iterator find(const K& key) { return detail::IteratorAt(begin(), end(), Locate(key)); }
  template <typename K>
  requires kLookup<K> const_iterator find(const K& key)
  const { return detail::IteratorAt(begin(), end(), Locate(key)); }
  template <typename K>
  requires kLookup<K>
  bool contains(const K& key) const { return Locate(key) != detail::HashedPositions::kNone; }
  template <typename K>
  requires kLookup<K> size_type count(const K& key)
  const { return contains(key) ? 1 : 0; }

  // A key-not-found error when the key is absent.
  template <typename K>
  requires kLookup<K> Value& at(const K& key) {
    const auto it = find(key);
    RequireFound(it != end());
    return it->second;
  }
  template <typename K>
  requires kLookup<K>
  const Value& at(const K& key) const {
    const auto it = find(key);
    RequireFound(it != end());
    return it->second;
  }

  // The value of `key`, appended with a default value when absent.
  Value& operator[](const Key& key) { return try_emplace(key).first->second; }
  Value& operator[](Key&& key) { return try_emplace(std::move(key)).first->second; }

  // Appends the entry unless its key is present; the bool tells whether it was appended.
  std::pair<iterator, bool> insert(const value_type& entry) { return try_emplace(entry.first, entry.second); }
  std::pair<iterator, bool> insert(value_type&& entry) {
    return try_emplace(std::move(entry.first), std::move(entry.second));
  }

  template <typename K, typename... Args>
  std::pair<iterator, bool> try_emplace(K&& key, Args&&... args) {
    const std::size_t hash = Hash{}(key);
    const std::size_t position =
        index_.Find(hash, [&](std::size_t p) { return Equal{}(entries_[p].first, key); });
    if (position != detail::HashedPositions::kNone)
      return {begin() + static_cast<std::ptrdiff_t>(position), false};
    entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                          std::forward_as_tuple(std::forward<Args>(args)...));
    index_.Append(hash);
    return {end() - 1, true};
  }

  // Sets the value of `key`, in its place when present, else at the end.
  template <typename K, typename V>
  std::pair<iterator, bool> insert_or_assign(K&& key, V&& value) {
    auto result = try_emplace(std::forward<K>(key), std::forward<V>(value));
    if (!result.second) result.first->second = std::forward<V>(value);
    return result;
  }

  // Removes the entry of `key`, if any; the later entries move up.
  template <typename K>
  requires kLookup<K> size_type erase(const K& key) {
    const std::size_t position = Locate(key);
    if (position == detail::HashedPositions::kNone) return 0;
    erase(begin() + static_cast<std::ptrdiff_t>(position));
    return 1;
  }
  iterator erase(const_iterator it) {
    const auto position = it - entries_.cbegin();
    index_.Erase(static_cast<std::size_t>(position));
    return entries_.erase(it);
  }

  void clear() {
    entries_.clear();
    index_.Clear();
  }
  void reserve(size_type count) {
    entries_.reserve(count);
    index_.Reserve(count);
  }

  bool operator==(const OrderedMap& other) const { return entries_ == other.entries_; }

 private:
  template <typename K>
  std::size_t Locate(const K& key) const {
    if constexpr (!kTransparent && !std::is_same_v<K, Key>) {
      return Locate(static_cast<const Key&>(Key(key)));
    } else {
      return index_.Find(Hash{}(key), [&](std::size_t p) { return Equal{}(entries_[p].first, key); });
    }
  }
  static void RequireFound(bool found) {
    Require(found, ErrorKind::KeyNotFound, "ORDERED_MAP_KEY_NOT_FOUND");
  }

  std::vector<value_type> entries_;
  detail::HashedPositions index_;
};

}  // namespace vuldo
