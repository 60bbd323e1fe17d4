/*
 * Finds the region of the continent under a point by testing one bit in packed bitmaps that it
 * shares with the owner of the file's bytes. The constructor walks the region table once to find
 * where each bitmap starts and to check that the bytes reach the end of the last; the lookups then
 * try the regions in order through one common bit test.
 */
#include "source/world/race_map_mask.h"

#include "base/error.h"

namespace vuldo {

// The order is that of the bitmaps in the file and also the order of the lookups, so moving an
// entry or changing a size shifts the offsets of those after it.
const std::array<VuldoClassicRaceMapMaskV01::SourceRegion, VuldoClassicRaceMapMaskV01::RegionCount>
    VuldoClassicRaceMapMaskV01::Regions{{
        {0, {37, 32, 86, 57}},
        {1, {47, 53, 90, 62}},
        {2, {113, 29, 88, 53}},
        {3, {190, 31, 102, 93}},
        {4, {31, 131, 65, 52}},
        {5, {100, 118, 61, 55}},
        {6, {144, 119, 50, 57}},
        {7, {204, 116, 67, 67}},
        {8, {103, 72, 131, 84}},
        {9, {279, 188, 37, 11}},
    }};

namespace {

// Rounds up to whole bytes: a width of 86 takes 11 bytes, the last two bits unused.
std::int32_t RowBytes(const VuldoNativeRectV01& bounds) { return (bounds.Width + 7) / 8; }

}  // namespace

VuldoClassicRaceMapMaskV01::VuldoClassicRaceMapMaskV01(
    std::shared_ptr<const std::vector<std::uint8_t>> velmarra_menu_bytes)
    : data_(std::move(velmarra_menu_bytes)) {
  if (!data_) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "velmarraMenuBytes");
  std::int32_t position = DataOffset;
  for (std::size_t region = 0; region < RegionCount; ++region) {
    // Region 0 takes 57 * 11 = 627 bytes, so region 1 starts at 34773 + 627 = 35400.
    offsets_[region] = position;
    position += Regions[region].Bounds.Height * RowBytes(Regions[region].Bounds);
  }
  RequireArgument(data_->size() >= static_cast<std::size_t>(position), "velmarraMenuBytes",
                  "VELMARRA.MNU race masks are truncated.");
}

bool VuldoClassicRaceMapMaskV01::Contains(std::int32_t region, std::int32_t x, std::int32_t y) const {
  if (region < 0 || region >= static_cast<std::int32_t>(RegionCount)) return false;
  const VuldoNativeRectV01& bounds = Regions[static_cast<std::size_t>(region)].Bounds;
  const std::int32_t dx = x - bounds.X;
  const std::int32_t dy = y - bounds.Y;
  // Without this test a dx past the width could read bits of the next row.
  if (dx < 0 || dx >= bounds.Width || dy < 0 || dy >= bounds.Height) return false;
  const std::uint8_t byte = (*data_)[static_cast<std::size_t>(offsets_[static_cast<std::size_t>(region)] +
                                                              dy * RowBytes(bounds) + dx / 8)];
  // For dx = 10 the byte is the row's second and the bit is 7 - 2 = 5.
  return ((byte >> (7 - dx % 8)) & 1) != 0;
}

std::int32_t VuldoClassicRaceMapMaskV01::RaceAt(std::int32_t x, std::int32_t y) const {
  for (std::int32_t region = 0; region < 8; ++region)
    if (Contains(region, x, y)) return Regions[static_cast<std::size_t>(region)].RaceId;
  return -1;
}

std::int32_t VuldoClassicRaceMapMaskV01::ProvinceAt(std::int32_t x, std::int32_t y) const {
  for (std::int32_t region = 0; region < 9; ++region)
    if (Contains(region, x, y)) return region;
  return -1;
}

}  // namespace vuldo
