// A pool of small records that can be made anew, so that the room it took at its busiest goes back.
//
// A pool of records (`std::pmr::unsynchronized_pool_resource`) keeps every chunk that it took until it is
// destroyed: the records of two maps at once, as one is shown while the last is still let go, leave it that
// large for the rest of the game. A `RenewablePool` hands out the blocks of such a pool. `Renew` opens a
// fresh one, and the caller copies every record of the pool there; the old pool, emptied by those copies,
// goes with all its chunks.
//
//   if (records_.Roomy())
//     records_.Renew([&] { live_ = std::pmr::set<Renderer*>(live_.begin(), live_.end(), &records_); });
//
// A container that uses the pool is equal in allocator to every other, so that one copied into a fresh
// container and moved back takes the copy's blocks, and frees its own to the old pool. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>

namespace vuldo {

class RenewablePool final : public std::pmr::memory_resource {
 public:
  RenewablePool();
  ~RenewablePool() override;
  RenewablePool(const RenewablePool&) = delete;
  RenewablePool& operator=(const RenewablePool&) = delete;

  // The bytes of the blocks handed out and not yet freed.
  std::size_t Held() const;
  // The bytes that the pool in use took from the heap, its own books among them.
  std::size_t Taken() const;
  // Whether the pool in use took from the heap more than twice what its blocks hold, and a quarter of a MiB
  // beyond: the room left by records that went, which a fresh pool would not take. Never while the last one
  // is still held.
  bool Roomy() const;
  // Opens a fresh pool for every block from now on, and runs `copy_all`, which copies every record into it.
  // The old pool goes once its last block is freed, at once when `copy_all` freed them all. Nothing while
  // the last one is still held.
  void Renew(const std::function<void()>& copy_all);

 private:
  // The heap beneath one pool, which knows the blocks it gave.
  class Upstream final : public std::pmr::memory_resource {
   public:
    bool Owns(const void* block) const;
    std::size_t Bytes() const { return bytes_; }

   private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
      return this == &other;
    }

    // By address: each block's size.
    std::map<std::uintptr_t, std::size_t> blocks_;
    std::size_t bytes_ = 0;
  };
  struct Generation {
    Upstream Heap;
    std::pmr::unsynchronized_pool_resource Pool{&Heap};
    std::size_t Held = 0;
  };

  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  std::unique_ptr<Generation> current_;
  // The pool before the last `Renew`, while some of its blocks are held.
  std::unique_ptr<Generation> old_;
};

}  // namespace vuldo
