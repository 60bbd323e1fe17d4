// The continental map of race selection and the world map, with the province masks that the classic file
// carries after its picture.
//
// Each province is the ellipse inscribed in its region's bounds; where two ellipses meet, a pixel belongs to
// the one whose centre it is relatively nearer. The same assignment paints the land and writes the masks, so
// a tinted province covers exactly its painted land.

#include <array>
#include <optional>

#include "sample/pictures/kit.h"
#include "sample/pictures/painters.h"
#include "source/world/race_map_mask.h"

namespace vuldo {
namespace {

using Mask = VuldoClassicRaceMapMaskV01;

constexpr std::array<SampleRamp, Mask::RegionCount> Lands = {
    SampleRamp::Leaf, SampleRamp::Sand,  SampleRamp::Pale,  SampleRamp::Heather, SampleRamp::Sky,
    SampleRamp::Leaf, SampleRamp::Flame, SampleRamp::Water, SampleRamp::Brass,   SampleRamp::Stone};

// The region that holds the pixel, or none for the sea.
std::optional<std::int32_t> RegionAt(std::int32_t x, std::int32_t y) {
  std::optional<std::int32_t> best;
  double best_distance = 1.0;
  for (std::size_t region = 0; region < Mask::RegionCount; ++region) {
    const VuldoNativeRectV01& b = Mask::Regions[region].Bounds;
    if (!b.Contains(x, y)) continue;
    const double dx = (x + 0.5 - (b.X + b.Width * 0.5)) / (b.Width * 0.5);
    const double dy = (y + 0.5 - (b.Y + b.Height * 0.5)) / (b.Height * 0.5);
    const double distance = dx * dx + dy * dy;
    if (distance <= best_distance) {
      best_distance = distance;
      best = static_cast<std::int32_t>(region);
    }
  }
  return best;
}

std::vector<std::uint8_t> ProvinceMasks() {
  std::vector<std::uint8_t> masks;
  for (std::size_t region = 0; region < Mask::RegionCount; ++region) {
    const VuldoNativeRectV01& b = Mask::Regions[region].Bounds;
    const std::int32_t row_bytes = (b.Width + 7) / 8;
    for (std::int32_t dy = 0; dy < b.Height; ++dy) {
      std::vector<std::uint8_t> row(static_cast<std::size_t>(row_bytes));
      for (std::int32_t dx = 0; dx < b.Width; ++dx)
        if (RegionAt(b.X + dx, b.Y + dy) == static_cast<std::int32_t>(region))
          row[static_cast<std::size_t>(dx / 8)] |= static_cast<std::uint8_t>(0x80 >> (dx % 8));
      masks.insert(masks.end(), row.begin(), row.end());
    }
  }
  return masks;
}

}  // namespace

SamplePainting PaintContinent(SamplePaintInput& input) {
  (void)input;
  PictureCanvas canvas(320, 200);
  std::vector<std::optional<std::int32_t>> regions(320 * 200);
  for (std::int32_t y = 0; y < 200; ++y)
    for (std::int32_t x = 0; x < 320; ++x) regions[static_cast<std::size_t>(y * 320 + x)] = RegionAt(x, y);
  for (std::int32_t y = 0; y < 200; ++y) {
    for (std::int32_t x = 0; x < 320; ++x) {
      const std::optional<std::int32_t> region = regions[static_cast<std::size_t>(y * 320 + x)];
      if (!region) {
        canvas.SetShade(x, y, SampleRamp::Water, 20 + ((x / 4 + y / 3) % 3) * 6);
        continue;
      }
      const auto differs = [&](std::int32_t nx, std::int32_t ny) {
        return nx < 0 || ny < 0 || nx >= 320 || ny >= 200 ||
               regions[static_cast<std::size_t>(ny * 320 + nx)] != region;
      };
      const bool border = differs(x - 1, y) || differs(x + 1, y) || differs(x, y - 1) || differs(x, y + 1);
      canvas.SetShade(x, y, border ? SampleRamp::Umber : Lands[static_cast<std::size_t>(*region)],
                      border ? 30 : 120 + (y % 8 < 4 ? 10 : 0));
    }
  }
  SamplePainting painting;
  painting.Frames.push_back(canvas.Picture());
  painting.SixBitPalette =
      std::vector<std::uint8_t>(SampleMasterPalette().begin(), SampleMasterPalette().end());
  painting.Trailer = SampleFileTrailer{Mask::DataOffset, ProvinceMasks()};
  return painting;
}

}  // namespace vuldo
