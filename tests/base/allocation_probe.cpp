#include "allocation_probe.h"

#include <cstdlib>
#include <new>

namespace vuldo::testing {
namespace {

thread_local LargestAllocationProbe* active_probe = nullptr;

}  // namespace

void NoteAllocation(std::size_t size) noexcept {
  for (auto* probe = active_probe; probe != nullptr; probe = probe->outer_) {
    if (size > probe->largest_) probe->largest_ = size;
  }
}

LargestAllocationProbe::LargestAllocationProbe() : outer_(active_probe) { active_probe = this; }
LargestAllocationProbe::~LargestAllocationProbe() { active_probe = outer_; }

}  // namespace vuldo::testing

// The program's allocation functions, so that a probe sees every container's memory. Arrays and the nothrow
// forms reach these through the standard library's own definitions.
void* operator new(std::size_t size) {
  vuldo::testing::NoteAllocation(size);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void* operator new(std::size_t size, std::align_val_t alignment) {
  vuldo::testing::NoteAllocation(size);
  const auto align = static_cast<std::size_t>(alignment);
  const std::size_t rounded = (size + align - 1) / align * align;
  if (void* memory = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
