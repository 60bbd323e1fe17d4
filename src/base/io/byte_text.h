// Text seen as its bytes, and bytes seen as text, without a copy. The view lives as long as what it views.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vuldo {

inline std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace vuldo
