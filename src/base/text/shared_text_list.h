// An immutable list of texts that its copies share, as `SharedText` is one text: copying one costs a count.
// A package's thousands of walls name at most ten lists of flags. Each wall holds a copy of one of
// them, not a block of its own that the allocator would scatter among the compile's passing blocks and keep
// a page for.
//
// It reads as a list of `SharedText`, compares by its texts with another list or a vector of texts, and is
// written and read in JSON as a list of texts. An empty list holds nothing. Copies may be made and dropped on
// any number of threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "base/text/shared_text.h"

namespace vuldo {

class SharedTextList {
 public:
  using value_type = SharedText;
  using const_iterator = const SharedText*;
  using iterator = const_iterator;

  SharedTextList() noexcept = default;
  SharedTextList(std::initializer_list<SharedText> texts)
      : SharedTextList(std::span(texts.begin(), texts.size())) {}
  explicit SharedTextList(std::span<const SharedText> texts);
  SharedTextList(const SharedTextList& other) noexcept : rep_(other.rep_) { Hold(); }
  SharedTextList(SharedTextList&& other) noexcept : rep_(other.rep_) { other.rep_ = nullptr; }
  SharedTextList& operator=(const SharedTextList& other) noexcept;
  SharedTextList& operator=(SharedTextList&& other) noexcept;
  ~SharedTextList() { Release(); }

  std::span<const SharedText> Texts() const noexcept {
    return rep_ == nullptr ? std::span<const SharedText>() : std::span<const SharedText>(Items(), rep_->Size);
  }
  const_iterator begin() const noexcept { return Texts().data(); }
  const_iterator end() const noexcept { return begin() + size(); }
  std::size_t size() const noexcept { return rep_ == nullptr ? 0 : rep_->Size; }
  bool empty() const noexcept { return rep_ == nullptr; }
  const SharedText& front() const noexcept { return Items()[0]; }
  const SharedText& operator[](std::size_t index) const noexcept { return Items()[index]; }
  void clear() noexcept { Release(); }

  // Whether the two hold one list, not only the same texts.
  bool SharesWith(const SharedTextList& other) const noexcept { return rep_ == other.rep_; }

  friend bool operator==(const SharedTextList& a, const SharedTextList& b) noexcept {
    return a.rep_ == b.rep_ || Equal(a.Texts(), b.Texts());
  }
  friend bool operator==(const SharedTextList& a, const std::vector<SharedText>& b) noexcept {
    return Equal(a.Texts(), b);
  }

 private:
  struct Rep {
    // The copies that hold the list.
    std::atomic<std::uint32_t> Count;
    std::uint32_t Size;
  };
  static constexpr std::size_t kItemsAt =
      (sizeof(Rep) + alignof(SharedText) - 1) / alignof(SharedText) * alignof(SharedText);

  static bool Equal(std::span<const SharedText> a, std::span<const SharedText> b) noexcept;
  const SharedText* Items() const noexcept {
    return reinterpret_cast<const SharedText*>(reinterpret_cast<const char*>(rep_) + kItemsAt);
  }
  void Hold() const noexcept {
    if (rep_ != nullptr) rep_->Count.fetch_add(1, std::memory_order_relaxed);
  }
  void Release() noexcept;

  Rep* rep_ = nullptr;
};

}  // namespace vuldo
