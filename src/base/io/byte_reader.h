// A cursor over outside bytes that reads little-endian values and never reads past the end.
//
//   ByteReader reader(file_bytes);
//   const std::uint16_t count = reader.ReadU16();
//   const auto names = reader.ReadBytes(count * 13);
//
// A read that would pass the end raises the invalid-data error "BYTE_READER_PAST_END" (byte_order.h) and
// leaves the position unchanged, so a caller that asks first with Remaining() can report its own error. The
// reader views the bytes; they must outlive it and the spans it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/io/byte_order.h"

namespace vuldo {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Position() const { return position_; }
  std::size_t Size() const { return bytes_.size(); }
  std::size_t Remaining() const { return bytes_.size() - position_; }
  bool AtEnd() const { return position_ == bytes_.size(); }
  std::span<const std::uint8_t> Bytes() const { return bytes_; }

  // Moves to `position`, which may be the end but not past it.
  void Seek(std::size_t position) {
    if (position > bytes_.size()) detail::ThrowPastEnd(position, 0, bytes_.size());
    position_ = position;
  }
  void Skip(std::size_t count) {
    Require(count);
    position_ += count;
  }

  template <ByteValue T>
  T Read() {
    const T value = LoadLittleEndian<T>(bytes_, position_);
    position_ += sizeof(T);
    return value;
  }
  template <ByteValue T>
  T ReadBigEndian() {
    const T value = LoadBigEndian<T>(bytes_, position_);
    position_ += sizeof(T);
    return value;
  }

  std::uint8_t ReadU8() { return Read<std::uint8_t>(); }
  std::int8_t ReadI8() { return Read<std::int8_t>(); }
  std::uint16_t ReadU16() { return Read<std::uint16_t>(); }
  std::int16_t ReadI16() { return Read<std::int16_t>(); }
  std::uint32_t ReadU32() { return Read<std::uint32_t>(); }
  std::int32_t ReadI32() { return Read<std::int32_t>(); }
  std::uint64_t ReadU64() { return Read<std::uint64_t>(); }
  std::int64_t ReadI64() { return Read<std::int64_t>(); }
  float ReadF32() { return Read<float>(); }
  double ReadF64() { return Read<double>(); }

  // The next `count` bytes, as a view.
  std::span<const std::uint8_t> ReadBytes(std::size_t count) {
    Require(count);
    const auto bytes = bytes_.subspan(position_, count);
    position_ += count;
    return bytes;
  }

 private:
  void Require(std::size_t count) const {
    if (!detail::Fits(position_, count, bytes_.size())) detail::ThrowPastEnd(position_, count, bytes_.size());
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace vuldo
