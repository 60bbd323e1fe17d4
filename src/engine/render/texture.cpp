/*
 * Keeps each texture's pixels in a buffer that copies of the texture and outside holders may
 * share. A change swaps in a new buffer, or first copies a shared one, and raises the revision.
 * Construction, assignment, replacement and destruction keep the process-wide counts in step.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "base/error.h"

namespace vuldo::engine {
namespace {

std::atomic<std::uint64_t> last_serial{0};
std::atomic<std::size_t> live_textures{0};
std::atomic<std::size_t> live_bytes{0};

// Widened before multiplying: 32768 × 32768 × 4 is 2^32, past what 32 bits hold.
std::size_t ByteCount(std::int32_t width, std::int32_t height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

void CheckPixels(std::int32_t width, std::int32_t height, const std::vector<std::uint8_t>& rgba) {
  RequireArgument(width >= 1 && height >= 1, "width", "TEXTURE_SIZE_INVALID");
  RequireArgument(rgba.size() == ByteCount(width, height), "rgba", "TEXTURE_PIXELS_WRONG_SIZE");
}

}  // namespace

// A size below 1 gets an empty buffer here, as a negative one would turn into a huge allocation;
// the other constructor then rejects it.
Texture::Texture(std::int32_t width, std::int32_t height)
    : Texture(width, height,
              std::vector<std::uint8_t>(width >= 1 && height >= 1 ? ByteCount(width, height) : 0)) {}

Texture::Texture(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), serial_(++last_serial) {
  // Throws before the counts go up: the destructor does not run for a constructor that failed, so
  // nothing would take them down again.
  CheckPixels(width, height, rgba);
  pixels_ = std::make_shared<std::vector<std::uint8_t>>(std::move(rgba));
  ++live_textures;
  live_bytes += pixels_->size();
}

Texture::Texture(const Texture& other)
    : width_(other.width_),
      height_(other.height_),
      name_(other.name_),
      serial_(++last_serial),
      pixels_(other.pixels_),
      sampling_(other.sampling_),
      wrap_(other.wrap_) {
  // Shared pixels count once for each texture: two 2 × 2 textures on one buffer add 32 bytes.
  ++live_textures;
  live_bytes += pixels_->size();
}

// Keeps its own serial and raises the revision: the same texture with new content.
Texture& Texture::operator=(const Texture& other) {
  if (this == &other) return *this;
  live_bytes -= pixels_->size();
  width_ = other.width_;
  height_ = other.height_;
  name_ = other.name_;
  pixels_ = other.pixels_;
  sampling_ = other.sampling_;
  wrap_ = other.wrap_;
  ++revision_;
  live_bytes += pixels_->size();
  return *this;
}

Texture::~Texture() {
  --live_textures;
  live_bytes -= pixels_->size();
}

std::shared_ptr<Texture> Texture::FromImage(const RgbaImage& image) {
  RequireArgument(
      image.Width >= 1 && image.Height >= 1 && image.Rgba.size() == ByteCount(image.Width, image.Height),
      "image", "TEXTURE_IMAGE_INVALID");
  std::vector<std::uint8_t> rgba(image.Rgba.size());
  const std::size_t row = static_cast<std::size_t>(image.Width) * 4;
  // Turns the rows over: with a height of 3, row 0 goes to row 2.
  for (std::int32_t y = 0; y < image.Height; ++y)
    std::memcpy(rgba.data() + row * static_cast<std::size_t>(image.Height - 1 - y),
                image.Rgba.data() + row * static_cast<std::size_t>(y), row);
  return std::make_shared<Texture>(image.Width, image.Height, std::move(rgba));
}

const std::shared_ptr<Texture>& Texture::White() {
  static const std::shared_ptr<Texture> white = [] {
    auto texture = std::make_shared<Texture>(1, 1, std::vector<std::uint8_t>{255, 255, 255, 255});
    texture->SetName("white");
    return texture;
  }();
  return white;
}

std::uint32_t Texture::PixelAt(std::int32_t x, std::int32_t y) const {
  RequireInRange(x >= 0 && x < width_ && y >= 0 && y < height_, "x");
  const std::uint8_t* p = pixels_->data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void Texture::SetPixels(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> rgba) {
  CheckPixels(width, height, rgba);
  live_bytes -= pixels_->size();
  width_ = width;
  height_ = height;
  pixels_ = std::make_shared<std::vector<std::uint8_t>>(std::move(rgba));
  live_bytes += pixels_->size();
  ++revision_;
}

std::span<std::uint8_t> Texture::MutablePixels() {
  // This texture is itself one holder, so a count above 1 means that another would see the writes.
  // The copy has the same size, so the byte count stands. The revision rises once here, not at
  // each write through the span.
  if (pixels_.use_count() > 1) pixels_ = std::make_shared<std::vector<std::uint8_t>>(*pixels_);
  ++revision_;
  return *pixels_;
}

TextureCount LiveTextures() { return {live_textures.load(), live_bytes.load()}; }

}  // namespace vuldo::engine
