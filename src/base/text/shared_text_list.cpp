/*
 * Keeps a counted, fixed array of SharedText in one allocation, the record first and the items at
 * kItemsAt. Copies of a list share that record, and the last one to let go destroys it; an empty
 * list has none.
 */
#include "base/text/shared_text_list.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

namespace vuldo {

SharedTextList::SharedTextList(std::span<const SharedText> texts) {
  if (texts.empty()) return;
  if (texts.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("SharedTextList");
  void* const at = ::operator new(kItemsAt + texts.size() * sizeof(SharedText));
  rep_ = new (at) Rep{{1}, static_cast<std::uint32_t>(texts.size())};
  auto* const items = reinterpret_cast<SharedText*>(static_cast<char*>(at) + kItemsAt);
  // Each copy adds a hold on its text. Copying a SharedText cannot throw, so the new memory is
  // never left half built.
  std::uninitialized_copy(texts.begin(), texts.end(), items);
}

SharedTextList& SharedTextList::operator=(const SharedTextList& other) noexcept {
  // Holding before releasing keeps the record alive when a list is assigned to itself.
  other.Hold();
  Release();
  rep_ = other.rep_;
  return *this;
}

SharedTextList& SharedTextList::operator=(SharedTextList&& other) noexcept {
  if (this == &other) return *this;
  Release();
  rep_ = other.rep_;
  other.rep_ = nullptr;
  return *this;
}

bool SharedTextList::Equal(std::span<const SharedText> a, std::span<const SharedText> b) noexcept {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

void SharedTextList::Release() noexcept {
  if (rep_ == nullptr) return;
  if (rep_->Count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    // The items lie in raw memory, so their destructors must be run by hand, before the record
    // that holds their number goes.
    std::destroy_n(const_cast<SharedText*>(Items()), rep_->Size);
    rep_->~Rep();
    ::operator delete(rep_);
  }
  rep_ = nullptr;
}

}  // namespace vuldo
