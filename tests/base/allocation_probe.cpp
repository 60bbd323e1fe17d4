/*
 * Replaces the global operator new and delete with forms built on malloc and free that report each
 * request to the probes alive on the calling thread. A probe links itself into a thread-local
 * chain when constructed and unlinks when destroyed. Every new form goes through Allocate or
 * AllocateAligned, which note the requested size before taking memory, so a failed request counts
 * too.
 */
#include "allocation_probe.h"

#include <cstdlib>
#include <new>

namespace vuldo::testing {
namespace {

// The innermost live probe of this thread, or null. The chain needs no lock, but a probe must be
// destroyed on the thread that made it.
thread_local LargestAllocationProbe* active_probe = nullptr;

}  // namespace

void NoteAllocation(std::size_t size) noexcept {
  // Walks outwards, so an allocation under an inner probe counts for the outer ones too. Nothing
  // here may allocate, since operator new calls this.
  for (auto* probe = active_probe; probe != nullptr; probe = probe->outer_) {
    if (size > probe->largest_) probe->largest_ = size;
    ++probe->count_;
  }
}

LargestAllocationProbe::LargestAllocationProbe() : outer_(active_probe) { active_probe = this; }
// Right only when probes die in reverse order of creation, as locals do.
LargestAllocationProbe::~LargestAllocationProbe() { active_probe = outer_; }

}  // namespace vuldo::testing

// The program's allocation functions, so that a probe sees every container's memory. Every form is replaced,
// so that none of them pairs with another library's, such as a sanitizer's.
namespace {

void* Allocate(std::size_t size) noexcept {
  vuldo::testing::NoteAllocation(size);
  // malloc(0) may return null, which OrThrow would take for a failure.
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
  vuldo::testing::NoteAllocation(size);
  const auto align = static_cast<std::size_t>(alignment);
  // Rounds up to a multiple of the alignment for aligned_alloc: 20 bytes at 16 become (20 + 15) /
  // 16 * 16 = 32, while the probe has noted 20.
  const std::size_t rounded = (size + align - 1) / align * align;
  return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

void* OrThrow(void* memory) {
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

}  // namespace

void* operator new(std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new[](std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return OrThrow(AllocateAligned(size, align)); }
void* operator new[](std::size_t size, std::align_val_t align) {
  return OrThrow(AllocateAligned(size, align));
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, align);
}

// free releases memory from malloc and aligned_alloc alike, so every delete form can use it.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
