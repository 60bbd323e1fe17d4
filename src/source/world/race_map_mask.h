// The province masks of the continental map: which race's homeland, or which province, lies under a point.
//
// VELMARRA.MNU holds, from byte 34,773 on, ten region bitmaps one after another: a region's rows are
// ceil(width / 8) bytes each, bit 7 the leftmost pixel, a set bit a pixel of the region. Region i of 0 to 7
// is the homeland of race i, and region and province index agree for 0 to 8; region 9, a corner of the map,
// is tested by neither lookup. Regions overlap as rectangles and their bitmaps decide; where two bitmaps
// overlap, the lower region wins. Points off the screen find no region.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/geometry/native_rect.h"

namespace vuldo {

class VuldoClassicRaceMapMaskV01 {
 public:
  struct SourceRegion {
    std::int32_t RaceId = 0;
    VuldoNativeRectV01 Bounds;
  };

  static constexpr std::int32_t DataOffset = 34773;
  static constexpr std::size_t RegionCount = 10;
  static const std::array<SourceRegion, RegionCount> Regions;
  // The byte after the last bitmap: the least length of a valid file.
  static constexpr std::int32_t RequiredLength = 41329;

  // Argument-null "velmarraMenuBytes" without bytes; argument "VELMARRA.MNU race masks are truncated."
  // ("velmarraMenuBytes") when they end before the last bitmap.
  explicit VuldoClassicRaceMapMaskV01(std::shared_ptr<const std::vector<std::uint8_t>> velmarra_menu_bytes);

  bool Contains(std::int32_t region, std::int32_t x, std::int32_t y) const;
  // The race of the first of regions 0 to 7 that holds the point, else −1.
  std::int32_t RaceAt(std::int32_t x, std::int32_t y) const;
  // The first of regions 0 to 8 that holds the point, else −1.
  std::int32_t ProvinceAt(std::int32_t x, std::int32_t y) const;

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> data_;
  std::array<std::int32_t, RegionCount> offsets_{};
};

}  // namespace vuldo
