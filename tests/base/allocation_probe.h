// Watches the allocations of the calling thread: how many, and the largest single one, made while a probe is
// alive.
//
// For tests that a size limit holds before memory is taken, not after. It sees `operator new`, so every
// standard container; memory that C libraries take with malloc is not seen.
#pragma once

#include <cstddef>

namespace vuldo::testing {

class LargestAllocationProbe {
 public:
  LargestAllocationProbe();
  ~LargestAllocationProbe();
  LargestAllocationProbe(const LargestAllocationProbe&) = delete;
  LargestAllocationProbe& operator=(const LargestAllocationProbe&) = delete;

  std::size_t Largest() const { return largest_; }
  std::size_t Count() const { return count_; }

 private:
  friend void NoteAllocation(std::size_t size) noexcept;
  std::size_t largest_ = 0;
  std::size_t count_ = 0;
  LargestAllocationProbe* outer_ = nullptr;
};

}  // namespace vuldo::testing
