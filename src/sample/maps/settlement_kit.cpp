/*
 * Holds the fixed tables behind the settlement maps and the lookups over them. Ground pictures go
 * into an INF's floors by position, so a table's order is the floor numbering that the map words
 * rely on. The base list pairs each family's grid origins with a row of reserved cells, and the
 * layout-map test checks a name against that list and then against the block families.
 */
#include "sample/maps/settlement_kit.h"

#include <fmt/format.h>

namespace vuldo::SampleSettlement {
namespace {

// The ground of each climate, twelve entries from the few pictures it has.
constexpr std::array<std::string_view, GroundCount> TemperateGround = {
    "NGRASS.IMG",  "NROAD.IMG",  "NFIELD.IMG",   "NGRATE.IMG", "NBRIDGE.IMG", "NGRATED.IMG",
    "NGRASSD.IMG", "NROADD.IMG", "NBRIDGED.IMG", "NGRASS.IMG", "NROAD.IMG",   "NFIELD.IMG"};
// The position is the floor entry: entry 2, Ground::Field, repeats the grass picture here.
constexpr std::array<std::string_view, GroundCount> MountainGround = {
    "T_NGRASS.IMG", "T_NROAD.IMG", "T_NGRASS.IMG", "T_NSDWLK.IMG", "T_NBRIDG.IMG", "T_NGRATE.IMG",
    "T_NGRASS.IMG", "T_NROAD.IMG", "T_NBRIDG.IMG", "T_NGRASS.IMG", "T_NROAD.IMG",  "T_NSDWLK.IMG"};
constexpr std::array<std::string_view, GroundCount> DesertGround = {
    "TZNGRASS.IMG", "TZNROAD.IMG", "TZNFIELD.IMG", "TZNROAD.IMG",  "TZNBRIDG.IMG", "TZNROAD.IMG",
    "TZNGRASS.IMG", "TZNROAD.IMG", "TZNBRIDG.IMG", "TZNGRASS.IMG", "TZNROAD.IMG",  "TZNFIELD.IMG"};

}  // namespace

std::array<std::string, GroundCount> GroundPictures(char climate) {
  // Any letter but 'M' and 'D' gets the temperate table, which is how 'T' is served.
  const auto& names = climate == 'M' ? MountainGround : climate == 'D' ? DesertGround : TemperateGround;
  std::array<std::string, GroundCount> out;
  for (int i = 0; i < GroundCount; ++i) out[static_cast<std::size_t>(i)] = names[static_cast<std::size_t>(i)];
  return out;
}

std::span<const std::string_view> OutdoorPictureNames() {
  // Each normal picture beside its rain and snow counterparts, where the weather has them.
  static constexpr std::string_view Names[] = {
      "NBRIDGE.IMG",  "RBRIDGE.IMG",  "SBRIDGE.IMG",  "NBRIDGED.IMG", "RBRIDGED.IMG", "NFIELD.IMG",
      "RFIELD.IMG",   "SFIELD.IMG",   "NGRASS.IMG",   "RGRASS.IMG",   "SGRASS.IMG",   "NGRASSD.IMG",
      "RGRASSD.IMG",  "NGRATE.IMG",   "RGRATE.IMG",   "SGRATE.IMG",   "NGRATED.IMG",  "RGRATED.IMG",
      "NHEDGE.IMG",   "SHEDGE.IMG",   "NROAD.IMG",    "RROAD.IMG",    "SROAD.IMG",    "NROADD.IMG",
      "RROADD.IMG",   "T_NBRIDG.IMG", "T_RBRIDG.IMG", "T_SBRIDG.IMG", "T_NGRASS.IMG", "T_RGRASS.IMG",
      "T_SGRASS.IMG", "T_NGRATE.IMG", "T_RGRATE.IMG", "T_SGRATE.IMG", "T_NHEDGE.IMG", "T_SHEDGE.IMG",
      "T_NROAD.IMG",  "T_RROAD.IMG",  "T_SROAD.IMG",  "T_NSDWLK.IMG", "T_RSDWLK.IMG", "T_SSDWLK.IMG",
      "TZNBRIDG.IMG", "TZRBRIDG.IMG", "TZSBRIDG.IMG", "TZNFIELD.IMG", "TZRFIELD.IMG", "TZSFIELD.IMG",
      "TZNGRASS.IMG", "TZRGRASS.IMG", "TZSGRASS.IMG", "TZNHEDGE.IMG", "TZSHEDGE.IMG", "TZNROAD.IMG",
      "TZRROAD.IMG",  "TZSROAD.IMG"};
  // The array is static, so the span stays valid after the return.
  return Names;
}

std::vector<BaseMap> BaseMaps() {
  struct Family {
    const char* Prefix;
    int Dimension;
    std::vector<std::pair<int, int>> Origins;
    // Picks the row of reserved cells below; the W in the file name comes from Prefix.
    bool Walled;
  };
  const Family families[] = {
      {"CITY", 6, {{4, 4}, {5, 1}, {2, 4}, {3, 3}, {2, 4}}, false},
      {"CITYW", 6, {{3, 3}, {3, 3}, {3, 5}}, true},
      {"TOWN", 5, {{3, 4}, {3, 6}, {18, 20}, {4, 3}, {3, 4}}, false},
      {"TOWNW", 5, {{3, 6}, {18, 20}}, true},
      {"VILLAGE", 4, {{4, 4}, {3, 3}, {3, 1}, {13, 13}, {4, 8}}, false},
      {"VILLAGW", 4, {{4, 4}, {13, 13}}, true},
  };
  // The grid cells that keep the base's ground, by the base variant (or the last row for the W bases).
  const std::vector<std::vector<int>> reserved = {{}, {15, 21}, {12, 14, 15, 17}, {}, {}, {29, 33, 34, 35}};
  std::vector<BaseMap> maps;
  for (const Family& family : families) {
    for (std::size_t v = 0; v < family.Origins.size(); ++v) {
      // Variants count from 1 in the name, which AddSettlementMaps also passes to context.Random
      // for the base's draw.
      BaseMap map{.Name = fmt::format("{}{}.MIF", family.Prefix, v + 1),
                  .OriginX = family.Origins[v].first,
                  .OriginY = family.Origins[v].second,
                  .Dimension = family.Dimension};
      // An open base's v is 0 to 4, so row 5 is left to the walled ones. Rows are shared by grids
      // of different sizes, and the test drops cells past the last: VILLAGE3 has 4 × 4 = 16 cells,
      // so of 12, 14, 15 and 17 it keeps the first three.
      for (int cell : reserved[family.Walled ? 5 : v])
        if (cell < family.Dimension * family.Dimension) map.Reserved.push_back(cell);
      maps.push_back(std::move(map));
    }
  }
  return maps;
}

bool IsLayoutMap(std::string_view name) {
  // Built on the first call and kept for later ones.
  static const std::vector<BaseMap> bases = BaseMaps();
  if (std::any_of(bases.begin(), bases.end(), [&](const BaseMap& b) { return b.Name == name; })) return true;
  return std::any_of(BlockFamilies.begin(), BlockFamilies.end(), [&](const BlockFamily& f) {
    // The size test must come before the index. The digit is required: EQBD1A.MIF passes, EQBD.MIF
    // does not.
    return name.starts_with(f.Prefix) && name.size() > f.Prefix.size() && name[f.Prefix.size()] >= '0' &&
           name[f.Prefix.size()] <= '9';
  });
}

}  // namespace vuldo::SampleSettlement
