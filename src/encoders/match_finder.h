// Greedy search for earlier repeats of the bytes ahead, for the writers of the classic LZ schemes.
//
// A match may overlap the bytes it produces (a run of one byte is a match at distance 1). Only bytes already
// written are searched, never a scheme's pre-filled history, so a match means the same under every scheme.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vuldo {

struct LzMatch {
  // How far back the match starts: 1 is the byte just written.
  std::int32_t Distance = 0;
  std::int32_t Length = 0;
};

class LzMatchFinder {
 public:
  LzMatchFinder(std::span<const std::uint8_t> data, std::int32_t window, std::int32_t max_length);

  // The longest match at `pos` of at least 3 bytes that lies within the window, or a length of 0. Positions
  // before `pos` must have been added.
  LzMatch Find(std::size_t pos) const;
  // Makes `pos` available to later searches.
  void Add(std::size_t pos);

 private:
  std::uint32_t HashAt(std::size_t pos) const;

  std::span<const std::uint8_t> data_;
  std::int32_t window_;
  std::int32_t max_length_;
  std::vector<std::int32_t> head_;
  std::vector<std::int32_t> previous_;
};

}  // namespace vuldo
