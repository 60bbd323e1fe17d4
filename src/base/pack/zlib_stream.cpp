/*
 * Two independent paths share the piece size. Compression keeps one zlib stream alive between
 * calls: each call runs the same pump, which collects output in a stack buffer and appends it to
 * the caller's vector. Inflation is a single call that writes straight into its result, grows it
 * towards the limit, and maps truncation, trailing bytes, excess output and malformed data to
 * separate codes from the request.
 */
#include "base/pack/zlib_stream.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

#include "base/error.h"

namespace vuldo::pack_detail {
namespace {

// Fits zlib's 32-bit `uInt`, so the cast in `PieceOf` loses nothing; the loops come back for the
// rest.
constexpr std::size_t kPiece = std::size_t{1} << 30;
// Deflate cannot shrink data by more than about 1032 to 1, so no input can honestly claim more.
constexpr std::size_t kMostExpansion = 1032;

uInt PieceOf(std::size_t count) { return static_cast<uInt>(std::min(count, kPiece)); }

// The smallest of three bounds, so a false `ExpectedSize` cannot force a huge allocation. For 1000
// input bytes, `possible` is 1001 * 1032 = 1,033,032: a claim of 1 GiB is cut to that, and with no
// claim the guess is 4096.
std::size_t FirstCapacity(std::size_t input_size, const InflateRequest& request) {
  const std::size_t possible = input_size > std::numeric_limits<std::size_t>::max() / kMostExpansion - 1
                                   ? std::numeric_limits<std::size_t>::max()
                                   : (input_size + 1) * kMostExpansion;
  const std::size_t guess =
      request.ExpectedSize > 0 ? request.ExpectedSize : std::max<std::size_t>(input_size * 4, 4096);
  return std::min({request.MaxOutput, possible, guess});
}

[[noreturn]] void ThrowInvalid(const InflateRequest& request, const z_stream& stream) {
  Throw(ErrorKind::InvalidData,
        std::string(request.InvalidCode) + ":" + (stream.msg != nullptr ? stream.msg : "malformed stream"));
}

struct InflateStream {
  z_stream Stream{};
  explicit InflateStream(int window_bits) {
    if (inflateInit2(&Stream, window_bits) != Z_OK) throw std::bad_alloc();
  }
  ~InflateStream() { inflateEnd(&Stream); }
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;
};

}  // namespace

DeflateStream::DeflateStream(int level, int window_bits) : stream_(std::make_unique<z_stream_s>()) {
  // zlib's own default level, -1, is refused too.
  RequireInRange(level >= 0 && level <= 9, "level", "DEFLATE_LEVEL_INVALID");
  if (deflateInit2(stream_.get(), level, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::bad_alloc();
  }
}

// The body runs before `stream_` is destroyed, so zlib's state is released while the struct still
// exists.
DeflateStream::~DeflateStream() { deflateEnd(stream_.get()); }

void DeflateStream::Reserve(std::size_t input_size, std::vector<std::uint8_t>& output) const {
  output.reserve(output.size() + deflateBound(stream_.get(), input_size) + 32);
}

void DeflateStream::Write(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output) {
  Pump(input, Z_NO_FLUSH, output);
}

void DeflateStream::Finish(std::vector<std::uint8_t>& output) { Pump({}, Z_FINISH, output); }

void DeflateStream::Pump(std::span<const std::uint8_t> input, int flush, std::vector<std::uint8_t>& output) {
  z_stream& stream = *stream_;
  std::uint8_t chunk[65536];
  std::size_t fed = 0;
  while (true) {
    // Refilled only once zlib has used up the last piece. The loop ends with no input pending, so
    // no pointer into `input` is needed after the call.
    if (stream.avail_in == 0 && fed < input.size()) {
      stream.next_in = const_cast<Bytef*>(input.data() + fed);
      stream.avail_in = PieceOf(input.size() - fed);
      fed += stream.avail_in;
    }
    stream.next_out = chunk;
    stream.avail_out = sizeof chunk;
    // The caller's flush waits for the last piece; `Z_FINISH` any earlier would end the stream
    // with input left over.
    const int last = fed == input.size() ? flush : Z_NO_FLUSH;
    const int result = deflate(&stream, last);
    output.insert(output.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
    RequireOperation(result != Z_STREAM_ERROR, "DEFLATE_STREAM_STATE_INVALID");
    // Without `Z_FINISH`, a completely filled chunk may mean that more output is pending, so only
    // spare room proves that zlib is drained.
    const bool done =
        last == Z_FINISH ? result == Z_STREAM_END : stream.avail_in == 0 && stream.avail_out != 0;
    if (done && fed == input.size()) break;
  }
}

std::vector<std::uint8_t> InflateBounded(std::span<const std::uint8_t> input, const InflateRequest& request) {
  InflateStream inflater(request.WindowBits);
  z_stream& stream = inflater.Stream;
  std::vector<std::uint8_t> output(FirstCapacity(input.size(), request));
  std::size_t held = 0;
  std::size_t consumed = 0;
  while (true) {
    if (held == output.size() && output.size() < request.MaxOutput) {
      output.resize(std::min(request.MaxOutput, std::max<std::size_t>(output.size() * 2, 16384)));
    }
    // At the limit, one more byte tells a stream that ends there from one that goes on.
    std::uint8_t probe = 0;
    const bool at_limit = held == output.size();
    // Both pointers are worked out afresh from the counters each turn, because the resize above
    // may have moved the buffer.
    stream.next_in = const_cast<Bytef*>(input.data() + consumed);
    stream.avail_in = PieceOf(input.size() - consumed);
    stream.next_out = at_limit ? &probe : output.data() + held;
    stream.avail_out = at_limit ? 1 : PieceOf(output.size() - held);
    const uInt offered = stream.avail_in;
    const uInt room = stream.avail_out;
    const int result = inflate(&stream, Z_NO_FLUSH);
    consumed += offered - stream.avail_in;
    const std::size_t produced = room - stream.avail_out;
    RequireData(!(at_limit && produced > 0), "{}", request.LimitCode);
    held += produced;

    if (result == Z_STREAM_END) {
      // Input left after an end marker is either another member or an error. The reset readies the
      // same state for the next member, whose output continues at `held`.
      if (consumed == input.size()) break;
      RequireData(request.Members, "{}", request.TrailingCode);
      inflateReset(&stream);
      continue;
    }
    // No progress was possible. A truncated stream first uses up its input with `Z_OK`, then
    // arrives here on the next turn; empty input arrives at once.
    if (result == Z_BUF_ERROR) {
      RequireData(consumed < input.size(), "{}", request.TruncatedCode);
      continue;
    }
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    if (result != Z_OK) ThrowInvalid(request, stream);
  }
  output.resize(held);
  // Copies to a tighter buffer only when the slack is worth it: with 1,000,000 bytes held, above
  // 315,536 spare.
  if (output.capacity() - held > held / 4 + 65536) output.shrink_to_fit();
  return output;
}

}  // namespace vuldo::pack_detail
