#include "encoders/match_finder.h"

#include <algorithm>

namespace vuldo {

namespace {

constexpr std::uint32_t kHashBits = 14;
constexpr std::int32_t kMaxChain = 128;

}  // namespace

LzMatchFinder::LzMatchFinder(std::span<const std::uint8_t> data, std::int32_t window, std::int32_t max_length)
    : data_(data),
      window_(window),
      max_length_(max_length),
      head_(1u << kHashBits, -1),
      previous_(data.size(), -1) {}

std::uint32_t LzMatchFinder::HashAt(std::size_t pos) const {
  const std::uint32_t v = data_[pos] | (data_[pos + 1] << 8) | (data_[pos + 2] << 16);
  return (v * 2654435761u) >> (32 - kHashBits);
}

LzMatch LzMatchFinder::Find(std::size_t pos) const {
  LzMatch best;
  if (pos + 3 > data_.size()) return best;
  const std::size_t limit = std::min<std::size_t>(static_cast<std::size_t>(max_length_), data_.size() - pos);
  std::int32_t candidate = head_[HashAt(pos)];
  for (std::int32_t chain = 0; candidate >= 0 && chain < kMaxChain; ++chain) {
    const std::size_t distance = pos - static_cast<std::size_t>(candidate);
    if (distance > static_cast<std::size_t>(window_)) break;
    std::size_t length = 0;
    while (length < limit && data_[static_cast<std::size_t>(candidate) + length] == data_[pos + length])
      ++length;
    if (length >= 3 && static_cast<std::int32_t>(length) > best.Length) {
      best = {static_cast<std::int32_t>(distance), static_cast<std::int32_t>(length)};
      if (length == limit) break;
    }
    candidate = previous_[static_cast<std::size_t>(candidate)];
  }
  return best;
}

void LzMatchFinder::Add(std::size_t pos) {
  if (pos + 3 > data_.size()) return;
  const std::uint32_t hash = HashAt(pos);
  previous_[pos] = head_[hash];
  head_[hash] = static_cast<std::int32_t>(pos);
}

}  // namespace vuldo
