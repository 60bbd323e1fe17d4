// Gives a record list's texts one block: `Share` and `Place` note a text where it lies, and `Pack` puts every
// text noted in one block of memory (`SharedText::InOneBlock`) and gives each its copy there. After `Share`
// every text of the same characters holds one copy; a text given to `Place`, a record's own id, takes a copy
// of its own without a look for an equal one. A record list whose members name the same level, cell or kind
// thousands of times then holds each such text once, and its ids side by side.
//
// The texts noted must stay where they lie until `Pack`; the characters that they hold do not change. The
// pool holds nothing once packed; one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/text/shared_text.h"

namespace vuldo {

class SharedTextPool {
 public:
  // Room for the texts that will be noted, so that the list of them is not copied as it grows.
  void Reserve(std::size_t texts) { fields_.reserve(texts); }

  void Share(SharedText& text) {
    if (text.empty()) return;
    const auto [found, added] = distinct_.try_emplace(text.View(), static_cast<std::uint32_t>(texts_.size()));
    if (added) texts_.push_back(text.View());
    fields_.emplace_back(&text, found->second);
  }
  void Share(std::optional<SharedText>& text) {
    if (text) Share(*text);
  }
  void Place(SharedText& text) {
    if (text.empty()) return;
    fields_.emplace_back(&text, static_cast<std::uint32_t>(texts_.size()));
    texts_.push_back(text.View());
  }

  void Pack() {
    // The block is made before any text noted lets go of its old copy, which the views read.
    const std::vector<SharedText> packed = SharedText::InOneBlock(texts_);
    for (const auto& [text, index] : fields_) *text = packed[index];
    distinct_ = {};
    texts_ = {};
    fields_ = {};
  }

 private:
  std::unordered_map<std::string_view, std::uint32_t> distinct_;
  // The characters of each text that the block will hold, in the block's order.
  std::vector<std::string_view> texts_;
  // Each text noted, and which of `texts_` it takes.
  std::vector<std::pair<SharedText*, std::uint32_t>> fields_;
};

}  // namespace vuldo
