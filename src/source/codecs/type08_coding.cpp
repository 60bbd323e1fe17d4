/*
 * Maintains the adaptive Huffman tree and maps match distances to and from their codes. Reader and
 * writer must promote the same symbols in the same order, or their trees part and later codes lose
 * their meaning.
 */
#include "source/codecs/type08_coding.h"

#include <utility>

namespace vuldo::type08 {

// Starts with 314 leaves of count 1, then pairs nodes upwards: node 314 owns 0 and 1, node 315
// owns 2 and 3, up to root 626.
AdaptiveSymbolTree::AdaptiveSymbolTree() {
  for (std::int32_t s = 0; s < SymbolCount; ++s) {
    frequency_[s] = 1;
    first_child_[s] = s + LeafBase;
    parent_[LeafBase + s] = s;
  }
  for (std::int32_t k = 0; k <= 312; ++k) {
    const std::int32_t node = SymbolCount + k;
    frequency_[node] = frequency_[2 * k] + frequency_[2 * k + 1];
    first_child_[node] = 2 * k;
    parent_[2 * k] = node;
    parent_[2 * k + 1] = node;
  }
  // 0 ends the upward walk in `Promote`; node 0 has no lower nodes to own, so it is never a
  // parent.
  parent_[Root] = 0;
}

AdaptiveSymbolTree::Code AdaptiveSymbolTree::CodeOf(std::int32_t symbol) const {
  Code code;
  std::uint32_t bits = 0;
  std::int32_t node = parent_[LeafBase + symbol];
  while (node != Root) {
    const std::int32_t owner = parent_[node];
    // A first child adds 0 and a second child adds 1.
    bits |= static_cast<std::uint32_t>(node - first_child_[owner]) << code.Length;
    ++code.Length;
    node = owner;
  }
  // The walk collected the deepest bit first; the root's bit is the one a reader takes first.
  code.Bits = bits;
  return code;
}

// Raises the count on the path to the root. A node that outgrows its neighbours swaps with the
// last one of smaller count: in 1, 1, 1, 2, node 0 rises to 2 and trades places with node 2.
void AdaptiveSymbolTree::Promote(std::int32_t symbol) {
  if (frequency_[Root] == 0x8000) Rebuild();
  std::int32_t c = parent_[LeafBase + symbol];
  do {
    const std::int32_t k = ++frequency_[c];
    std::int32_t l = c;
    while (l + 1 <= Root && frequency_[l + 1] < k) ++l;
    if (l != c) {
      frequency_[c] = frequency_[l];
      frequency_[l] = k;
      ExchangeBranches(c, l);
      c = l;
    }
    c = parent_[c];
  } while (c != 0);
}

// Packs the leaves to the front with halved counts, rounded up so that none reaches 0, then
// inserts each new parent in count order. Parents are assigned last, because the insertions shift
// nodes.
void AdaptiveSymbolTree::Rebuild() {
  std::int32_t j = 0;
  for (std::int32_t n = 0; n < NodeCount; ++n) {
    if (first_child_[n] >= LeafBase) {
      frequency_[j] = (frequency_[n] + 1) / 2;
      first_child_[j] = first_child_[n];
      ++j;
    }
  }
  for (std::int32_t k = SymbolCount; k < NodeCount; ++k) {
    const std::int32_t i = 2 * (k - SymbolCount);
    const std::int32_t f = frequency_[i] + frequency_[i + 1];
    std::int32_t p = k - 1;
    while (p >= 0 && f < frequency_[p]) --p;
    const std::int32_t at = p + 1;
    for (std::int32_t m = k; m > at; --m) {
      frequency_[m] = frequency_[m - 1];
      first_child_[m] = first_child_[m - 1];
    }
    frequency_[at] = f;
    first_child_[at] = i;
  }
  for (std::int32_t n = 0; n < NodeCount; ++n) AssignParent(first_child_[n], n);
}

// Swaps only the branches; `Promote` has already exchanged the counts.
void AdaptiveSymbolTree::ExchangeBranches(std::int32_t a, std::int32_t b) {
  std::swap(first_child_[a], first_child_[b]);
  AssignParent(first_child_[a], a);
  AssignParent(first_child_[b], b);
}

void AdaptiveSymbolTree::AssignParent(std::int32_t child, std::int32_t owner) {
  parent_[child] = owner;
  // Inner children come in pairs, so the sibling gets the same owner; a leaf has one entry.
  if (child <= Root) parent_[child + 1] = owner;
}

// Small upper parts get more first bytes and fewer further bits. Byte 100 gives 20 / 8 + 4 = 6,
// with 3 further bits.
DistanceShape Type08OffsetShape(std::uint8_t v) {
  if (v < 32) return {0, 1};
  if (v < 80) return {(v - 32) / 16 + 1, 2};
  if (v < 144) return {(v - 80) / 8 + 4, 3};
  if (v < 192) return {(v - 144) / 4 + 12, 4};
  if (v < 240) return {(v - 192) / 2 + 24, 5};
  return {v - 192, 6};
}

// Inverse of `Type08OffsetShape`. Distance 421 splits into high 6 and low 37, giving first byte 96
// + 4 = 100 and further bits 5.
DistanceCode CodeOfDistance(std::int32_t distance) {
  const std::int32_t high = (distance >> 6) & 63;
  const std::int32_t low = distance & 63;
  // The first byte of each row that begins the run for `high`; within the run the byte's low bits carry the
  // upper bits of `low`.
  std::int32_t row_start = 0;
  std::int32_t further = 0;
  if (high == 0) {
    row_start = 0, further = 1;
  } else if (high < 4) {
    row_start = 32 + (high - 1) * 16, further = 2;
  } else if (high < 12) {
    row_start = 80 + (high - 4) * 8, further = 3;
  } else if (high < 24) {
    row_start = 144 + (high - 12) * 4, further = 4;
  } else if (high < 48) {
    row_start = 192 + (high - 24) * 2, further = 5;
  } else {
    row_start = high + 192, further = 6;
  }
  DistanceCode code;
  code.FirstByte = static_cast<std::uint8_t>(row_start + (low >> further));
  code.Further = static_cast<std::uint32_t>(low & ((1 << further) - 1));
  code.FurtherBits = further;
  return code;
}

}  // namespace vuldo::type08
