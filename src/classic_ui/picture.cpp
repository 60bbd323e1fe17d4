/*
 * Turns PNG files, top-down RGBA bytes or ready colours into shared pictures with bottom-up rows.
 * `DecodePng` hands its decoded rows to `FromTopDownRgba`, which turns them over and passes them
 * to `FromBottomUp`, where the picture is made and its serial drawn from one process-wide counter.
 */
#include "classic_ui/picture.h"

#include <atomic>

#include <fmt/core.h>

#include "base/error.h"
#include "base/png/png_reader.h"
#include "base/text/case.h"

namespace vuldo {

std::string DescribeColor(const VuldoColor32& color) {
  return fmt::format("RGBA({}, {}, {}, {})", color.R, color.G, color.B, color.A);
}

namespace VuldoClassicPictures {
namespace {

std::atomic<std::uint64_t> last_serial{0};

}  // namespace

// Adds one to the old count, so the first serial is 1 and 0 marks a picture not yet numbered.
// Relaxed order suffices: threads need distinct numbers, and no other data rides on the counter.
std::uint64_t NextSerial() { return last_serial.fetch_add(1, std::memory_order_relaxed) + 1; }

VuldoClassicPicture FromTopDownRgba(std::string name, std::int32_t width, std::int32_t height,
                                    std::span<const std::uint8_t> rgba) {
  RequireInRange(width >= 1, "width");
  RequireInRange(height >= 1, "height");
  RequireArgument(rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4,
                  "rgba", "PICTURE_RGBA_LENGTH_INVALID");
  std::vector<VuldoColor32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::int32_t row = 0; row < height; ++row) {
    const std::uint8_t* source = rgba.data() + static_cast<std::size_t>(row) * width * 4;
    // In a 2 × 3 picture, row 0 starts at element (3 − 1 − 0) × 2 = 4 and row 2 at element 0.
    VuldoColor32* target = pixels.data() + static_cast<std::size_t>(height - 1 - row) * width;
    for (std::int32_t x = 0; x < width; ++x, source += 4)
      target[x] = {source[0], source[1], source[2], source[3]};
  }
  return FromBottomUp(std::move(name), width, height, std::move(pixels));
}

VuldoClassicPicture FromBottomUp(std::string name, std::int32_t width, std::int32_t height,
                                 std::vector<VuldoColor32> pixels) {
  RequireInRange(width >= 1, "width");
  RequireInRange(height >= 1, "height");
  RequireArgument(pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                  "pixels", "PICTURE_PIXEL_COUNT_INVALID");
  auto picture = std::make_shared<VuldoClassicPictureV01>();
  picture->Name = std::move(name);
  picture->Width = width;
  picture->Height = height;
  picture->Pixels = std::move(pixels);
  picture->Serial = NextSerial();
  return picture;
}

VuldoClassicPicture DecodePng(std::string name, std::span<const std::uint8_t> png) {
  const RgbaImage image = DecodePngRgba(png, MaximumPngRgbaBytes);
  return FromTopDownRgba(std::move(name), image.Width, image.Height, image.Rgba);
}

std::string_view SourceName(std::string_view picture_name) {
  constexpr std::string_view marker = "__texture";
  // Adding the marker's nine characters on the left avoids an unsigned subtraction that would wrap
  // for shorter names. "MENU__texture1" matches at 4 and gives "MENU", a view into the caller's
  // text.
  for (std::size_t at = 0; at + marker.size() <= picture_name.size(); ++at)
    if (EqualsIgnoreCase(picture_name.substr(at, marker.size()), marker)) return picture_name.substr(0, at);
  return picture_name;
}

}  // namespace VuldoClassicPictures
}  // namespace vuldo
