// An immutable text that its copies share: copying one costs a count, not its characters. A map record that
// names its level, its cell or its kind copies the one text instead of holding its own, so a window's tens of
// thousands of records hold each such text once.
//
// Texts made together by `InOneBlock` lie side by side in one block of memory, which goes when the last copy
// of the last of them goes. A window's tens of thousands of ids then take one block, not a block each that
// the allocator would scatter among the compile's own blocks and keep pages for.
//
// While a `SharedTextScratch` is open on a thread, the texts of their own made there lie side by side in
// chunks mapped for them, not in blocks of the thread's pool. A compile whose records hold such texts until
// `InOneBlock` gives them their lasting copies leaves no small holes among what it keeps: a chunk goes back
// to the system, whole, with the last of its texts.
//
// It reads as a std::string_view, compares by its characters with any text, and is written and read in JSON
// as a plain text. An empty text holds nothing. Copies may be made and dropped on any number of threads.
#pragma once

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace vuldo {

class SharedText {
 public:
  SharedText() noexcept = default;
  SharedText(std::string_view text);
  SharedText(const std::string& text) : SharedText(std::string_view(text)) {}
  SharedText(const char* text) : SharedText(std::string_view(text)) {}
  SharedText(const SharedText& other) noexcept : rep_(other.rep_) { Hold(); }
  SharedText(SharedText&& other) noexcept : rep_(other.rep_) { other.rep_ = nullptr; }
  SharedText& operator=(const SharedText& other) noexcept;
  SharedText& operator=(SharedText&& other) noexcept;
  ~SharedText() { Release(); }

  // The texts in their order, each with its characters and all of them in one block; an empty one holds
  // nothing. Equal texts are not made one: each is its own text in the block.
  static std::vector<SharedText> InOneBlock(std::span<const std::string_view> texts);

  std::string_view View() const noexcept {
    return rep_ == nullptr ? std::string_view() : std::string_view(rep_->Chars, rep_->Size);
  }
  operator std::string_view() const noexcept { return View(); }
  // A copy of the characters, for the many callers that keep a std::string.
  operator std::string() const { return std::string(View()); }

  const char* data() const noexcept { return View().data(); }
  std::size_t size() const noexcept { return rep_ == nullptr ? 0 : rep_->Size; }
  bool empty() const noexcept { return rep_ == nullptr; }
  bool starts_with(std::string_view prefix) const noexcept { return View().starts_with(prefix); }
  bool ends_with(std::string_view suffix) const noexcept { return View().ends_with(suffix); }

  // Whether the two hold one text, not only the same characters.
  bool SharesWith(const SharedText& other) const noexcept { return rep_ == other.rep_; }
  // Whether the two lie in one block that `InOneBlock` made, or in one chunk of a scratch.
  bool InOneBlockWith(const SharedText& other) const noexcept {
    const char* const block = BlockStart();
    return block != nullptr && block == other.BlockStart();
  }

  friend bool operator==(const SharedText& a, const SharedText& b) noexcept {
    return a.rep_ == b.rep_ || a.View() == b.View();
  }
  friend bool operator==(const SharedText& a, std::string_view b) noexcept { return a.View() == b; }
  friend bool operator==(const SharedText& a, const std::string& b) noexcept { return a.View() == b; }
  friend bool operator==(const SharedText& a, const char* b) noexcept { return a.View() == b; }
  friend std::strong_ordering operator<=>(const SharedText& a, const SharedText& b) noexcept {
    return a.View() <=> b.View();
  }
  friend std::strong_ordering operator<=>(const SharedText& a, std::string_view b) noexcept {
    return a.View() <=> b;
  }
  friend std::strong_ordering operator<=>(const SharedText& a, const std::string& b) noexcept {
    return a.View() <=> std::string_view(b);
  }
  friend std::strong_ordering operator<=>(const SharedText& a, const char* b) noexcept {
    return a.View() <=> std::string_view(b);
  }

 private:
  struct Rep {
    // The copies that hold the text.
    std::atomic<std::uint32_t> Count;
    std::uint32_t Size;
    // 0 for a text of its own; for a text of a block, its distance in bytes from the block's start.
    std::uint32_t BlockOffset;
    char Chars[1];
  };
  // The start of a block of texts: how many of its texts still have a copy, and for a scratch's chunk, which
  // holds one count of its own while it takes texts, its mapped size.
  struct Block {
    std::atomic<std::uint32_t> Texts;
    std::uint32_t MappedBytes;
  };
  friend class SharedTextScratch;

  // A text's bytes: its record and characters, rounded up to the next record's alignment.
  static std::size_t Footprint(std::size_t size);
  // Builds the record of `text` at `at`, held once.
  static Rep* Write(void* at, std::string_view text, std::uint32_t block_offset);

  // The start of the text's block; null for a text of its own.
  const char* BlockStart() const noexcept {
    if (rep_ == nullptr || rep_->BlockOffset == 0) return nullptr;
    return reinterpret_cast<const char*>(rep_) - rep_->BlockOffset;
  }

  void Hold() const noexcept {
    if (rep_ != nullptr) rep_->Count.fetch_add(1, std::memory_order_relaxed);
  }
  void Release() noexcept;
  // Lets go of one of a block's counts; the last one frees it.
  static void ReleaseBlock(char* start) noexcept;

  Rep* rep_ = nullptr;
};

// The texts that `SharedText` makes on this thread while this is open lie in chunks of their own (above).
// The texts may outlive it, and go where they are dropped. One opened while another is open on the thread
// takes the texts until it closes; they close in the reverse order.
class SharedTextScratch {
 public:
  SharedTextScratch();
  ~SharedTextScratch();
  SharedTextScratch(const SharedTextScratch&) = delete;
  SharedTextScratch& operator=(const SharedTextScratch&) = delete;

 private:
  friend class SharedText;

  // Room for a text of `footprint` bytes in the chunk under way, or in a new one, and its distance from the
  // chunk's start; null for a text too long for a chunk.
  char* Place(std::size_t footprint, std::uint32_t& block_offset);
  void Retire() noexcept;

  SharedTextScratch* outer_;
  char* chunk_ = nullptr;
  std::size_t used_ = 0;
};

inline std::string operator+(std::string_view a, const SharedText& b) {
  std::string text;
  text.reserve(a.size() + b.size());
  return text.append(a).append(b.View());
}
inline std::string operator+(const SharedText& a, std::string_view b) {
  std::string text;
  text.reserve(a.size() + b.size());
  return text.append(a.View()).append(b);
}
inline std::string operator+(const SharedText& a, const SharedText& b) { return a + b.View(); }
inline std::string operator+(const SharedText& a, const char* b) { return a + std::string_view(b); }
inline std::string operator+(const SharedText& a, const std::string& b) { return a + std::string_view(b); }
inline std::string operator+(const std::string& a, const SharedText& b) { return std::string_view(a) + b; }
inline std::string operator+(const char* a, const SharedText& b) { return std::string_view(a) + b; }

}  // namespace vuldo

template <>
struct std::hash<vuldo::SharedText> {
  std::size_t operator()(const vuldo::SharedText& text) const noexcept {
    return std::hash<std::string_view>{}(text.View());
  }
};

template <>
struct fmt::formatter<vuldo::SharedText> : fmt::formatter<std::string_view> {
  template <class Context>
  auto format(const vuldo::SharedText& text, Context& context) const {
    return fmt::formatter<std::string_view>::format(text.View(), context);
  }
};
