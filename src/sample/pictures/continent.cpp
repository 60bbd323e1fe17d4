// The continental map of race selection and the world map, with the province masks that the classic file
// carries after its picture.
//
// Each province is the ellipse inscribed in its region's bounds, with a cape round each of its places, so
// that the game's mark of a place stands on its own province's land. The coast against the sea is worn back
// by a smooth noise. A cape off the coast is an islet; one in a neighbour's land is joined to its own land
// by a neck across the neighbour's, so that it does not read as a patch of the neighbour. Where two
// provinces' ellipses overlap, the border runs between them where a pixel lies equally deep in both, measured
// from each one's name as from its middle: each name stands clear on its own land, and no border runs round
// one like a frame. The same assignment paints the land and writes the masks, so a tinted province covers
// exactly its painted land. Every province shows its own ground, as its province map does, under its name;
// the sea is dark with a lighter shelf along the coasts.

#include <algorithm>
#include <array>
#include <optional>

#include "sample/pictures/faces.h"
#include "sample/pictures/kit.h"
#include "sample/pictures/master_palette.h"
#include "sample/pictures/painters.h"
#include "sample/world/places.h"
#include "source/world/race_map_mask.h"

namespace vuldo {
namespace {

using Mask = VuldoClassicRaceMapMaskV01;

constexpr std::int32_t W = 320;
constexpr std::int32_t H = 200;
// The corner region, which no lookup tests, is a few boulders standing out of the sea: large enough to be
// seen for rocks, and apart, so that nobody takes them for a button.
struct Boulder {
  std::int32_t X;
  std::int32_t Y;
  std::int32_t RadiusX;
  std::int32_t RadiusY;
};
constexpr std::array<Boulder, 4> Boulders = {
    {{285, 194, 4, 3}, {296, 192, 5, 4}, {307, 195, 4, 3}, {313, 193, 2, 2}}};

// The boulder that holds the pixel, or none.
const Boulder* BoulderAt(std::int32_t x, std::int32_t y) {
  for (const Boulder& b : Boulders) {
    const std::int32_t dx = x - b.X;
    const std::int32_t dy = y - b.Y;
    // An ellipse in 1/256 of its size, its rim worn by a little grain and its lower half wider, so that it
    // sits on the sea like a stone and not like a box.
    const std::int32_t size = b.RadiusX * b.RadiusX * b.RadiusY * b.RadiusY;
    const std::int32_t reach =
        (dx * dx * b.RadiusY * b.RadiusY + dy * dy * b.RadiusX * b.RadiusX) * 256 / size - (dy > 0 ? 40 : 0);
    if (reach < 230 - KitHash(x, y, 61) / 4) return &b;
  }
  return nullptr;
}

// Value noise from 0 to 255, smooth over cells of `cell` pixels: the same on every machine.
std::int32_t SmoothNoise(std::int32_t x, std::int32_t y, std::int32_t cell, std::uint32_t salt) {
  const std::int32_t cx = x / cell;
  const std::int32_t cy = y / cell;
  const std::int32_t fx = x % cell;
  const std::int32_t fy = y % cell;
  const std::int32_t top = KitHash(cx, cy, salt) * (cell - fx) + KitHash(cx + 1, cy, salt) * fx;
  const std::int32_t bottom = KitHash(cx, cy + 1, salt) * (cell - fx) + KitHash(cx + 1, cy + 1, salt) * fx;
  return (top * (cell - fy) + bottom * fy) / (cell * cell);
}

// How far inside the ellipse the coast stands at a pixel, in 1/1024 of the squared relative distance.
std::int32_t CoastLimit(std::int32_t x, std::int32_t y) {
  const std::int32_t wear = (SmoothNoise(x, y, 13, 41) * 2 + SmoothNoise(x, y, 5, 43)) / 3;
  return 1024 - std::clamp((wear - 90) * 5, 0, 520);
}

// The squared relative distance of a pixel from a region's centre, in 1/1024; 1024 on its ellipse.
std::int32_t RelativeDistance(const VuldoNativeRectV01& b, std::int32_t x, std::int32_t y) {
  const std::int64_t dx = (2 * x + 1 - (2 * b.X + b.Width)) * 1024LL / b.Width;
  const std::int64_t dy = (2 * y + 1 - (2 * b.Y + b.Height)) * 1024LL / b.Height;
  return static_cast<std::int32_t>((dx * dx + dy * dy) / 1024);
}

// Whether a pixel lies within `reach` of the segment from a to b, in squared pixels.
bool NearSegment(std::int32_t x, std::int32_t y, VuldoContinentalPointV01 a, VuldoContinentalPointV01 b,
                 std::int32_t reach) {
  const std::int64_t dx = b.X - a.X;
  const std::int64_t dy = b.Y - a.Y;
  const std::int64_t length = dx * dx + dy * dy;
  const std::int64_t along = std::clamp<std::int64_t>((x - a.X) * dx + (y - a.Y) * dy, 0, length);
  // The nearest point of the segment, scaled by its squared length.
  const std::int64_t ex = (x - a.X) * length - along * dx;
  const std::int64_t ey = (y - a.Y) * length - along * dy;
  return length == 0 ? (x - a.X) * (x - a.X) + (y - a.Y) * (y - a.Y) <= reach
                     : ex * ex + ey * ey <= reach * length * length;
}

// Whether a pixel lies within an ellipse's worn coast.
bool OnEllipse(std::size_t region, std::int32_t x, std::int32_t y) {
  const VuldoNativeRectV01& b = Mask::Regions[region].Bounds;
  return b.Contains(x, y) && RelativeDistance(b, x, y) <= CoastLimit(x, y);
}

// Which regions' land each pixel is lifted into by their places: bit r for region r. The neck runs to the
// province's middle over land only.
std::vector<std::uint16_t> PlaceLand(const SampleWorldLists& world) {
  std::vector<std::uint16_t> lifted(W * H);
  constexpr std::int32_t Cape = 10;
  constexpr std::int32_t Neck = 5;
  const auto on_land = [](std::int32_t x, std::int32_t y) {
    for (std::size_t region = 0; region + 1 < Mask::RegionCount; ++region)
      if (OnEllipse(region, x, y)) return true;
    return false;
  };
  for (const SamplePlace& place : world.Places) {
    const VuldoNativeRectV01& b = Mask::Regions[place.Province].Bounds;
    const VuldoContinentalPointV01 at =
        SampleContinentalOf(world.Provinces[place.Province], place.X, place.Y);
    const VuldoContinentalPointV01 middle{b.X + b.Width / 2, b.Y + b.Height / 2};
    for (std::int32_t y = std::max(b.Y, std::min(at.Y, middle.Y) - 3);
         y <= std::min(b.YMax() - 1, std::max(at.Y, middle.Y) + 3); ++y)
      for (std::int32_t x = std::max(b.X, std::min(at.X, middle.X) - 3);
           x <= std::min(b.XMax() - 1, std::max(at.X, middle.X) + 3); ++x)
        if ((x - at.X) * (x - at.X) + (y - at.Y) * (y - at.Y) <= Cape ||
            (NearSegment(x, y, at, middle, Neck) && on_land(x, y)))
          lifted[static_cast<std::size_t>(y * W + x)] |= static_cast<std::uint16_t>(1u << place.Province);
  }
  return lifted;
}

// The region that holds each pixel, or none for the sea.
std::vector<std::optional<std::int32_t>> RegionsOf(const SampleWorldLists& world) {
  const std::vector<std::uint16_t> lifted = PlaceLand(world);
  std::array<VuldoNativeRectV01, SampleProvinceCount> names;
  for (std::int32_t p = 0; p < SampleProvinceCount; ++p)
    names[static_cast<std::size_t>(p)] = SampleProvinceNameArea(world.Provinces[static_cast<std::size_t>(p)]);
  // How deep a pixel lies in a province's ellipse, measured from the nearest point of its name's area, as if
  // that area were the ellipse's middle, so that the land about the name stays its own.
  const auto depth_in = [&](std::size_t region, std::int32_t x, std::int32_t y) {
    const VuldoNativeRectV01& b = Mask::Regions[region].Bounds;
    if (region >= names.size()) return RelativeDistance(b, x, y);
    const VuldoNativeRectV01& name = names[region];
    const std::int32_t from_x = std::clamp(x, name.X, name.XMax() - 1);
    const std::int32_t from_y = std::clamp(y, name.Y, name.YMax() - 1);
    return RelativeDistance(b, b.X + b.Width / 2 + x - from_x, b.Y + b.Height / 2 + y - from_y);
  };
  const auto region_at = [&](std::int32_t x, std::int32_t y) -> std::optional<std::int32_t> {
    for (std::int32_t p = 0; p < SampleProvinceCount; ++p)
      if (names[static_cast<std::size_t>(p)].Contains(x, y) &&
          Mask::Regions[static_cast<std::size_t>(p)].Bounds.Contains(x, y))
        return p;
    const std::uint16_t lift = lifted[static_cast<std::size_t>(y * W + x)];
    bool land = lift != 0;
    for (std::size_t region = 0; region + 1 < Mask::RegionCount && !land; ++region)
      land = OnEllipse(region, x, y);
    if (!land) {
      const std::size_t corner = Mask::RegionCount - 1;
      if (Mask::Regions[corner].Bounds.Contains(x, y) && BoulderAt(x, y) != nullptr)
        return static_cast<std::int32_t>(corner);
      return std::nullopt;
    }
    // The coast is worn. A place's cape holds its pixels but against a lower province's ellipse. Where two
    // ellipses overlap, the border runs where a pixel lies equally deep in both.
    std::optional<std::int32_t> holder;
    std::int32_t depth = 0;
    for (std::size_t region = 0; region + 1 < Mask::RegionCount; ++region) {
      const VuldoNativeRectV01& b = Mask::Regions[region].Bounds;
      if (!b.Contains(x, y)) continue;
      if ((lift & (1u << region)) != 0 && !holder) return static_cast<std::int32_t>(region);
      if (RelativeDistance(b, x, y) > 1024) continue;
      const std::int32_t distance = depth_in(region, x, y);
      if (!holder || distance < depth) {
        holder = static_cast<std::int32_t>(region);
        depth = distance;
      }
    }
    return holder;
  };
  std::vector<std::optional<std::int32_t>> regions(W * H);
  for (std::int32_t y = 0; y < H; ++y)
    for (std::int32_t x = 0; x < W; ++x) regions[static_cast<std::size_t>(y * W + x)] = region_at(x, y);
  return regions;
}

std::vector<std::uint8_t> ProvinceMasks(const std::vector<std::optional<std::int32_t>>& regions) {
  std::vector<std::uint8_t> masks;
  for (std::size_t region = 0; region < Mask::RegionCount; ++region) {
    const VuldoNativeRectV01& b = Mask::Regions[region].Bounds;
    const std::int32_t row_bytes = (b.Width + 7) / 8;
    for (std::int32_t dy = 0; dy < b.Height; ++dy) {
      std::vector<std::uint8_t> row(static_cast<std::size_t>(row_bytes));
      for (std::int32_t dx = 0; dx < b.Width; ++dx) {
        const std::int32_t x = b.X + dx;
        const std::int32_t y = b.Y + dy;
        if (x < W && y < H &&
            regions[static_cast<std::size_t>(y * W + x)] == static_cast<std::int32_t>(region))
          row[static_cast<std::size_t>(dx / 8)] |= static_cast<std::uint8_t>(0x80 >> (dx % 8));
      }
      masks.insert(masks.end(), row.begin(), row.end());
    }
  }
  return masks;
}

// A palette colour's brightness, in hundredths of the six-bit scale.
std::int32_t Brightness(std::uint8_t index) {
  const auto& palette = SampleMasterPalette();
  return palette[index * 3u] * 30 + palette[index * 3u + 1] * 59 + palette[index * 3u + 2] * 11;
}

// A province's name in the middle of its rectangle, where the game sets its label when the province is
// chosen on the world map. Where a neighbour's border or the coast runs through that place, the name moves
// sideways to the nearest place clear of them, never so far that the game's wider label would not cover it.
// On all but plainly dark ground it is written dark, on a lightened band; on dark ground, pale in a dark
// ring.
template <typename RegionAtFn>
void DrawProvinceName(PictureCanvas& canvas, const SampleProvince& province, std::int32_t p,
                      const RegionAtFn& at) {
  const SampleFace& small = SampleFaceOf(SampleFaceKind::Small);
  const std::int32_t width = small.Measure(province.Name);
  const std::int32_t centre = province.X + province.Width / 2;
  const std::int32_t top = province.Y + (province.Height - small.Height) / 2;
  const std::int32_t reach = std::max(0, (SampleProvinceLabelWidth(province.Name) - width) / 2 - 1);
  // The pixels under the name and a pixel round it that are not this province's land away from its borders,
  // so that the name keeps clear of the border line drawn on both sides.
  const auto foreign = [&](std::int32_t left) {
    std::int32_t count = 0;
    for (std::int32_t y = top - 1; y <= top + small.Height; ++y)
      for (std::int32_t x = left - 1; x <= left + width; ++x)
        for (const auto& [dx, dy] :
             {std::pair{0, 0}, std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
          if (at(x + dx, y + dy) != p) {
            ++count;
            break;
          }
    return count;
  };
  std::int32_t shift = 0;
  std::int32_t best = foreign(centre - width / 2);
  for (std::int32_t step = 1; step <= reach && best > 0; ++step) {
    for (const std::int32_t candidate : {step, -step}) {
      const std::int32_t count = foreign(centre + candidate - width / 2);
      if (count < best) {
        best = count;
        shift = candidate;
      }
    }
  }
  // Pale letters only on plainly dark ground: on a middling one, such as the sea-green marsh, they read
  // faint, and dark letters on a lightened band read better. The bar lies two fifths of the way from the
  // dark ink to the pale text.
  const std::uint8_t ink = RampIndex(SampleRamp::Ink, 1);
  const std::int32_t middle =
      Brightness(ink) + (Brightness(SamplePaletteIndex::LightText) - Brightness(ink)) * 2 / 5;
  std::int64_t ground = 0;
  for (std::int32_t y = top; y < top + small.Height; ++y)
    for (std::int32_t x = centre + shift - width / 2; x < centre + shift - width / 2 + width; ++x)
      ground += Brightness(canvas.At(x, y));
  if (ground > static_cast<std::int64_t>(middle) * width * small.Height) {
    // Dark letters stand on a clear band of their ground, lighter and without its specks, which the letters
    // and the pixel round them take, so that they read as well under the pulse of a hovered province.
    const SampleProvinceGround land = SampleProvinceGroundOf(p);
    const std::int32_t left = centre + shift - width / 2;
    for (std::int32_t y = top - 1; y <= top + small.Height; ++y)
      for (std::int32_t x = left - 1; x <= left + width; ++x)
        if (at(x, y) == p && at(x - 1, y) == p && at(x + 1, y) == p && at(x, y - 1) == p && at(x, y + 1) == p)
          canvas.SetShade(x, y, land.Ground, std::min(230, land.Level + 50));
    DrawCentredFaceText(canvas, small, province.Name, centre + shift, top, ink);
  } else {
    // Pale letters stand in a ring of dark ink all round them: with a shadow below and to the right alone,
    // their upper edges ran into the specks of a middling ground, as the teal of the moors.
    for (std::int32_t dy = -1; dy <= 1; ++dy)
      for (std::int32_t dx = -1; dx <= 1; ++dx)
        if (dx != 0 || dy != 0)
          DrawCentredFaceText(canvas, small, province.Name, centre + shift + dx, top + dy, ink);
    DrawCentredFaceText(canvas, small, province.Name, centre + shift, top, SamplePaletteIndex::LightText);
  }
}

}  // namespace

SamplePainting PaintContinent(SamplePaintInput& input) {
  PictureCanvas canvas(W, H);
  const std::vector<std::optional<std::int32_t>> regions = RegionsOf(input.World);
  const auto at = [&](std::int32_t x, std::int32_t y) -> std::optional<std::int32_t> {
    if (x < 0 || y < 0 || x >= W || y >= H) return std::nullopt;
    return regions[static_cast<std::size_t>(y * W + x)];
  };
  for (std::int32_t y = 0; y < H; ++y) {
    for (std::int32_t x = 0; x < W; ++x) {
      const std::optional<std::int32_t> region = at(x, y);
      if (!region) {
        // The shelf lies within three pixels of a coast; short crests of light break the open sea.
        bool shelf = false;
        for (std::int32_t dy = -3; dy <= 3 && !shelf; ++dy)
          for (std::int32_t dx = -3; dx <= 3 && !shelf; ++dx)
            shelf = dx * dx + dy * dy <= 9 && at(x + dx, y + dy);
        const bool crest = !shelf && y % 7 == 0 && (x + y * 3) % 13 < 3 && KitHash(x / 13, y / 7, 47) < 90;
        const std::int32_t depth = SmoothNoise(x, y, 16, 45) / 10;
        canvas.SetShade(x, y, SampleRamp::Water, shelf ? 70 : crest ? 64 : 26 + depth);
        continue;
      }
      const auto index = static_cast<std::size_t>(*region);
      bool coast = false;
      bool border = false;
      for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
        const std::optional<std::int32_t> next = at(x + dx, y + dy);
        if (!next)
          coast = true;
        else if (*next != *region)
          border = true;
      }
      if (coast) {
        canvas.SetShade(x, y, SampleRamp::Umber, 24);
      } else if (const Boulder* rock =
                     index >= static_cast<std::size_t>(SampleProvinceCount) ? BoulderAt(x, y) : nullptr) {
        // Lit from the upper left, as the provinces are, with a pale crown.
        const std::int32_t light = -(x - rock->X) * 64 / rock->RadiusX - (y - rock->Y) * 64 / rock->RadiusY;
        const std::int32_t level = std::clamp(140 + light, 70, 230);
        canvas.SetShade(x, y, level > 200 ? SampleRamp::Pale : SampleRamp::Stone, level);
      } else if (border) {
        canvas.SetShade(x, y, SampleRamp::Umber, (x + y) % 2 == 0 ? 40 : 90);
      } else {
        const SampleProvinceGround ground = SampleProvinceGroundOf(*region);
        const VuldoNativeRectV01& b = Mask::Regions[index].Bounds;
        // Lit from the upper left: the level falls from the region's upper-left corner to its lower right.
        const std::int32_t across = ((x - b.X) * 32 / b.Width + (y - b.Y) * 32 / b.Height) - 32;
        const std::int32_t grain = SmoothNoise(x, y, 6, 49 + static_cast<std::uint32_t>(index)) / 6 - 21;
        std::int32_t level = std::clamp(ground.Level - across + grain, 40, 230);
        if (KitHash(x, y, 53) < 26) level = std::max(30, level - 50);
        canvas.SetShade(x, y, KitHash(x, y, 53) < 26 ? ground.Feature : ground.Ground, level);
      }
    }
  }
  for (std::int32_t p = 0; p < SampleProvinceCount; ++p)
    DrawProvinceName(canvas, input.World.Provinces[static_cast<std::size_t>(p)], p, at);
  SamplePainting painting;
  painting.Frames.push_back(canvas.Picture());
  painting.SixBitPalette =
      std::vector<std::uint8_t>(SampleMasterPalette().begin(), SampleMasterPalette().end());
  painting.Trailer = SampleFileTrailer{Mask::DataOffset, ProvinceMasks(regions)};
  return painting;
}

}  // namespace vuldo
