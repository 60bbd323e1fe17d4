// Textures: RGBA8 pictures of any size, with their pixels kept readable, and how they are sampled.
//
// Rows run from the BOTTOM: pixel (0, 0) is the lower left, as texture coordinates (0, 0) are. The bytes are
// drawn as they are, with no sRGB conversion. A texture is a plain object that needs no GL context; the
// renderer uploads it when it is first drawn after a change (its `Revision`), and frees the upload on the
// main thread once the last holder of the texture lets go.
//
// The pixels are shared with the draws that already use them: rewriting a texture gives it new pixels and
// leaves those draws with the old, so a picture drawn, rewritten and drawn again within one interface pass
// shows both.
//
// Live textures are counted process-wide (`LiveTextures`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/png/png_reader.h"

namespace vuldo::engine {

enum class TextureFilter : std::uint8_t {
  // The nearest texel, of the nearest level when the texture has mipmaps.
  Point,
  // Blended between texels, and between levels when the texture has mipmaps.
  Trilinear,
};

// How a texture is sampled.
struct TextureSampling {
  TextureFilter Filter = TextureFilter::Point;
  // Whether the renderer builds a mipmap chain for the texture and samples it.
  bool Mipmaps = false;
  // The most anisotropy to filter with, bounded by the driver's; 0 or 1 for none.
  std::int32_t Anisotropy = 0;

  bool operator==(const TextureSampling&) const = default;
};

enum class TextureWrap : std::uint8_t { Repeat, Clamp };

using TexturePixels = std::shared_ptr<const std::vector<std::uint8_t>>;

class Texture {
 public:
  // A texture of `width` × `height` transparent black pixels; both at least 1.
  Texture(std::int32_t width, std::int32_t height);
  // `rgba` holds width × height × 4 bytes, rows from the bottom.
  Texture(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> rgba);
  Texture(const Texture& other);
  Texture& operator=(const Texture& other);
  ~Texture();

  // A picture decoded by `base`, whose rows run from the top.
  static std::shared_ptr<Texture> FromImage(const RgbaImage& image);
  // One opaque white pixel, shared.
  static const std::shared_ptr<Texture>& White();

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Unique in the process and never reused.
  std::uint64_t Serial() const { return serial_; }
  // Goes up with every change of pixels or size.
  std::uint64_t Revision() const { return revision_; }

  std::span<const std::uint8_t> Pixels() const { return *pixels_; }
  TexturePixels SharedPixels() const { return pixels_; }
  // The RGBA of pixel (x, y), y from the bottom.
  std::uint32_t PixelAt(std::int32_t x, std::int32_t y) const;

  // Replaces the pixels, and the size with them: width × height × 4 bytes, rows from the bottom.
  void SetPixels(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> rgba);
  // The same size, new pixels.
  void SetPixels(std::vector<std::uint8_t> rgba) { SetPixels(width_, height_, std::move(rgba)); }
  // Writable pixels; a copy when draws still hold the current ones. Counts as a change.
  std::span<std::uint8_t> MutablePixels();

  const TextureSampling& Sampling() const { return sampling_; }
  void SetSampling(const TextureSampling& sampling) { sampling_ = sampling; }
  TextureFilter Filter() const { return sampling_.Filter; }
  // Changes the filter alone.
  void SetFilter(TextureFilter filter) { sampling_.Filter = filter; }
  TextureWrap Wrap() const { return wrap_; }
  void SetWrap(TextureWrap wrap) { wrap_ = wrap; }

 private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::string name_;
  std::uint64_t serial_ = 0;
  std::uint64_t revision_ = 1;
  // Shared with the draws that use them; copied before a write while they do.
  std::shared_ptr<std::vector<std::uint8_t>> pixels_;
  TextureSampling sampling_;
  TextureWrap wrap_ = TextureWrap::Repeat;
};

struct TextureCount {
  std::size_t Textures = 0;
  std::size_t Bytes = 0;
};

// The textures alive in this process and the bytes of their pixels.
TextureCount LiveTextures();

}  // namespace vuldo::engine
