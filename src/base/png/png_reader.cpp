/*
 * Decodes a PNG held in memory through one libspng context. Limits and the input buffer are set
 * before the header is read, and the pixels then go directly into the vector of the returned
 * image. Each library call passes through one check that turns failure into an exception, and the
 * context is freed on every way out.
 */
#include "base/png/png_reader.h"

#include <spng.h>

#include <limits>
#include <memory>
#include <new>

#include "base/error.h"

namespace vuldo {
namespace {

// The format allows 2^31 - 1 pixels a side.
constexpr std::uint32_t kMostSide = 0x7FFFFFFF;

struct ContextDeleter {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// Running out of memory stays apart from bad data, so callers do not mistake it for a damaged
// file.
void Check(int result) {
  if (result == SPNG_OK) return;
  if (result == SPNG_EMEM) throw std::bad_alloc();
  Throw(ErrorKind::InvalidData, std::string("PNG_DATA_INVALID:") + spng_strerror(result));
}

}  // namespace

RgbaImage DecodePngRgba(std::span<const std::uint8_t> png, std::size_t max_rgba_bytes) {
  const std::unique_ptr<spng_ctx, ContextDeleter> context(spng_ctx_new(0));
  if (context == nullptr) throw std::bad_alloc();
  spng_ctx* const ctx = context.get();
  Check(spng_set_image_limits(ctx, kMostSide, kMostSide));
  // No chunk can be larger than the file; ancillary chunks kept for later are bounded the same way.
  Check(spng_set_chunk_limits(ctx, png.size(), png.size()));
  Check(spng_set_png_buffer(ctx, png.data(), png.size()));

  spng_ihdr header{};
  Check(spng_get_ihdr(ctx, &header));
  // With sides of at most 2^31 - 1, the product stays below 2^64 and cannot wrap past the limit
  // check.
  const std::uint64_t rgba_bytes = std::uint64_t{header.width} * header.height * 4;
  RequireData(rgba_bytes <= max_rgba_bytes, "PNG_IMAGE_TOO_LARGE");

  std::size_t size = 0;
  Check(spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size));
  RgbaImage image{static_cast<std::int32_t>(header.width), static_cast<std::int32_t>(header.height),
                  std::vector<std::uint8_t>(size)};
  Check(spng_decode_image(ctx, image.Rgba.data(), image.Rgba.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS));
  return image;
}

}  // namespace vuldo
