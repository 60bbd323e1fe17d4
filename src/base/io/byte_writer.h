// A growing buffer that appends little-endian values, and patches values it has already written.
//
//   ByteWriter writer;
//   writer.WriteU32(0);  // the length, known at the end
//   writer.WriteBytes(payload);
//   writer.Patch<std::uint32_t>(0, static_cast<std::uint32_t>(writer.Size() - 4));
//   std::vector<std::uint8_t> bytes = std::move(writer).Take();
//
// Patching past what was written is a fault of the caller: an argument-out-of-range error (byte_order.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/io/byte_order.h"

namespace vuldo {

class ByteWriter {
 public:
  ByteWriter() = default;
  explicit ByteWriter(std::size_t capacity) { bytes_.reserve(capacity); }

  std::size_t Size() const { return bytes_.size(); }
  std::span<const std::uint8_t> Bytes() const { return bytes_; }
  std::vector<std::uint8_t> Take() && { return std::move(bytes_); }

  template <ByteValue T>
  void Write(std::type_identity_t<T> value) {
    const std::size_t offset = Grow(sizeof(T));
    detail::ToBytes<T>(value, bytes_.data() + offset, std::endian::little);
  }
  template <ByteValue T>
  void WriteBigEndian(std::type_identity_t<T> value) {
    const std::size_t offset = Grow(sizeof(T));
    detail::ToBytes<T>(value, bytes_.data() + offset, std::endian::big);
  }

  void WriteU8(std::uint8_t value) { bytes_.push_back(value); }
  void WriteI8(std::int8_t value) { Write<std::int8_t>(value); }
  void WriteU16(std::uint16_t value) { Write<std::uint16_t>(value); }
  void WriteI16(std::int16_t value) { Write<std::int16_t>(value); }
  void WriteU32(std::uint32_t value) { Write<std::uint32_t>(value); }
  void WriteI32(std::int32_t value) { Write<std::int32_t>(value); }
  void WriteU64(std::uint64_t value) { Write<std::uint64_t>(value); }
  void WriteI64(std::int64_t value) { Write<std::int64_t>(value); }
  void WriteF32(float value) { Write<float>(value); }
  void WriteF64(double value) { Write<double>(value); }

  void WriteBytes(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  void WriteZeros(std::size_t count) { bytes_.resize(bytes_.size() + count); }

  // Overwrites the value at `offset`, which must lie within what was written.
  template <ByteValue T>
  void Patch(std::size_t offset, std::type_identity_t<T> value) {
    StoreLittleEndian<T>(bytes_, offset, value);
  }

 private:
  std::size_t Grow(std::size_t count) {
    const std::size_t offset = bytes_.size();
    bytes_.resize(offset + count);
    return offset;
  }

  std::vector<std::uint8_t> bytes_;
};

}  // namespace vuldo
