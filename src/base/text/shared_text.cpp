#include "base/text/shared_text.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace vuldo {

namespace {

constexpr std::size_t kMaxBytes = std::numeric_limits<std::uint32_t>::max();

}  // namespace

// Building the record writes all of Rep, so a short text still takes a whole Rep; in a block the next one
// starts at Rep's alignment.
std::size_t SharedText::Footprint(std::size_t size) {
  const std::size_t bytes = std::max(sizeof(Rep), offsetof(Rep, Chars) + size + 1);
  return (bytes + alignof(Rep) - 1) / alignof(Rep) * alignof(Rep);
}

SharedText::Rep* SharedText::Write(void* at, std::string_view text, std::uint32_t block_offset) {
  Rep* rep = new (at) Rep{{1}, static_cast<std::uint32_t>(text.size()), block_offset, {}};
  std::memcpy(rep->Chars, text.data(), text.size());
  rep->Chars[text.size()] = '\0';
  return rep;
}

SharedText::SharedText(std::string_view text) {
  if (text.empty()) return;
  if (text.size() > kMaxBytes) throw std::length_error("SharedText");
  rep_ = Write(::operator new(Footprint(text.size())), text, 0);
}

std::vector<SharedText> SharedText::InOneBlock(std::span<const std::string_view> texts) {
  static_assert(sizeof(Block) % alignof(Rep) == 0 && alignof(Block) >= alignof(Rep));
  std::size_t bytes = sizeof(Block);
  std::uint32_t count = 0;
  for (const std::string_view text : texts) {
    if (text.empty()) continue;
    if (text.size() > kMaxBytes) throw std::length_error("SharedText");
    bytes += Footprint(text.size());
    ++count;
  }
  std::vector<SharedText> made(texts.size());
  if (count == 0) return made;
  // Each text's distance from the block's start is held in 32 bits.
  if (bytes > kMaxBytes) throw std::length_error("SharedText");
  char* const start = static_cast<char*>(::operator new(bytes));
  new (start) Block{{count}};
  std::size_t at = sizeof(Block);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i].empty()) continue;
    made[i].rep_ = Write(start + at, texts[i], static_cast<std::uint32_t>(at));
    at += Footprint(texts[i].size());
  }
  return made;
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
    if (rep_->BlockOffset == 0) {
      rep_->~Rep();
      ::operator delete(rep_);
    } else {
      // The last copy of this text: the block goes with its last text.
      char* const start = reinterpret_cast<char*>(rep_) - rep_->BlockOffset;
      Block* const block = std::launder(reinterpret_cast<Block*>(start));
      if (block->Texts.fetch_sub(1, std::memory_order_acq_rel) == 1) ::operator delete(start);
    }
  }
  rep_ = nullptr;
}

}  // namespace vuldo
