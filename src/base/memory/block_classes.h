// The sizes of the blocks that the program's own pools carve (lasting_records.h, map_region.h), and the
// header before each block.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace vuldo::block_classes {

// Each block begins with a header of this size, which keeps the block after it aligned for any fundamental
// type: its size class, the pool's own mark, and while the block is free, the next free block of its class.
struct Header {
  std::uint32_t SizeClass;
  std::uint32_t Mark;
  Header* NextFree;
};
static_assert(sizeof(Header) == alignof(std::max_align_t));

// The blocks' sizes, headers included: 16 to 1,024 bytes in steps of 16, then each power of two.
inline constexpr std::size_t kStep = 16;
inline constexpr std::size_t kStepped = 1024;
inline constexpr std::uint32_t kSteppedClasses = kStepped / kStep;

constexpr std::uint32_t ClassFor(std::size_t bytes) {
  if (bytes <= kStepped) return static_cast<std::uint32_t>((bytes + kStep - 1) / kStep - 1);
  return kSteppedClasses + static_cast<std::uint32_t>(std::bit_width(bytes - 1) - std::bit_width(kStepped));
}

constexpr std::size_t SizeOf(std::uint32_t size_class) {
  if (size_class < kSteppedClasses) return (size_class + 1) * kStep;
  return kStepped << (size_class - kSteppedClasses + 1);
}

// The classes of blocks up to `largest` bytes, a power of two, headers included.
constexpr std::uint32_t ClassesUpTo(std::size_t largest) { return ClassFor(largest) + 1; }

}  // namespace vuldo::block_classes
