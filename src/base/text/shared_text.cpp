#include "base/text/shared_text.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace vuldo {

SharedText::SharedText(std::string_view text) {
  if (text.empty()) return;
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("SharedText");
  // Building the record writes all of Rep, so a short text still takes a whole Rep.
  void* block = ::operator new(std::max(sizeof(Rep), offsetof(Rep, Chars) + text.size() + 1));
  rep_ = new (block) Rep{{1}, static_cast<std::uint32_t>(text.size()), {}};
  std::memcpy(rep_->Chars, text.data(), text.size());
  rep_->Chars[text.size()] = '\0';
}

SharedText& SharedText::operator=(const SharedText& other) noexcept {
  other.Hold();
  Release();
  rep_ = other.rep_;
  return *this;
}

SharedText& SharedText::operator=(SharedText&& other) noexcept {
  if (this == &other) return *this;
  Release();
  rep_ = other.rep_;
  other.rep_ = nullptr;
  return *this;
}

void SharedText::Release() noexcept {
  if (rep_ == nullptr) return;
  if (rep_->Count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    rep_->~Rep();
    ::operator delete(rep_);
  }
  rep_ = nullptr;
}

}  // namespace vuldo
