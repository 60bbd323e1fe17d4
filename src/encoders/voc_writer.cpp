/*
 * Builds the sound front to back in one pass: a fixed header, one block whose length covers all
 * the samples, and a zero byte as terminator. The sample count is checked before any byte is
 * written.
 */
#include "encoders/voc_writer.h"

#include <string_view>

#include "base/error.h"
#include "base/io/byte_writer.h"

namespace vuldo {

namespace {

constexpr std::string_view kSignature = "Creative Voice File\x1A";
// The 20 signature bytes and the three 16-bit words after them make 26.
constexpr std::uint16_t kFirstBlock = 26;
constexpr std::uint16_t kVersion = 0x010A;
// The header's check word: the version's complement plus 0x1234.
constexpr std::uint16_t kVersionCheck = static_cast<std::uint16_t>(~kVersion + 0x1234);

}  // namespace

std::vector<std::uint8_t> WriteVoc(std::uint8_t time_constant, std::span<const std::uint8_t> samples) {
  RequireArgument(!samples.empty() && samples.size() <= 0xFFFFFF - 2, "samples", "VOC_SAMPLE_COUNT_INVALID");
  ByteWriter out(kFirstBlock + 6 + samples.size() + 1);
  for (const char c : kSignature) out.WriteU8(static_cast<std::uint8_t>(c));
  out.WriteU16(kFirstBlock);
  out.WriteU16(kVersion);
  out.WriteU16(kVersionCheck);
  // The length counts the two bytes written before the samples too: 1,000 samples give 1,002,
  // stored low byte first as EA 03 00.
  const std::uint32_t length = static_cast<std::uint32_t>(samples.size() + 2);
  out.WriteU8(1);
  out.WriteU8(static_cast<std::uint8_t>(length));
  out.WriteU8(static_cast<std::uint8_t>(length >> 8));
  out.WriteU8(static_cast<std::uint8_t>(length >> 16));
  out.WriteU8(time_constant);
  out.WriteU8(0);
  out.WriteBytes(samples);
  out.WriteU8(0);
  return std::move(out).Take();
}

}  // namespace vuldo
