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
#include <tuple>
#include <utility>
#include <vector>

#include "base/containers/ordered_entries.h"
#include "base/error.h"

namespace vuldo {

template <typename Key, typename Value, typename Hash = std::hash<Key>, typename Equal = std::equal_to<Key>>
class OrderedMap
    : public detail::OrderedEntries<std::pair<Key, Value>, Key, Hash, Equal, detail::FirstIsKey> {
  using Base = detail::OrderedEntries<std::pair<Key, Value>, Key, Hash, Equal, detail::FirstIsKey>;
  template <typename K>
  static constexpr bool kLookup = Base::template kLookup<K>;

 public:
  using mapped_type = Value;
  using value_type = std::pair<Key, Value>;
  using iterator = typename std::vector<value_type>::iterator;
  using typename Base::const_iterator;
  using typename Base::size_type;

  OrderedMap() = default;
  // Later duplicates of a key are ignored, as with insert.
  OrderedMap(std::initializer_list<value_type> entries) {
    this->reserve(entries.size());
    for (const auto& entry : entries) insert(entry);
  }

  using Base::begin;
  using Base::end;
  iterator begin() { return this->entries_.begin(); }
  iterator end() { return this->entries_.end(); }

  using Base::find;
  template <typename K>
  requires kLookup<K> iterator find(const K& key) {
    return detail::IteratorAt(begin(), end(), this->Locate(key));
  }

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
    const auto [position, appended] =
        this->EmplaceUnique(key, std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                            std::forward_as_tuple(std::forward<Args>(args)...));
    return {begin() + static_cast<std::ptrdiff_t>(position), appended};
  }

  // Sets the value of `key`, in its place when present, else at the end.
  template <typename K, typename V>
  std::pair<iterator, bool> insert_or_assign(K&& key, V&& value) {
    auto result = try_emplace(std::forward<K>(key), std::forward<V>(value));
    if (!result.second) result.first->second = std::forward<V>(value);
    return result;
  }

  using Base::erase;
  iterator erase(const_iterator it) { return this->EraseAt(it); }

 private:
  static void RequireFound(bool found) {
    Require(found, ErrorKind::KeyNotFound, "ORDERED_MAP_KEY_NOT_FOUND");
  }
};

}  // namespace vuldo
