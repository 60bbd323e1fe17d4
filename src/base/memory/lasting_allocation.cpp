// The program's allocation functions, which put the blocks allocated while a `LastingRecords` is open in the
// lasting pool (lasting_records.h), and those allocated while a `MapRegion::Scope` is open in its map's
// region (map_region.h), and take every block of the pool and the regions back to them.
//
// This file defines nothing else, so a program whose own objects replace these functions, such as a test's
// allocation probe, takes none of them from here. A block aligned beyond the fundamental types is never the
// pool's, so the library's aligned forms stand.
#include <cstdlib>
#include <new>

#include "base/memory/lasting_records.h"
#include "base/memory/map_region.h"

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

namespace {

void* Allocate(std::size_t size) noexcept {
  if (vuldo::LastingRecords::Open())
    if (void* const block = vuldo::LastingRecords::Allocate(size)) return block;
  if (vuldo::MapRegion::Open())
    if (void* const block = vuldo::MapRegion::Allocate(size)) return block;
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size) {
  for (;;) {
    if (void* const block = Allocate(size)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void Free(void* block) noexcept {
  if (vuldo::LastingRecords::Holds(block))
    vuldo::LastingRecords::Free(block);
  else if (vuldo::MapRegion::Holds(block))
    vuldo::MapRegion::Free(block);
  else
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block); }

#endif
