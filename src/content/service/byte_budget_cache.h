// A least-recently-used cache whose capacity is a budget of bytes.
//
// Each item is stored with a size that the caller gives; the sizes never sum past the budget, and room is
// made by dropping the least recently used items. An item larger than the whole budget is refused. Values
// that leave the cache (evicted, replaced under their key, or cleared) go to the optional callback, which
// always runs after the cache's lock is released, on the calling thread, so it may call back into the cache.
// Under its lock the cache calls nothing but the key's hash and equality. Any thread may use it.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/json/fields.h"

namespace vuldo {

struct VuldoCacheSnapshot {
  std::int64_t BudgetBytes = 0;
  std::int64_t CurrentBytes = 0;
  std::int32_t EntryCount = 0;

  bool operator==(const VuldoCacheSnapshot&) const = default;
};
VULDO_FIELDS(VuldoCacheSnapshot, BudgetBytes, CurrentBytes, EntryCount)

template <class TKey, class TValue, class Hash = std::hash<TKey>, class Equal = std::equal_to<TKey>>
class VuldoByteBudgetLruCache {
 public:
  struct Entry {
    TKey Key;
    TValue Value;
    std::int64_t SizeBytes = 0;
  };
  using EvictionCallback = std::function<void(const TValue&)>;

  // Argument-out-of-range "Cache byte budget must be positive." ("budgetBytes") for a budget below 1.
  explicit VuldoByteBudgetLruCache(std::int64_t budget_bytes, EvictionCallback on_evicted = nullptr)
      : budget_bytes_(budget_bytes), on_evicted_(std::move(on_evicted)) {
    RequireInRange(budget_bytes >= 1, "budgetBytes", "Cache byte budget must be positive.");
  }

  std::int64_t BudgetBytes() const { return budget_bytes_; }

  VuldoCacheSnapshot Snapshot() const {
    const std::lock_guard lock(gate_);
    return {budget_bytes_, current_bytes_, static_cast<std::int32_t>(lookup_.size())};
  }

  // A hit becomes the most recently used entry.
  std::optional<TValue> TryGet(const TKey& key) {
    const std::lock_guard lock(gate_);
    const auto found = lookup_.find(key);
    if (found == lookup_.end()) return std::nullopt;
    lru_.splice(lru_.begin(), lru_, found->second);
    return found->second->Value;
  }

  // Replaces an entry of the same key (reporting its value whatever happens next), then evicts from the least
  // recently used end until the item fits. False, storing nothing, for an item larger than the budget.
  // Argument-out-of-range "Cached content size must not be negative." ("sizeBytes") changes nothing.
  bool Set(const TKey& key, TValue value, std::int64_t size_bytes) {
    RequireInRange(size_bytes >= 0, "sizeBytes", "Cached content size must not be negative.");
    std::vector<TValue> evicted;
    bool stored = false;
    {
      const std::lock_guard lock(gate_);
      if (const auto found = lookup_.find(key); found != lookup_.end()) RemoveNode(found->second, evicted);
      if (size_bytes <= budget_bytes_) {
        while (budget_bytes_ - size_bytes < current_bytes_ && !lru_.empty()) {
          RemoveNode(std::prev(lru_.end()), evicted);
        }
        lru_.push_front(Entry{key, std::move(value), size_bytes});
        lookup_.emplace(key, lru_.begin());
        current_bytes_ += size_bytes;
        stored = true;
      }
    }
    NotifyEvicted(evicted);
    return stored;
  }

  // Reports the values from the most recently used to the least.
  void Clear() {
    std::vector<TValue> evicted;
    {
      const std::lock_guard lock(gate_);
      evicted.reserve(lru_.size());
      for (auto& entry : lru_) evicted.push_back(std::move(entry.Value));
      lookup_.clear();
      lru_.clear();
      current_bytes_ = 0;
    }
    NotifyEvicted(evicted);
  }

 private:
  using Node = typename std::list<Entry>::iterator;

  void RemoveNode(Node node, std::vector<TValue>& evicted) {
    lookup_.erase(node->Key);
    current_bytes_ -= node->SizeBytes;
    evicted.push_back(std::move(node->Value));
    lru_.erase(node);
  }

  void NotifyEvicted(const std::vector<TValue>& values) const {
    if (!on_evicted_) return;
    for (const auto& value : values) on_evicted_(value);
  }

  const std::int64_t budget_bytes_;
  const EvictionCallback on_evicted_;
  mutable std::mutex gate_;
  std::list<Entry> lru_;
  std::unordered_map<TKey, Node, Hash, Equal> lookup_;
  std::int64_t current_bytes_ = 0;
};

}  // namespace vuldo
