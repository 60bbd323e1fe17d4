// Gives equal texts one copy: after `Share`, every text of the same characters that passed through the pool
// holds the pool's first one. A record list whose members name the same level, cell or kind thousands of
// times then holds each such text once. The pool holds its texts until it goes; one thread at a time.
#pragma once

#include <optional>
#include <unordered_set>

#include "base/text/shared_text.h"

namespace vuldo {

class SharedTextPool {
 public:
  void Share(SharedText& text) {
    if (text.empty()) return;
    text = *texts_.insert(text).first;
  }
  void Share(std::optional<SharedText>& text) {
    if (text) Share(*text);
  }

 private:
  std::unordered_set<SharedText> texts_;
};

}  // namespace vuldo
