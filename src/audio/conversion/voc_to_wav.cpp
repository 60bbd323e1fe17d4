/*
 * Turns a Creative Voice file into a 16-bit PCM WAV in memory. The decoder walks the blocks in
 * order, gathers their sample bytes in one buffer and lets blocks update a single shared format.
 * After the walk, 8-bit samples are widened, and the WAV writer puts a header before the data.
 * Since there is one format for the whole clip, the last accepted values describe all its samples.
 */
#include "audio/conversion/voc_to_wav.h"

#include <algorithm>

#include "base/error.h"
#include "base/io/byte_order.h"
#include "base/io/byte_writer.h"

namespace vuldo {
namespace {

constexpr std::size_t VocHeaderBytes = 26;
constexpr std::size_t BlockHeaderBytes = 4;
constexpr std::uint32_t LowestRate = 4000;
constexpr std::uint32_t HighestRate = 48000;

std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return LoadLittleEndian<std::uint16_t>(b, at);
}

// Reads three bytes, low byte first: 10 27 00 in hex gives 10000. The caller must make sure that
// all three exist.
std::uint32_t U24(std::span<const std::uint8_t> b, std::size_t at) {
  return U16(b, at) | (static_cast<std::uint32_t>(b[at + 2]) << 16);
}

struct Format {
  std::uint32_t Rate = 11025;
  std::uint16_t Channels = 1;
  std::uint8_t Bits = 8;

  // A rate outside 4000 to 48000 is ignored, and the earlier one, at first 11025, stays.
  void OfferRate(std::uint64_t rate) {
    if (rate >= LowestRate && rate <= HighestRate) Rate = static_cast<std::uint32_t>(rate);
  }
};

}  // namespace

std::vector<std::uint8_t> DecodeVocToWavBytes(std::span<const std::uint8_t> voc) {
  RequireData(voc.size() >= VocHeaderBytes, "VOC_HEADER_TRUNCATED");
  const std::uint32_t declared_start = U16(voc, 20);
  // A declared start inside the header or past the end of the file falls back to 26, just after
  // the header.
  std::size_t position =
      declared_start >= VocHeaderBytes && declared_start <= voc.size() ? declared_start : VocHeaderBytes;

  Format format;
  std::vector<std::uint8_t> samples;
  samples.reserve(std::max<std::size_t>(voc.size(), 1024));
  const auto take = [&](std::size_t from, std::size_t to) {
    if (from < to)
      samples.insert(samples.end(), voc.begin() + static_cast<std::ptrdiff_t>(from),
                     voc.begin() + static_cast<std::ptrdiff_t>(to));
  };

  while (position < voc.size()) {
    const std::uint8_t type = voc[position];
    // Type 0 ends the stream. The size test protects the three length bytes that U24 reads next.
    if (type == 0 || position + BlockHeaderBytes > voc.size()) break;
    const std::size_t body = position + BlockHeaderBytes;
    // A declared length that runs past the file is cut to the bytes that exist.
    const std::size_t end = std::min<std::size_t>(body + U24(voc, position + 1), voc.size());
    // The minimum sizes are judged on the bytes present, so that a cut block is never read past its end.
    const std::size_t present = end - body;
    if (type == 1 && present >= 2) {
      // The rate byte is a time constant: 166 gives 1000000 / 90 = 11111 Hz, while 0 gives 3906,
      // which OfferRate ignores.
      format.OfferRate(1000000U / std::max(1U, 256U - voc[body]));
      if (voc[body + 1] == 0) take(body + 2, end);
    } else if (type == 2) {
      take(body, end);
    } else if (type == 8 && present >= 4) {
      const std::uint8_t mode = voc[body + 3];
      if (mode <= 1) format.Channels = static_cast<std::uint16_t>(mode + 1);
      // The channel count is set first because the divisor uses it. In mono, a constant of 42316
      // gives 256000000 / 23220 = 11024 Hz.
      format.OfferRate(256000000ULL / std::max<std::uint64_t>(1, static_cast<std::uint64_t>(format.Channels) *
                                                                     (65536U - U16(voc, body))));
    } else if (type == 9 && present >= 12) {
      format.OfferRate(LoadLittleEndian<std::uint32_t>(voc, body));
      format.Bits = voc[body + 4];
      format.Channels = std::max<std::uint16_t>(1, voc[body + 5]);
      take(body + 12, end);
    }
    // Unknown or too short blocks are stepped over too. Each pass moves at least the four header
    // bytes, so the loop ends.
    position = end;
  }

  if (samples.empty()) samples.push_back(128);
  if (format.Bits == 16) return WritePcm16Wav(format.Channels, format.Rate, samples);
  std::vector<std::uint8_t> wide(samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    wide[2 * i] = 0;
    // Flipping the top bit turns unsigned samples into signed ones, stored as the high byte: 128
    // becomes 0, 255 becomes 32512 and 0 becomes -32768.
    wide[2 * i + 1] = samples[i] ^ 0x80;
  }
  return WritePcm16Wav(format.Channels, format.Rate, wide);
}

// Expects data that is already 16-bit little-endian; it is copied unchanged.
std::vector<std::uint8_t> WritePcm16Wav(std::uint16_t channels, std::uint32_t rate,
                                        std::span<const std::uint8_t> data) {
  ByteWriter out(WavHeaderBytes + data.size());
  const auto tag = [&](const char(&text)[5]) {
    for (int i = 0; i < 4; ++i) out.WriteU8(static_cast<std::uint8_t>(text[i]));
  };
  const auto size = static_cast<std::uint32_t>(data.size());
  tag("RIFF");
  // The RIFF size leaves out its own first 8 bytes: 1000 data bytes give 1036.
  out.WriteU32(size + 36);
  tag("WAVE");
  tag("fmt ");
  out.WriteU32(16);
  out.WriteU16(1);
  out.WriteU16(channels);
  out.WriteU32(rate);
  out.WriteU32(rate * channels * 2);
  out.WriteU16(static_cast<std::uint16_t>(channels * 2));
  out.WriteU16(16);
  tag("data");
  out.WriteU32(size);
  out.WriteBytes(data);
  return std::move(out).Take();
}

}  // namespace vuldo
