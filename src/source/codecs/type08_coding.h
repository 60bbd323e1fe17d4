// The coding shared by every reader and writer of the classic "Type08" scheme: LZSS tokens (literal bytes,
// and matches of 3 to 60 bytes into a 4096-byte history ring that starts as spaces) coded with an adaptive
// Huffman tree of 314 symbols that is rebuilt whenever its root count reaches 32768.
//
// Maps and pictures frame the same bit stream differently (what a missing bit means, what an overlong match
// does); the framing is the caller's, through the bit source and the overrun rule of `DecodeType08Stream`.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vuldo::type08 {

inline constexpr std::int32_t WindowSize = 4096;
inline constexpr std::int32_t WindowMask = 4095;
inline constexpr std::int32_t SymbolCount = 314;
inline constexpr std::int32_t MinMatch = 3;
inline constexpr std::int32_t MaxMatch = 60;
inline constexpr std::uint8_t RingFill = 0x20;

// A symbol of 256 or more is a match of symbol − 253 bytes.
inline constexpr std::int32_t MatchSymbol(std::int32_t length) { return length + 253; }

// The adaptive tree. Nodes stay ordered by count; node 626 is the root. `first_child` below 627 is a node's
// first child (the second follows it); 627 and above marks a leaf holding symbol value − 627.
class AdaptiveSymbolTree {
 public:
  static constexpr std::int32_t NodeCount = 627;
  static constexpr std::int32_t LeafBase = 627;
  static constexpr std::int32_t Root = 626;

  AdaptiveSymbolTree();

  // Walks from the root by bits taken from `next_bit`, then counts the symbol.
  template <typename NextBit>
  std::int32_t ReadAndUpdate(NextBit&& next_bit) {
    std::int32_t n = first_child_[Root];
    while (n < LeafBase) n = first_child_[n + next_bit()];
    const std::int32_t symbol = n - LeafBase;
    Promote(symbol);
    return symbol;
  }

  // The code of `symbol` under the tree as it stands, first bit in the highest place of the result, and its
  // length.
  struct Code {
    std::uint32_t Bits = 0;
    std::int32_t Length = 0;
  };
  Code CodeOf(std::int32_t symbol) const;

  void Promote(std::int32_t symbol);
  void Rebuild();
  void ExchangeBranches(std::int32_t a, std::int32_t b);
  void AssignParent(std::int32_t child, std::int32_t owner);

 private:
  std::array<std::int32_t, NodeCount> frequency_{};
  std::array<std::int32_t, NodeCount> first_child_{};
  std::array<std::int32_t, NodeCount + SymbolCount> parent_{};
};

// How a match distance is coded: its first byte gives the upper six bits of the distance (`High`) and how
// many further bits follow (`FurtherBits`, 1 to 6); the byte's low bits and the further bits make the lower
// six.
struct DistanceShape {
  std::int32_t High = 0;
  std::int32_t FurtherBits = 0;
};
DistanceShape Type08OffsetShape(std::uint8_t v);

// The first byte and further bits that code `distance` (0 to 4095).
struct DistanceCode {
  std::uint8_t FirstByte = 0;
  std::uint32_t Further = 0;
  std::int32_t FurtherBits = 0;
};
DistanceCode CodeOfDistance(std::int32_t distance);

// Reads one distance: 8 bits, then the further bits, each appended at the low end.
template <typename NextBit>
std::int32_t ReadDistance(NextBit&& next_bit) {
  std::int32_t v = 0;
  for (int k = 0; k < 8; ++k) v = (v << 1) | next_bit();
  const DistanceShape shape = Type08OffsetShape(static_cast<std::uint8_t>(v));
  for (int k = 0; k < shape.FurtherBits; ++k) v = (v << 1) | next_bit();
  return shape.High * 64 + (v & 63);
}

enum class Overrun : std::uint8_t { Fail, Cut };

// Decodes until `out` is full. A match that would pass the end either fails through `on_overrun()` (which
// must throw) before its distance is read, or is cut at the end.
template <typename NextBit, typename OnOverrun>
void DecodeType08Stream(NextBit&& next_bit, std::span<std::uint8_t> out, Overrun overrun,
                        OnOverrun&& on_overrun) {
  std::array<std::uint8_t, WindowSize> ring;
  ring.fill(RingFill);
  AdaptiveSymbolTree tree;
  std::uint32_t r = 0;
  std::size_t i = 0;
  while (i < out.size()) {
    const std::int32_t symbol = tree.ReadAndUpdate(next_bit);
    if (symbol < 256) {
      out[i++] = static_cast<std::uint8_t>(symbol);
      ring[r++ & WindowMask] = static_cast<std::uint8_t>(symbol);
      continue;
    }
    std::size_t length = static_cast<std::size_t>(symbol - 253);
    if (i + length > out.size()) {
      if (overrun == Overrun::Fail) on_overrun();
      length = out.size() - i;
    }
    const std::uint32_t distance = static_cast<std::uint32_t>(ReadDistance(next_bit));
    for (std::size_t k = 0; k < length; ++k) {
      const std::uint8_t b = ring[(r - distance - 1) & WindowMask];
      out[i++] = b;
      ring[r++ & WindowMask] = b;
    }
  }
}

}  // namespace vuldo::type08
