// A pool of its own for the records that a visited map keeps for the rest of the game: its state, with its
// ids and the cells explored in it, and its entry in the lookup of descriptive texts.
//
// Those records are made while a map is built or first walked, among the thousands of passing blocks of that
// work. In the thread's own pool each of them would lie alone on a page that the passing blocks leave, and
// keep that page resident until the game ends. While a `LastingRecords` is open on a thread, every block that
// the thread allocates with `operator new` lies in the lasting pool instead: a range of address space of its
// own, carved in blocks of a few sizes, where a freed block waits for the next of its size.
//
//   {
//     const LastingRecords lasting;
//     world.Maps.insert_or_assign(map_id, std::move(created));  // the entry, its ids, its lookup
//   }
//
// A block of the pool is freed wherever it is dropped, on any thread, as any other, and goes back to the
// pool. Its pages stay resident while other blocks of the pool lie on them; the pages inside a freed block of
// 64 kB or more go back to the system. What a thread allocates with `malloc` is not seen.
//
// The program's `operator new` and `operator delete` are replaced for it (lasting_allocation.cpp). A program
// that replaces them itself, such as a test's allocation probe, does without the pool: its blocks lie where
// its own functions put them. So do the sanitizers' builds, which keep their own functions to watch every
// block; there `Enabled` is false.
#pragma once

#include <cstddef>

namespace vuldo {

class LastingRecords {
 public:
  LastingRecords() noexcept;
  ~LastingRecords();
  LastingRecords(const LastingRecords&) = delete;
  LastingRecords& operator=(const LastingRecords&) = delete;

  // Whether this build replaces the program's allocation functions for the pool.
  static constexpr bool Enabled() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return false;
#else
    return true;
#endif
  }

  // Whether one is open on the calling thread.
  static bool Open() noexcept;

  // A block of at least `bytes`, aligned for any fundamental type, from the pool; null when the pool's range
  // is used up or cannot be mapped, and the caller takes the block elsewhere.
  static void* Allocate(std::size_t bytes) noexcept;
  // Whether `block` lies in the pool; then `Free` takes it back.
  static bool Holds(const void* block) noexcept;
  static void Free(void* block) noexcept;

  // The bytes of address space that the pool's blocks have taken so far, freed blocks among them.
  static std::size_t Carved() noexcept;
  // The blocks given out and not yet freed.
  static std::size_t Held() noexcept;
};

}  // namespace vuldo
