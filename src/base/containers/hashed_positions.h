// The lookup behind OrderedMap and OrderedSet: an open-addressing table from a key's hash to its position in
// the owner's vector of entries. The owner keeps the entries; this keeps their hashes and the table.
//
// Both lie in one block, and an empty lookup has none: it is one pointer. A record that holds many maps,
// most of them empty, such as a visited map's state, pays a pointer for each.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace vuldo::detail {

class HashedPositions {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  HashedPositions() = default;
  HashedPositions(const HashedPositions& other) : block_(other.block_ ? other.Copy() : nullptr) {}
  HashedPositions(HashedPositions&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  HashedPositions& operator=(const HashedPositions& other) {
    if (this != &other) Free(std::exchange(block_, other.block_ ? other.Copy() : nullptr));
    return *this;
  }
  HashedPositions& operator=(HashedPositions&& other) noexcept {
    if (this != &other) Free(std::exchange(block_, std::exchange(other.block_, nullptr)));
    return *this;
  }
  ~HashedPositions() { Free(block_); }

  // The position of the entry with `hash` for which `matches(position)` holds, or kNone.
  template <typename Matches>
  std::size_t Find(std::size_t hash, Matches matches) const {
    if (block_ == nullptr) return kNone;
    const std::size_t* hashes = Hashes(block_);
    const std::uint32_t* slots = Slots(block_);
    for (std::size_t slot = SlotOf(hash);; slot = (slot + 1) & block_->Mask) {
      const std::uint32_t stored = slots[slot];
      if (stored == 0) return kNone;
      if (hashes[stored - 1] == hash && matches(stored - 1)) return stored - 1;
    }
  }

  // Records that the entry with `hash` now stands at the end of the owner's entries.
  void Append(std::size_t hash) {
    const std::size_t count = Count() + 1;
    // The hashes' room doubles as they come, and the table doubles to stay at most half full.
    const std::size_t room = count > Room() ? std::max<std::size_t>(1, Room() * 2) : Room();
    const bool table = (count + 1) * 2 > SlotCount();
    if (room != Room() || table) Rebuild(room, table ? TableFor(count * 2) : SlotCount());
    Hashes(block_)[count - 1] = hash;
    block_->Count = count;
    Place(count - 1);
  }

  // Records that the entry at `position` was removed and those after it moved down by one.
  void Erase(std::size_t position) {
    std::size_t* hashes = Hashes(block_);
    std::copy(hashes + position + 1, hashes + block_->Count, hashes + position);
    --block_->Count;
    if (block_->Count == 0) {
      Clear();
    } else {
      Rebuild(block_->Room, TableFor(block_->Count));
    }
  }

  void Reserve(std::size_t count) {
    if (count == 0) return;
    const bool table = (count + 1) * 2 > SlotCount();
    if (count > Room() || table) Rebuild(std::max(count, Room()), table ? TableFor(count) : SlotCount());
  }

  void Clear() { Free(std::exchange(block_, nullptr)); }

 private:
  // The head of the block. Room for `Room` hashes follows it, and then the table: a slot for each number up
  // to `Mask`, each holding a position + 1, or 0 when empty.
  struct Block {
    std::size_t Count;
    std::size_t Room;
    std::size_t Mask;
  };

  static std::size_t Bytes(std::size_t room, std::size_t mask) {
    return sizeof(Block) + room * sizeof(std::size_t) + (mask + 1) * sizeof(std::uint32_t);
  }
  static std::size_t Bytes(const Block* block) { return Bytes(block->Room, block->Mask); }
  static std::size_t* Hashes(Block* block) { return reinterpret_cast<std::size_t*>(block + 1); }
  static const std::size_t* Hashes(const Block* block) {
    return reinterpret_cast<const std::size_t*>(block + 1);
  }
  static std::uint32_t* Slots(Block* block) {
    return reinterpret_cast<std::uint32_t*>(Hashes(block) + block->Room);
  }
  static const std::uint32_t* Slots(const Block* block) {
    return reinterpret_cast<const std::uint32_t*>(Hashes(block) + block->Room);
  }

  static Block* Allocate(std::size_t room, std::size_t mask) {
    Block* block = new (::operator new(Bytes(room, mask))) Block{0, room, mask};
    std::fill_n(Slots(block), mask + 1, std::uint32_t{0});
    return block;
  }
  static void Free(Block* block) {
    if (block != nullptr) ::operator delete(block);
  }
  Block* Copy() const {
    Block* block = static_cast<Block*>(::operator new(Bytes(block_)));
    std::memcpy(static_cast<void*>(block), block_, Bytes(block_));
    return block;
  }

  std::size_t Count() const { return block_ ? block_->Count : 0; }
  std::size_t Room() const { return block_ ? block_->Room : 0; }
  std::size_t SlotCount() const { return block_ ? block_->Mask + 1 : 0; }

  std::size_t SlotOf(std::size_t hash) const {
    // Fibonacci hashing spreads weak hashes, such as the identity of std::hash<int>, over the table.
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ULL) >> 32) &
           block_->Mask;
  }

  void Place(std::size_t position) {
    std::uint32_t* slots = Slots(block_);
    std::size_t slot = SlotOf(Hashes(block_)[position]);
    while (slots[slot] != 0) slot = (slot + 1) & block_->Mask;
    slots[slot] = static_cast<std::uint32_t>(position + 1);
  }

  // The slots of a table for `count` entries at half load.
  static std::size_t TableFor(std::size_t count) {
    std::size_t size = 8;
    while (size < (count + 1) * 2) size *= 2;
    return size;
  }

  // Moves the hashes to a block with room for `room` of them, at least those held, and a table of `size`
  // slots, more than twice those held, and places every entry again.
  void Rebuild(std::size_t room, std::size_t size) {
    Block* fresh = Allocate(room, size - 1);
    if (block_ != nullptr) {
      fresh->Count = block_->Count;
      std::copy_n(Hashes(block_), block_->Count, Hashes(fresh));
    }
    Free(std::exchange(block_, fresh));
    for (std::size_t position = 0; position < block_->Count; ++position) Place(position);
  }

  Block* block_ = nullptr;
};

}  // namespace vuldo::detail
