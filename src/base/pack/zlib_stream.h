// The zlib loops behind deflate, gzip and the zlib envelope. Internal to base/pack.
//
// zlib counts in 32 bits; these loops feed and drain it in pieces, so any size works.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

struct z_stream_s;

namespace vuldo::pack_detail {

// zlib's window bits for each framing.
inline constexpr int kRawWindowBits = -15;
inline constexpr int kGzipWindowBits = 31;

class DeflateStream {
 public:
  // `window_bits` as zlib takes them; memory level 8 and the default strategy.
  DeflateStream(int level, int window_bits);
  ~DeflateStream();
  DeflateStream(const DeflateStream&) = delete;
  DeflateStream& operator=(const DeflateStream&) = delete;

  // Makes room for the whole output of `input_size` more bytes, so that `Write` need not grow `output`.
  void Reserve(std::size_t input_size, std::vector<std::uint8_t>& output) const;
  // Compresses into `output`, after what it holds.
  void Write(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output);
  // Ends the stream; nothing may be written after.
  void Finish(std::vector<std::uint8_t>& output);

 private:
  void Pump(std::span<const std::uint8_t> input, int flush, std::vector<std::uint8_t>& output);

  std::unique_ptr<z_stream_s> stream_;
};

struct InflateRequest {
  int WindowBits = kRawWindowBits;
  std::size_t MaxOutput = 0;
  std::size_t ExpectedSize = 0;
  // Further gzip members may follow the first, and their output is joined.
  bool Members = false;
  // The message codes; zlib's reason follows the first after a colon.
  std::string_view InvalidCode = "DEFLATE_DATA_INVALID";
  std::string_view TruncatedCode = "DEFLATE_DATA_TRUNCATED";
  std::string_view TrailingCode = "DEFLATE_TRAILING_DATA";
  std::string_view LimitCode = "DEFLATE_OUTPUT_LIMIT_EXCEEDED";
};

// Inflates all of the input, holding never more than `MaxOutput` bytes.
std::vector<std::uint8_t> InflateBounded(std::span<const std::uint8_t> input, const InflateRequest& request);

}  // namespace vuldo::pack_detail
