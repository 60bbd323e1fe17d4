#include "base/memory/renewable_pool.h"

#include <iterator>
#include <utility>

namespace vuldo {

bool RenewablePool::Upstream::Owns(const void* block) const {
  const auto address = reinterpret_cast<std::uintptr_t>(block);
  auto after = blocks_.upper_bound(address);
  if (after == blocks_.begin()) return false;
  const auto& [start, size] = *std::prev(after);
  return address < start + size;
}

void* RenewablePool::Upstream::do_allocate(std::size_t bytes, std::size_t alignment) {
  void* const block = std::pmr::new_delete_resource()->allocate(bytes, alignment);
  blocks_.emplace(reinterpret_cast<std::uintptr_t>(block), bytes);
  bytes_ += bytes;
  return block;
}

void RenewablePool::Upstream::do_deallocate(void* block, std::size_t bytes, std::size_t alignment) {
  blocks_.erase(reinterpret_cast<std::uintptr_t>(block));
  bytes_ -= bytes;
  std::pmr::new_delete_resource()->deallocate(block, bytes, alignment);
}

RenewablePool::RenewablePool() : current_(std::make_unique<Generation>()) {}

RenewablePool::~RenewablePool() = default;

std::size_t RenewablePool::Held() const { return current_->Held + (old_ != nullptr ? old_->Held : 0); }

std::size_t RenewablePool::Taken() const { return current_->Heap.Bytes(); }

bool RenewablePool::Roomy() const {
  // A fresh pool takes up to twice what it holds as its chunks double; past that, the room is what went.
  constexpr std::size_t kSlack = 256 << 10;
  return old_ == nullptr && current_->Heap.Bytes() > 2 * current_->Held + kSlack;
}

void RenewablePool::Renew(const std::function<void()>& copy_all) {
  if (old_ != nullptr) return;
  old_ = std::exchange(current_, std::make_unique<Generation>());
  copy_all();
  if (old_ != nullptr && old_->Held == 0) old_.reset();
}

void* RenewablePool::do_allocate(std::size_t bytes, std::size_t alignment) {
  void* const block = current_->Pool.allocate(bytes, alignment);
  current_->Held += bytes;
  return block;
}

void RenewablePool::do_deallocate(void* block, std::size_t bytes, std::size_t alignment) {
  Generation& owner = old_ != nullptr && old_->Heap.Owns(block) ? *old_ : *current_;
  owner.Pool.deallocate(block, bytes, alignment);
  owner.Held -= bytes;
  // The old pool's last block: the pool goes, and its chunks with it.
  if (&owner == old_.get() && owner.Held == 0) old_.reset();
}

}  // namespace vuldo
