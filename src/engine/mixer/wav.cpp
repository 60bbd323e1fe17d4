/*
 * Builds a complete WAV image in memory, a 44-byte header followed by the samples, and writes it
 * to disk in one go. The arguments are checked first, because the header states sizes that the
 * samples must match.
 */
#include "engine/mixer/wav.h"

#include "base/error.h"
#include "base/files/files.h"
#include "base/io/byte_writer.h"

namespace vuldo::engine {
namespace {

// The array's fifth element is the string's terminator, which must not reach the file.
void WriteTag(ByteWriter& writer, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) writer.WriteU8(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples, int channels, int frequency) {
  RequireArgument(channels == 1 || channels == 2, "channels", "WAV_CHANNELS_INVALID");
  RequireArgument(samples.size() % static_cast<std::size_t>(channels) == 0, "samples", "WAV_PARTIAL_FRAME");
  RequireInRange(frequency > 0, "frequency");
  const std::uint64_t data_bytes = samples.size() * 2;
  // The RIFF size field has 32 bits and counts 36 header bytes besides the samples, so the limit
  // is lowered by 36.
  RequireArgument(data_bytes <= 0xFFFFFFFFull - 36, "samples", "WAV_TOO_LONG");

  const auto block_align = static_cast<std::uint16_t>(channels * 2);
  ByteWriter writer(44 + data_bytes);
  WriteTag(writer, "RIFF");
  // The size leaves out the tag and this field itself: 44 - 8 = 36.
  writer.WriteU32(static_cast<std::uint32_t>(36 + data_bytes));
  WriteTag(writer, "WAVE");
  WriteTag(writer, "fmt ");
  writer.WriteU32(16);
  writer.WriteU16(1);  // PCM
  writer.WriteU16(static_cast<std::uint16_t>(channels));
  writer.WriteU32(static_cast<std::uint32_t>(frequency));
  // Bytes per second: 44,100 Hz stereo gives 44,100 * 4 = 176,400.
  writer.WriteU32(static_cast<std::uint32_t>(frequency) * block_align);
  writer.WriteU16(block_align);
  writer.WriteU16(16);
  WriteTag(writer, "data");
  writer.WriteU32(static_cast<std::uint32_t>(data_bytes));
  for (const std::int16_t sample : samples) writer.WriteI16(sample);
  return std::move(writer).Take();
}

void WriteWav(const std::filesystem::path& path, std::span<const std::int16_t> samples, int channels,
              int frequency) {
  WriteFile(path, EncodeWav(samples, channels, frequency));
}

}  // namespace vuldo::engine
