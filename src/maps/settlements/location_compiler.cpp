/*
 * Generates a settlement's layout from its location data and combines it with map records, climate
 * and horizon scenery into one plan. GenerateLayout draws everything from one generator seeded by
 * the location, so the same location gives the same layout, and the order of the draws is part of
 * the result. BuildPlan looks up each generated MIF name in the index made by KeySourcesByMif,
 * then derives the environment from the terrain image, and last the distant land, which needs the
 * climate class. The distant land uses a second generator with its own seed, so the two sequences
 * do not affect each other.
 */
#include "maps/settlements/location_compiler.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <utility>

#include <fmt/core.h>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/io/byte_order.h"
#include "base/random/rpg_rng.h"
#include "base/text/case.h"
#include "base/text/ordinal.h"
#include "maps/model/provenance_texts.h"
#include "source/world/continental.h"

namespace vuldo::VuldoSettlementLocationCompilerV01 {
namespace {

using Pair = std::pair<std::int32_t, std::int32_t>;

// The packed selectors of the settlements that take the walled base families.
constexpr std::array<std::uint8_t, 58> SpecialSelectors = {
    0,   1,   2,   4,   6,   16,  17,  23,  32,  33,  34,  35,  36,  41,  45,  57,  64,  65,  66,  96,
    98,  99,  100, 102, 122, 123, 124, 125, 126, 127, 128, 129, 133, 134, 140, 141, 143, 148, 150, 154,
    156, 157, 158, 162, 164, 166, 167, 170, 176, 193, 194, 196, 223, 225, 228, 230, 231, 254};

// By seed list index: the macro cells where the base map keeps its own geometry.
const std::vector<std::int32_t> SourceReservedCells[6] = {{}, {15, 21}, {12, 14, 15, 17},
                                                          {}, {},       {29, 33, 34, 35}};

// The modulus limits the file ordinal: GenerateLayout yields 1 to Modulus - 1, so EQBD blocks run
// from 1 to 12.
struct BlockFamily {
  std::string_view Prefix;
  std::int32_t Modulus;
};
// By category 2 to 8.
constexpr BlockFamily InteriorFamilies[7] = {{"EQBD", 13}, {"MGBD", 11}, {"NBBD", 10}, {"TPBD", 12},
                                             {"TVBD", 15}, {"TSBD", 11}, {"BSBD", 20}};

// One origin for each base map variant, x first. The length of each list is also the number of
// variants and the divisor that picks one, so adding or removing a pair would move existing
// settlements to other base maps.
constexpr Pair CityPairs[] = {{4, 4}, {5, 1}, {2, 4}, {3, 3}, {2, 4}};
constexpr Pair CityWallPairs[] = {{3, 3}, {3, 3}, {3, 5}};
constexpr Pair TownPairs[] = {{3, 4}, {3, 6}, {18, 20}, {4, 3}, {3, 4}};
constexpr Pair TownWallPairs[] = {{3, 6}, {18, 20}};
constexpr Pair VillagePairs[] = {{4, 4}, {3, 3}, {3, 1}, {13, 13}, {4, 8}};
constexpr Pair VillageWallPairs[] = {{4, 4}, {13, 13}};

// Dimension is the edge of the square macro grid: 6 means 36 cells. Origins views one of the
// static pair lists above and owns nothing.
struct BaseFamily {
  std::string_view Prefix;
  std::int32_t Dimension;
  std::span<const Pair> Origins;
};

// The special flag changes the prefix and the origin list but not the grid size. Any class other
// than the three settlement classes throws, so callers receive at least two origins and may divide
// by their number.
BaseFamily ResolveBaseFamily(VuldoWorldLocationClassV02 location_class, bool special) {
  switch (location_class) {
    case VuldoWorldLocationClassV02::CityState:
      return special ? BaseFamily{"CITYW", 6, CityWallPairs} : BaseFamily{"CITY", 6, CityPairs};
    case VuldoWorldLocationClassV02::Town:
      return special ? BaseFamily{"TOWNW", 5, TownWallPairs} : BaseFamily{"TOWN", 5, TownPairs};
    case VuldoWorldLocationClassV02::Village:
      return special ? BaseFamily{"VILLAGW", 4, VillageWallPairs} : BaseFamily{"VILLAGE", 4, VillagePairs};
    default:
      break;
  }
  Throw(ErrorKind::InvalidData,
        fmt::format("Location class {} is not a settlement class.", LocationClassName(location_class)));
}

// The weighted category of a fill draw.
std::int32_t FillCategory(std::uint16_t draw) {
  // The limits split the 65536 possible draws into about 45% for category 8, 20% for 6, 15% for 2
  // and 10% each for 5 and 4. Categories 3 and 7 are not produced here, so a layout has exactly
  // one of each, from the first pass of GenerateLayout.
  if (draw <= 29491) return 8;
  if (draw <= 42598) return 6;
  if (draw <= 52428) return 2;
  if (draw <= 58982) return 5;
  return 4;
}

// Draws until a cell of the grid is free.
std::int32_t DrawFreeCell(VuldoRpgRngV01& rng, const std::vector<std::int32_t>& grid,
                          const VuldoWorldLocationDefinitionV02& location) {
  // A draw that hits an occupied cell is spent and another is taken, so the number of draws
  // depends on how full the grid is. Searching for the next free cell instead would change all
  // later draws. The grid must not be empty, as its size is the divisor; the attempt limit ends
  // the loop if no free cell turns up.
  const auto cells = static_cast<std::uint32_t>(grid.size());
  for (std::int32_t attempt = 0; attempt < MaximumCellDraws; ++attempt) {
    const auto cell = static_cast<std::int32_t>(rng.NextUInt16() % cells);
    if (grid[cell] == 0) return cell;
  }
  Throw(ErrorKind::InvalidData,
        fmt::format("Settlement generator found no free macro cell within {} draws: {}.", MaximumCellDraws,
                    location.LocationId));
}

// The reference points into the catalog that was indexed, not into the map, and is valid as long
// as that catalog's records are.
const VuldoWorldMapSourceRecordV01& RequireMif(const SourcesByMif& records, const std::string& name) {
  const auto found = records.find(name);
  RequireData(found != records.end(), "Settlement source MIF is missing from the canonical map catalog: {}.",
              name);
  return *found->second;
}

// The location checks that the two resolve operations share.
const VuldoWorldLocationDefinitionV02& RequireExactLocation(const VuldoWorldLocationDefinitionV02& location) {
  // Only the two resolve operations pass through here; GenerateLayout and BuildPlan do not check
  // activity themselves, so their callers must.
  RequireOperation(location.Active() && location.SourceSlot < SettlementSlotsPerProvince,
                   "SETTLEMENT_EXACT_LOCATION_NOT_ACTIVE");
  return location;
}

// This order is also the order of a plan's INF rows and of the file reads.
constexpr std::string_view kSuffixes[4] = {"N", "R", "S", "W"};

}  // namespace

// The draws come in three stages: one cell for each of the categories 2 to 7, a category and a
// cell until the grid is full, then two draws for each cell that is not reserved. Moving, adding
// or skipping a draw changes everything after it, including the stored post state.
Layout GenerateLayout(const VuldoWorldLocationDefinitionV02& location) {
  Layout layout;
  // The slot takes the low five bits and the province the bits above: province 3, slot 2 gives 98.
  // Only eight bits are kept, so province 8, slot 3 (259) becomes 3, the same selector as province
  // 0, slot 3.
  const auto selector = static_cast<std::uint32_t>(location.SourceSlot) |
                        (static_cast<std::uint32_t>(location.ProvinceIndex) << 5);
  layout.PackedSelector = static_cast<std::int32_t>(selector & 0xFFu);
  layout.Special = std::ranges::find(SpecialSelectors, layout.PackedSelector) != SpecialSelectors.end();

  const auto family = ResolveBaseFamily(location.LocationClass, layout.Special);
  const auto variants = static_cast<std::int32_t>(family.Origins.size());
  layout.BaseFamily = family.Prefix;
  // Zero-based, while file names count from one. Selector 98 is in the special list, so a city
  // state takes 98 % 3 = 2, which means CITYW3.MIF with origin (3, 5).
  layout.BaseVariant = layout.PackedSelector % variants;
  layout.BaseMifName = fmt::format("{}{}.MIF", family.Prefix, layout.BaseVariant + 1);
  layout.MacroDimension = family.Dimension;
  layout.OriginX = family.Origins[layout.BaseVariant].first;
  layout.OriginY = family.Origins[layout.BaseVariant].second;
  // Ordinary families have five variants and use lists 0 to 4; list 5 is reached only through the
  // special flag, whatever the variant.
  layout.SeedListIndex = layout.Special ? 5 : layout.BaseVariant;
  layout.ReservedCells = SourceReservedCells[layout.SeedListIndex];

  const auto cells = family.Dimension * family.Dimension;
  auto& grid = layout.CategoryGrid;
  grid.assign(cells, 0);
  // The lists are shared by grids of different size, so an index beyond the grid is skipped. All
  // of list 5 fits the 36 cells of a city but none of it a town's 25 or a village's 16, and {15,
  // 21} reserves only cell 15 in a village. ReservedCells still keeps the full list.
  for (const auto reserved : layout.ReservedCells)
    if (reserved < cells) grid[reserved] = 1;

  layout.Seed = location.SourceSeed();
  VuldoRpgRngV01 rng(layout.Seed);
  // Placing these six first guarantees that each category from 2 to 7 occurs at least once before
  // the weighted fill takes the rest.
  for (std::int32_t category = 2; category <= 7; ++category)
    grid[DrawFreeCell(rng, grid, location)] = category;
  // The category is drawn before its cell; swapping the two would give another layout from the
  // same seed.
  while (std::ranges::find(grid, 0) != grid.end()) {
    const auto category = FillCategory(rng.NextUInt16());
    grid[DrawFreeCell(rng, grid, location)] = category;
  }

  layout.Cells.reserve(cells);
  // Runs only once the grid is complete, in index order. A reserved cell takes no draws and keeps
  // its block fields empty.
  for (std::int32_t i = 0; i < cells; ++i) {
    auto& cell = layout.Cells.emplace_back();
    cell.CellIndex = i;
    cell.Category = grid[i];
    if (cell.Category == 1) continue;
    const auto& block = InteriorFamilies[cell.Category - 2];
    // The orientation is drawn before the ordinal. With low bits 2 and a second draw of 5, a
    // category 2 cell becomes EQBD5C.MIF.
    const auto orientation = static_cast<char>('A' + (rng.NextUInt16() & 3));
    auto ordinal = static_cast<std::int32_t>(rng.NextUInt16() % block.Modulus);
    // Zero is folded onto 1, so 1 comes up about twice as often as any other ordinal.
    if (ordinal == 0) ordinal = 1;
    cell.Family = block.Prefix;
    cell.Ordinal = ordinal;
    cell.Orientation = std::string(1, orientation);
    cell.MifName = fmt::format("{}{}{}.MIF", block.Prefix, ordinal, orientation);
  }
  // Taken after the last block draw. A city with no reserved cells uses at least 6 + 2 * 30 + 2 *
  // 36 = 138 draws, plus one for each hit on an occupied cell.
  layout.PostState = rng.State;
  layout.DrawCount = static_cast<std::int32_t>(rng.ConsumptionCount);
  return layout;
}

// Each block is named once even if several cells use it, compared without case. The ordinal sort
// makes the result independent of where the blocks lie in the grid.
std::vector<std::string> ResolveRequiredSourceMifNames(const VuldoWorldLocationDefinitionV02& location) {
  const auto layout = GenerateLayout(RequireExactLocation(location));
  std::vector<std::string> names{layout.BaseMifName};
  SortedIgnoreCaseSet seen{layout.BaseMifName};
  for (const auto& cell : layout.Cells)
    if (cell.Category > 1 && seen.insert(cell.MifName).second) names.push_back(cell.MifName);
  std::ranges::sort(names, OrdinalLess{});
  return names;
}

std::uint32_t ResolveGeneratorPostState(const VuldoWorldLocationDefinitionV02& location) {
  return GenerateLayout(RequireExactLocation(location)).PostState;
}

// The index holds pointers to the catalog's records, so the catalog must outlive it and its record
// list must not be changed meanwhile. A second record for a MIF is an argument error, since a
// lookup could not tell which one was meant.
SourcesByMif KeySourcesByMif(const VuldoWorldMapSourceCatalogV01& catalog) {
  SourcesByMif records;
  for (const auto& record : catalog.Records)
    RequireArgument(records.emplace(record.MifName, &record).second, "sourceCatalog",
                    fmt::format("SOURCE_CATALOG_DUPLICATE_MIF:{}", record.MifName));
  return records;
}

VuldoSettlementEnvironmentProfileV01 BuildEnvironment(const VuldoWorldLocationDefinitionV02& location,
                                                      const SourceReader& read_source,
                                                      std::span<const std::uint8_t> terrain) {
  // The pixels begin at byte 12, so the whole header must be there although only its first eight
  // bytes are read. The origin is signed, the size unsigned.
  RequireData(terrain.size() >= 12, "TERRAIN.IMG header is truncated.");
  const auto origin_x = LoadLittleEndian<std::int16_t>(terrain, 0);
  const auto origin_y = LoadLittleEndian<std::int16_t>(terrain, 2);
  const std::int32_t width = LoadLittleEndian<std::uint16_t>(terrain, 4);
  const std::int32_t height = LoadLittleEndian<std::uint16_t>(terrain, 6);
  RequireData(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 12 == terrain.size(),
              "TERRAIN.IMG dimensions do not match the source payload.");
  // The integer divisions are done in this order on purpose to the result: with width 320 the x
  // offset equals WorldX, but with width 300 the factor is cut to 93, and WorldX 160 gives 148
  // where a single division would give 150.
  const std::int32_t terrain_y = origin_y + (location.WorldY * (height / 2)) / 100;
  const std::int32_t terrain_x = origin_x + (location.WorldX * ((width * 100) / 320)) / 100;
  // The lower bounds matter too, because the signed origin can push a coordinate below zero. The
  // check must precede the pixel read.
  RequireData(terrain_y < height && terrain_x >= 0 && terrain_y >= 0 && terrain_x < width,
              "Settlement terrain coordinate is outside TERRAIN.IMG: {}.", location.LocationId);
  const std::int32_t pixel = terrain[12 + static_cast<std::size_t>(terrain_y) * width + terrain_x];

  struct Climate {
    std::int32_t Class;
    std::string_view Group;
  };
  // By pixel 0xF8 to 0xFE.
  constexpr Climate kClimates[7] = {{6, "T"}, {1, "M"}, {4, "M"}, {2, "T"}, {5, "D"}, {3, "D"}, {0, "T"}};
  RequireData(pixel >= 0xF8 && pixel <= 0xFE, "Unknown TERRAIN.IMG climate byte 0x{:02X} at {},{}.", pixel,
              terrain_x, terrain_y);
  // The range check above keeps the index within 0 to 6. Byte 0xFC selects entry 4, class 5 in
  // group D, and so the neutral file DCN.INF.
  const auto& climate = kClimates[pixel - 0xF8];

  VuldoSettlementEnvironmentProfileV01 profile;
  profile.ProfileId = fmt::format("VULDO-SETTLEMENT-ENV-{}C", climate.Group);
  // Four bands for each province, by the half of the map in x and y: province 2 at (200, 50) gives
  // 8 + 1 + 0 = 9.
  profile.GeographicBand =
      location.ProvinceIndex * 4 + (location.WorldX > 159 ? 1 : 0) + (location.WorldY > 99 ? 2 : 0);
  profile.TerrainX = terrain_x;
  profile.TerrainY = terrain_y;
  profile.TerrainSourceByte = pixel;
  profile.ClimateClass = climate.Class;
  profile.ClimateGroup = climate.Group;
  profile.NeutralInfName = fmt::format("{}CN.INF", climate.Group);
  for (const auto suffix : kSuffixes) {
    const auto name = fmt::format("{}C{}.INF", climate.Group, suffix);
    const auto bytes = read_source(name);
    if (bytes) {
      profile.InfSources.push_back(
          {name, Sha256HexLower(*bytes), std::string(suffix), true, std::string(InfPresentDisposition)});
    } else {
      // Just this one file may be missing. It still gets a row, with an empty digest and marked
      // unavailable, so a profile has four rows in any case; any other missing INF stops the plan.
      if (name != AbsentDesertSnowInf)
        Throw(ErrorKind::FileNotFound,
              "Required settlement environment INF is absent from the source installation.", name);
      profile.InfSources.push_back({name, "", std::string(suffix), false, std::string(InfAbsentDisposition)});
    }
  }
  // Depends on the class and not the group: class 5 is also in group D but does not remap.
  profile.SnowSuffixRemapsToWinter = climate.Class == 3;
  profile.TerrainAuthority = "TERRAIN_IMG_HEADER_SCALED_COORDINATE_AND_EXACT_INDEX_BYTE";
  profile.InfSelectionAuthority = MapProvenanceTexts::SettlementInfSelection;
  return profile;
}

// Works without trigonometry, with 512 units to a full turn. The offsets are first reduced to one
// quarter, 0 to 127, and then mirrored by their signs; x is taken as current minus target, y the
// other way round. From (100, 52) to (132, 52) the quarter value is 127, mirrored to 511 - 127 =
// 384.
std::int32_t ExactAngle512(std::int32_t current_x, std::int32_t current_y, std::int32_t target_x,
                           std::int32_t target_y) {
  const auto dx = current_x - target_x;
  const auto dy = target_y - current_y;
  const auto ax = std::abs(dx);
  const auto ay = std::abs(dy);
  // The larger offset is the divisor, which keeps each half of the quarter within 64 steps; equal
  // offsets give 64. Raising the divisor to at least 1 makes two identical points yield 0 instead
  // of dividing by zero.
  std::int32_t v = ax > ay ? 127 - (ay * 64) / std::max(ax, 1) : (ax * 64) / std::max(ay, 1);
  if (dy < 0) v = 255 - v;
  if (dx < 0) v = 511 - v;
  return v & 511;
}

VuldoSettlementDistantLandProfileV01 BuildDistantLand(
    const VuldoWorldLocationDefinitionV02& location, const VuldoProvinceDefinitionV01& province,
    const VuldoSettlementEnvironmentProfileV01& environment) {
  // The continental position is computed from province and location together, so a mismatched pair
  // would give a plausible but wrong seed.
  RequireData(province.ProvinceIndex == location.ProvinceIndex && province.ProvinceId == location.ProvinceId,
              "Settlement province ownership mismatch: {}.", location.LocationId);
  const auto continental = Continental(province, location);
  const auto p = static_cast<std::uint32_t>(province.ProvinceIndex);
  // Only the low byte of X is used, and each product is cut to 16 bits. Province 3 at X 300, Y 52
  // gives 44 * 3 = 132 and 52 * 3 = 156, so the seed is 132 * 65536 + 156. In province 0 both
  // products are zero, whatever the position.
  const std::uint32_t high = ((static_cast<std::uint32_t>(continental.X) & 0xFFu) * p) & 0xFFFFu;
  const std::uint32_t low = (static_cast<std::uint32_t>(continental.Y) * p) & 0xFFFFu;

  VuldoSettlementDistantLandProfileV01 land;
  land.ProfileId =
      fmt::format("VULDO-SETTLEMENT-DISTANT-LAND-P{:02}-S{:02}", location.ProvinceIndex, location.SourceSlot);
  land.ContinentalX = continental.X;
  land.ContinentalY = continental.Y;
  land.SkySeed = (high << 16) | low;
  VuldoRpgRngV01 rng(land.SkySeed);
  // Two to five cards. This is the first draw; each card then takes two more, texture before
  // angle, so four cards use nine draws in all.
  land.StaticCardCount = (rng.NextUInt16() & 3) + 2;

  const auto climate = environment.ClimateClass;
  const bool mount = climate == 1 || climate == 4;
  const bool desert = climate == 3 || climate == 5;
  land.ClimateFamily = mount ? "MOUNT" : desert ? "DESERT" : "TEMPERATE";
  const std::int32_t maximum = mount ? 11 : desert ? 4 : 10;
  for (std::int32_t i = 0; i < land.StaticCardCount; ++i) {
    auto texture = static_cast<std::int32_t>(rng.NextUInt16() % maximum);
    // Zero stands for the highest number here, not for 1 as with the block ordinals, so textures
    // run from 1 to maximum. A draw of 22 in a mountain climate leaves 0 and becomes MOUNT011.IMG.
    if (texture == 0) texture = maximum;
    auto& card = land.StaticCards.emplace_back();
    card.CardIndex = i;
    card.TextureIdentity = mount    ? fmt::format("MOUNT{:03}.IMG#frame:0", texture)
                           : desert ? fmt::format("DESERT{}.IMG#frame:0", texture)
                                    : fmt::format("TEMP{:02}.IMG#frame:0", texture);
    card.Angle512 = rng.NextUInt16() & 0x1FF;
    card.RadiusVuldoUnits = DistantLandRadiusVuldoUnits;
    card.TransparencyMode = DistantLandTransparencyMode;
    card.SourceAuthority = MapProvenanceTexts::SettlementDistantLandCard;
  }
  // Only this province gets the volcano; elsewhere the optional stays empty. It is placed by fixed
  // coordinates and takes no draws, so it has no influence on the cards or the post state.
  if (province.ProvinceIndex == 3) {
    const auto dx = std::abs(132 - continental.X);
    const auto dy = std::abs(52 - continental.Y);
    auto& volcano = land.QeldmoorVolcano.emplace();
    volcano.SourceFamilyId = "VOLCANO2.DFA";
    for (int frame = 0; frame < 7; ++frame)
      volcano.FrameTextureIdentities.push_back(fmt::format("VOLCANO2.DFA#frame:{}", frame));
    volcano.Angle512 = ExactAngle512(continental.X, continental.Y, 132, 52);
    volcano.RadiusVuldoUnits = DistantLandRadiusVuldoUnits;
    // An integer estimate of distance, the larger offset plus a quarter of the smaller: from (100,
    // 40) the offsets are 32 and 12, giving 35.
    volcano.SourceDistanceMetric = std::max(dx, dy) + std::min(dx, dy) / 4;
    volcano.FrameRate = QeldmoorVolcanoFrameRate;
    volcano.SourceAuthority = MapProvenanceTexts::SettlementDistantLandVolcano;
  }
  land.GeneratorPostState = rng.State;
  land.GeneratorDrawCount = static_cast<std::int32_t>(rng.ConsumptionCount);
  land.GeneratorIsolationPolicy = DistantLandGeneratorIsolationPolicy;
  land.PlacementPolicy = DistantLandPlacementPolicy;
  land.TransparencyMode = DistantLandTransparencyMode;
  land.SourceAuthority = MapProvenanceTexts::SettlementDistantLand;
  return land;
}

// The index in the sources must contain the base map and every generated block, or the build
// throws. "PASS" is set at the start, but no partly filled plan is ever returned, since each
// failure leaves by exception.
VuldoSettlementLocationPlanV01 BuildPlan(const VuldoWorldLocationDefinitionV02& location,
                                         const VuldoProvinceDefinitionV01& province,
                                         const PlanSources& sources) {
  const auto layout = GenerateLayout(location);
  const auto& records = *sources.Records;
  const auto& base = RequireMif(records, layout.BaseMifName);

  VuldoSettlementLocationPlanV01 plan;
  plan.Schema = PlanSchema;
  plan.Result = "PASS";
  plan.CompilerId = VuldoSettlementLocationCompilerV01::CompilerId;
  plan.LocationId = location.LocationId;
  plan.MapId = location.DestinationMapId;
  plan.ProvinceId = location.ProvinceId;
  plan.ProvinceIndex = location.ProvinceIndex;
  plan.SourceSlot = location.SourceSlot;
  plan.SourceName = location.SourceName;
  plan.LocationClass = ToUpper(LocationClassName(location.LocationClass));
  plan.WorldX = location.WorldX;
  plan.WorldY = location.WorldY;
  plan.AuthoredFlags = location.AuthoredFlags;
  plan.PackedLocationSelector = layout.PackedSelector;
  plan.SpecialSelector = layout.Special;
  // Name, map id, record id and digest all come from the same catalog record, which lets the
  // production operations later prove that they were given a matching catalog.
  plan.BaseMifName = base.MifName;
  plan.BaseMapId = base.MapId;
  plan.BaseSourceRecordId = base.SourceRecordId;
  plan.BaseMifSha256 = base.MifSha256;
  plan.BaseTemplateOrdinal = layout.BaseVariant + 1;
  plan.MacroDimension = layout.MacroDimension;
  plan.SourcePair = {layout.OriginX, layout.OriginY, std::string(SourcePairDisposition)};
  plan.ExteriorOriginX = layout.OriginX;
  plan.ExteriorOriginY = layout.OriginY;
  // Counts 256 bytes for each step in y and 2 for each in x: origin (3, 5) gives 1286.
  plan.ExteriorOriginByteOffset = layout.OriginY * 256 + layout.OriginX * 2;
  plan.SourceSeedListIndex = layout.SeedListIndex;
  plan.SourceReservedCellIndices = layout.ReservedCells;
  plan.CategoryGrid = layout.CategoryGrid;
  for (const auto& cell : layout.Cells) {
    auto& binding = plan.MacroCells.emplace_back();
    binding.CellIndex = cell.CellIndex;
    // The grid is stored row by row: cell 15 of a six-wide grid is x 3, y 2. The instance id
    // writes y first, so it ends in "02:03".
    binding.MacroX = cell.CellIndex % layout.MacroDimension;
    binding.MacroY = cell.CellIndex / layout.MacroDimension;
    binding.StableInstanceId =
        fmt::format("{}:interior:macro:{:02}:{:02}", plan.MapId, binding.MacroY, binding.MacroX);
    binding.CategoryId = cell.Category;
    // A reserved cell has no block to look up; its template fields keep their defaults and the
    // base map supplies the geometry.
    if (cell.Category == 1) {
      binding.CategorySourceDisposition = ReservedDisposition;
      binding.BindingDisposition = ReservedDisposition;
      binding.ExteriorGeometryDisposition = BaseGeometryDisposition;
      continue;
    }
    const auto& block = RequireMif(records, cell.MifName);
    binding.CategorySourceDisposition = CategoryGridDisposition;
    binding.SourceTemplateMifName = block.MifName;
    binding.SourceTemplateMapId = block.MapId;
    binding.SourceTemplateRecordId = block.SourceRecordId;
    binding.SourceTemplateSha256 = block.MifSha256;
    binding.SourceTemplateFamily = cell.Family;
    binding.SourceTemplateOrdinal = cell.Ordinal;
    binding.SourceOrientation = cell.Orientation;
    binding.BindingDisposition = BlockBindingDisposition;
    binding.ExteriorGeometryDisposition = DetailGeometryDisposition;
  }
  plan.GeneratorSeed = layout.Seed;
  plan.GeneratorPostState = layout.PostState;
  plan.GeneratorDrawCount = layout.DrawCount;
  plan.GeneratorIsolationPolicy = GeneratorIsolationPolicy;
  plan.ExteriorGeometryPolicy = CompositeExteriorGeometryPolicy;
  plan.Environment = BuildEnvironment(location, sources.ReadSource, sources.Terrain);
  // Must follow the environment, whose climate class selects the card textures.
  plan.DistantLand = BuildDistantLand(location, province, plan.Environment);
  plan.SourceAuthority = {
      {"CITYDATA.65", sources.CityDataSha256, "LOCATION_NAME_COORDINATES_FLAGS_AND_SEED"},
      {"TERRAIN.IMG", sources.TerrainSha256, "CLIMATE_CLASS_LOOKUP"},
      {"GLOBAL.QDA#" + base.MifName, base.MifSha256, "SETTLEMENT_BASE_GEOMETRY_SOURCE"},
      {"KVD.UNPACKED.EXE", sources.ExecutableSha256,
       std::string(MapProvenanceTexts::SettlementGeneratorRoutines)},
      {"VULDO_WORLD_MAP_SOURCE_CATALOG_V01", sources.SourceCatalog->GlobalQdaSha256,
       "SOURCE_TEMPLATE_IDENTITY_CROSSWALK"},
  };
  return plan;
}

}  // namespace vuldo::VuldoSettlementLocationCompilerV01
