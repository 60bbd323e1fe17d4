// A set of (texture, transparency) pairs that keeps the order of first insertion.
#pragma once

#include <set>
#include <vector>

#include "scene/presentation/asset_catalog.h"

namespace vuldo {

class VuldoPresentationTexturePairSetV01 {
 public:
  using Pair = VuldoPresentationTexturePairV01;
  bool Add(Pair pair) {
    if (!members_.insert(pair).second) return false;
    order_.push_back(std::move(pair));
    return true;
  }
  bool Contains(const Pair& pair) const { return members_.contains(pair); }
  // A copy, for the steps that add while they walk.
  std::vector<Pair> Snapshot() const { return order_; }
  bool Empty() const { return order_.empty(); }
  const std::set<Pair>& Sorted() const { return members_; }

 private:
  std::set<Pair> members_;
  std::vector<Pair> order_;
};

}  // namespace vuldo
