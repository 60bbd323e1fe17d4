#include "base/text/shared_text.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#endif

namespace vuldo {

namespace {

constexpr std::size_t kMaxBytes = std::numeric_limits<std::uint32_t>::max();
// A scratch's chunk: small enough that a text kept long holds little with it, large enough that the 7 MB of
// texts of a window's compile take about a hundred chunks.
constexpr std::size_t kChunkBytes = std::size_t{64} << 10;

thread_local SharedTextScratch* open_scratch = nullptr;

char* MapChunk() {
#if defined(__unix__) || defined(__APPLE__)
  void* const chunk = mmap(nullptr, kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (chunk == MAP_FAILED) throw std::bad_alloc();
  return static_cast<char*>(chunk);
#else
  return static_cast<char*>(::operator new(kChunkBytes));
#endif
}

void UnmapChunk(char* chunk, std::size_t bytes) noexcept {
#if defined(__unix__) || defined(__APPLE__)
  munmap(chunk, bytes);
#else
  (void)bytes;
  ::operator delete(chunk);
#endif
}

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
  const std::size_t footprint = Footprint(text.size());
  std::uint32_t block_offset = 0;
  char* const at = open_scratch != nullptr ? open_scratch->Place(footprint, block_offset) : nullptr;
  rep_ = at != nullptr ? Write(at, text, block_offset) : Write(::operator new(footprint), text, 0);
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
  new (start) Block{{count}, 0};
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
      ReleaseBlock(reinterpret_cast<char*>(rep_) - rep_->BlockOffset);
    }
  }
  rep_ = nullptr;
}

void SharedText::ReleaseBlock(char* start) noexcept {
  Block* const block = std::launder(reinterpret_cast<Block*>(start));
  if (block->Texts.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  if (block->MappedBytes == 0)
    ::operator delete(start);
  else
    UnmapChunk(start, block->MappedBytes);
}

SharedTextScratch::SharedTextScratch() : outer_(open_scratch) { open_scratch = this; }

SharedTextScratch::~SharedTextScratch() {
  Retire();
  open_scratch = outer_;
}

char* SharedTextScratch::Place(std::size_t footprint, std::uint32_t& block_offset) {
  using Block = SharedText::Block;
  if (footprint > kChunkBytes - sizeof(Block)) return nullptr;
  if (chunk_ == nullptr || used_ + footprint > kChunkBytes) {
    Retire();
    chunk_ = MapChunk();
    new (chunk_) Block{{1}, static_cast<std::uint32_t>(kChunkBytes)};
    used_ = sizeof(Block);
  }
  std::launder(reinterpret_cast<Block*>(chunk_))->Texts.fetch_add(1, std::memory_order_relaxed);
  char* const at = chunk_ + used_;
  block_offset = static_cast<std::uint32_t>(used_);
  used_ += footprint;
  return at;
}

// The scratch lets go of its own count of the chunk under way, which then goes with its last text.
void SharedTextScratch::Retire() noexcept {
  if (chunk_ == nullptr) return;
  SharedText::ReleaseBlock(chunk_);
  chunk_ = nullptr;
  used_ = 0;
}

}  // namespace vuldo
