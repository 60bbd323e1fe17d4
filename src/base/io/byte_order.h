// Loading and storing little- and big-endian values in byte buffers, with the bounds checked.
//
// Reading past the end of outside data is bad data: an invalid-data error "BYTE_READER_PAST_END" with the
// offset, the count and the size. Storing past the end of a buffer is a fault of the caller: an
// argument-out-of-range error.
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace vuldo {

template <typename T>
concept ByteValue = (std::integral<T> || std::floating_point<T>)&&!std::same_as<T, bool>;

namespace detail {

[[noreturn, gnu::cold]] void ThrowPastEnd(std::size_t offset, std::size_t count, std::size_t size);
[[noreturn, gnu::cold]] void ThrowStorePastEnd(std::size_t offset, std::size_t count, std::size_t size);

constexpr bool Fits(std::size_t offset, std::size_t count, std::size_t size) {
  return offset <= size && count <= size - offset;
}

template <typename T>
T FromBytes(const std::uint8_t* bytes, std::endian order) {
  using Bits = std::conditional_t<
      sizeof(T) == 1, std::uint8_t,
      std::conditional_t<sizeof(T) == 2, std::uint16_t,
                         std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
  Bits bits;
  std::memcpy(&bits, bytes, sizeof bits);
  if constexpr (sizeof(T) > 1) {
    if (order != std::endian::native) {
      if constexpr (sizeof(T) == 2) bits = __builtin_bswap16(bits);
      if constexpr (sizeof(T) == 4) bits = __builtin_bswap32(bits);
      if constexpr (sizeof(T) == 8) bits = __builtin_bswap64(bits);
    }
  }
  return std::bit_cast<T>(bits);
}

template <typename T>
void ToBytes(T value, std::uint8_t* bytes, std::endian order) {
  using Bits = std::conditional_t<
      sizeof(T) == 1, std::uint8_t,
      std::conditional_t<sizeof(T) == 2, std::uint16_t,
                         std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
  auto bits = std::bit_cast<Bits>(value);
  if constexpr (sizeof(T) > 1) {
    if (order != std::endian::native) {
      if constexpr (sizeof(T) == 2) bits = __builtin_bswap16(bits);
      if constexpr (sizeof(T) == 4) bits = __builtin_bswap32(bits);
      if constexpr (sizeof(T) == 8) bits = __builtin_bswap64(bits);
    }
  }
  std::memcpy(bytes, &bits, sizeof bits);
}

}  // namespace detail

// The value of type T whose bytes start at `offset`.
template <ByteValue T>
T LoadLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset) {
  if (!detail::Fits(offset, sizeof(T), bytes.size())) detail::ThrowPastEnd(offset, sizeof(T), bytes.size());
  return detail::FromBytes<T>(bytes.data() + offset, std::endian::little);
}
template <ByteValue T>
T LoadBigEndian(std::span<const std::uint8_t> bytes, std::size_t offset) {
  if (!detail::Fits(offset, sizeof(T), bytes.size())) detail::ThrowPastEnd(offset, sizeof(T), bytes.size());
  return detail::FromBytes<T>(bytes.data() + offset, std::endian::big);
}

template <ByteValue T>
void StoreLittleEndian(std::span<std::uint8_t> bytes, std::size_t offset, std::type_identity_t<T> value) {
  if (!detail::Fits(offset, sizeof(T), bytes.size()))
    detail::ThrowStorePastEnd(offset, sizeof(T), bytes.size());
  detail::ToBytes<T>(value, bytes.data() + offset, std::endian::little);
}
template <ByteValue T>
void StoreBigEndian(std::span<std::uint8_t> bytes, std::size_t offset, std::type_identity_t<T> value) {
  if (!detail::Fits(offset, sizeof(T), bytes.size()))
    detail::ThrowStorePastEnd(offset, sizeof(T), bytes.size());
  detail::ToBytes<T>(value, bytes.data() + offset, std::endian::big);
}

}  // namespace vuldo
