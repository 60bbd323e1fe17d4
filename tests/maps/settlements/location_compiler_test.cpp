/*
 * Tests the path from a location to a settlement plan: its selector and generated layout, the map
 * files this layout needs, its climate environment, its distant land, and the plan that joins
 * them. Small builders make the locations, provinces, terrain images and catalogs in memory.
 * SourceCatalog asks the compiler itself which names a location needs, and PlanFixture turns that
 * catalog into the inputs of BuildPlan. A finished plan then goes through ValidatePlan, first
 * intact and then with one detail altered. Expected numbers are written out, so a change in draw
 * order or rounding shows up as a failed comparison.
 */
#include "maps/settlements/location_compiler.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/model/canonical_json.h"
#include "source/world/city_data_decoder.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Compiler = VuldoSettlementLocationCompilerV01;
namespace CityData = VuldoCityData65DecoderV01;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Identifiers and class are derived from the province index and slot, so the fields agree with one
// another. Slot 34 yields the class DungeonOrSpecial, which a test below uses for a refusal. The
// disposition keeps its default, which the compiler accepts as active.
VuldoWorldLocationDefinitionV02 Location(std::int32_t province, std::int32_t slot, std::int32_t x,
                                         std::int32_t y) {
  VuldoWorldLocationDefinitionV02 location;
  location.LocationId = CityData::LocationId(province, slot);
  location.DestinationMapId = CityData::DestinationMapId(province, slot);
  location.ProvinceId = CityData::ProvinceIds[province];
  location.ProvinceIndex = province;
  location.SourceSlot = slot;
  location.SourceName = "Amberlee";
  location.LocationClass = CityData::ClassForSlot(slot);
  location.WorldX = x;
  location.WorldY = y;
  return location;
}

// The default extent equals the size of the image that Terrain builds. The index must be that of
// the location it is paired with, since BuildDistantLand refuses a mismatch.
VuldoProvinceDefinitionV01 Province(std::int32_t index, std::int32_t x, std::int32_t y,
                                    std::int32_t width = 320, std::int32_t height = 200) {
  VuldoProvinceDefinitionV01 province;
  province.ProvinceId = CityData::ProvinceIds[index];
  province.ProvinceIndex = index;
  province.ContinentalX = x;
  province.ContinentalY = y;
  province.ContinentalWidth = width;
  province.ContinentalHeight = height;
  return province;
}

// The selector is the low byte of province * 32 + slot, so province 1, slot 8 gives 40. The world
// position is the same for every case, which leaves the province and slot to explain the
// differences.
TEST(SettlementLayout, BaseFamilyOriginAndReservedCellsFollowTheSelector) {
  struct Case {
    std::int32_t province, slot;
    std::int32_t selector;
    std::string base;
    std::int32_t origin_x, origin_y, seed_list, dimension;
    // The first list is what the layout reports, the second the indexes that exist in a grid of
    // dimension * dimension cells. A city has rows of six, so 29 is row 4, column 5, and 33 to 35
    // end row 5.
    std::vector<std::int32_t> reserved_row;
    std::vector<std::int32_t> reserved_in_grid;
  };
  const Case cases[] = {
      // 256 packs to 0, which is special: the first walled city.
      {8, 0, 0, "CITYW1.MIF", 3, 3, 5, 6, {29, 33, 34, 35}, {29, 33, 34, 35}},
      // 40 is not special: the first town, nothing reserved.
      {1, 8, 40, "TOWN1.MIF", 3, 4, 0, 5, {}, {}},
      // 16 is special, but the walled row lies beyond the 16 cells of a village.
      {0, 16, 16, "VILLAGW1.MIF", 4, 4, 5, 4, {29, 33, 34, 35}, {}},
      // 21 modulo 5 is variant 1: cell 15 is reserved and 21 is past the grid.
      {0, 21, 21, "VILLAGE2.MIF", 3, 3, 1, 4, {15, 21}, {15}},
      // 3 * 32 + 2 = 98 is special; 98 modulo 3 is the third walled city.
      {3, 2, 98, "CITYW3.MIF", 3, 5, 5, 6, {29, 33, 34, 35}, {29, 33, 34, 35}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("P{} S{}", c.province, c.slot));
    const auto layout = Compiler::GenerateLayout(Location(c.province, c.slot, 123, 77));
    EXPECT_EQ(layout.PackedSelector, c.selector);
    EXPECT_EQ(layout.BaseMifName, c.base);
    EXPECT_EQ(layout.OriginX, c.origin_x);
    EXPECT_EQ(layout.OriginY, c.origin_y);
    EXPECT_EQ(layout.SeedListIndex, c.seed_list);
    EXPECT_EQ(layout.MacroDimension, c.dimension);
    EXPECT_EQ(layout.ReservedCells, c.reserved_row);
    // Collects the cells that got category 1, in index order. ReservedCells may name indexes past
    // the end, so this second list shows that the marking stays within the grid.
    std::vector<std::int32_t> reserved;
    for (std::size_t i = 0; i < layout.CategoryGrid.size(); ++i)
      if (layout.CategoryGrid[i] == 1) reserved.push_back(static_cast<std::int32_t>(i));
    EXPECT_EQ(reserved, c.reserved_in_grid);
  }
}

// Over many places: one guild and one temple each, block names by the rule, and at least the draws of the
// rule (six one-off cells, one category and one cell draw per other cell, two per block).
TEST(SettlementLayout, EveryPlaceHasOneGuildOneTempleAndBlockNamesByTheRule) {
  // Exclusive upper bounds of the ordinal by family: an EQBD block runs from 1 to 12.
  const std::map<std::string, std::int32_t> modulus = {{"EQBD", 13}, {"MGBD", 11}, {"NBBD", 10}, {"TPBD", 12},
                                                       {"TVBD", 15}, {"TSBD", 11}, {"BSBD", 20}};
  // Indexed by category. Categories 0 and 1 have no family: 0 must not remain in a finished grid,
  // and 1 is a reserved cell, which is skipped before this lookup.
  const char* families[] = {"", "", "EQBD", "MGBD", "NBBD", "TPBD", "TVBD", "TSBD", "BSBD"};
  // Eleven slots, nine x values and five y values give 495 places, in provinces 0, 3 and 6. The
  // coordinates start at 1 because a world y of 0 leaves the generator without a free cell.
  for (std::int32_t slot = 0; slot < 32; slot += 3) {
    for (std::int32_t x = 1; x < 320; x += 37) {
      for (std::int32_t y = 1; y < 200; y += 41) {
        const auto layout = Compiler::GenerateLayout(Location(slot % 9, slot, x, y));
        const auto cells = static_cast<std::int32_t>(layout.CategoryGrid.size());
        ASSERT_EQ(cells, layout.MacroDimension * layout.MacroDimension);
        EXPECT_EQ(std::ranges::count(layout.CategoryGrid, 3), 1);
        EXPECT_EQ(std::ranges::count(layout.CategoryGrid, 7), 1);
        EXPECT_EQ(std::ranges::count(layout.CategoryGrid, 0), 0);
        const auto reserved = static_cast<std::int32_t>(std::ranges::count(layout.CategoryGrid, 1));
        // With n free cells, the six one-off cells take three draws each and the other n - 6 take
        // four, so 6 * 3 + (n - 6) * 4 = 4n - 6. A town without reserved cells has n = 25 and
        // needs at least 94. The count can be higher, because a draw that hits a taken cell has to
        // be repeated.
        EXPECT_GE(layout.DrawCount, 4 * (cells - reserved) - 6);
        // x fills the high 16 bits and y the low 16: (38, 42) gives 38 * 65536 + 42 = 2490410.
        EXPECT_EQ(layout.Seed, (static_cast<std::uint32_t>(x) << 16) | static_cast<std::uint32_t>(y));
        for (const auto& cell : layout.Cells) {
          if (cell.Category == 1) {
            EXPECT_TRUE(cell.MifName.empty());
            continue;
          }
          ASSERT_EQ(cell.Family, families[cell.Category]);
          // An ASSERT, because the lines after it dereference the optional.
          ASSERT_TRUE(cell.Ordinal.has_value());
          EXPECT_GE(*cell.Ordinal, 1);
          EXPECT_LT(*cell.Ordinal, modulus.at(cell.Family));
          EXPECT_THAT(std::string("ABCD"), HasSubstr(cell.Orientation));
          EXPECT_EQ(cell.MifName, fmt::format("{}{}{}.MIF", cell.Family, *cell.Ordinal, cell.Orientation));
        }
      }
    }
  }
}

// The draw limit turns a seed whose draws keep missing the free cells into an error instead of an
// endless loop. A caller that wants just the file names meets the same error, as
// ResolveRequiredSourceMifNames depends on the generated layout.
TEST(SettlementLayout, PlacesWhereTheGeneratorFindsNoFreeCellAreRefused) {
  // World y 0 leaves the low half of the seed zero; so does (0, 0), whose seed never leaves 0.
  EXPECT_VULDO_ERROR(
      Compiler::GenerateLayout(Location(2, 20, 140, 0)), ErrorKind::InvalidData,
      "Settlement generator found no free macro cell within 65536 draws: VULDO-LOCATION-P02-S20.");
  EXPECT_VULDO_ERROR(Compiler::GenerateLayout(Location(4, 9, 0, 0)), ErrorKind::InvalidData,
                     HasSubstr("VULDO-LOCATION-P04-S09."));
  EXPECT_VULDO_ERROR(Compiler::ResolveRequiredSourceMifNames(Location(2, 20, 140, 0)).size(),
                     ErrorKind::InvalidData, HasSubstr("VULDO-LOCATION-P02-S20."));
  // World y is 60 here and not 0, so the refusal comes from the class and not from the seed.
  auto dungeon = Location(2, 34, 140, 60);
  EXPECT_VULDO_ERROR(Compiler::GenerateLayout(dungeon), ErrorKind::InvalidData,
                     "Location class DungeonOrSpecial is not a settlement class.");
}

// A block used in several cells is needed once, so the expected names pass through a set. Its
// order is by character and not by number: BSBD10A.MIF comes before BSBD2A.MIF, and the base has
// no fixed place at the front.
TEST(SettlementLayout, RequiredNamesAreTheBaseAndEachBlockOnceInOrdinalOrder) {
  const auto location = Location(5, 3, 211, 143);
  const auto layout = Compiler::GenerateLayout(location);
  std::set<std::string> expected{layout.BaseMifName};
  for (const auto& cell : layout.Cells)
    if (cell.Category > 1) expected.insert(cell.MifName);
  const auto names = Compiler::ResolveRequiredSourceMifNames(location);
  EXPECT_EQ(names, std::vector<std::string>(expected.begin(), expected.end()));
  // The post state has its own entry point, which must end on the same generator state as the full
  // layout and so has to follow the same draws.
  EXPECT_EQ(Compiler::ResolveGeneratorPostState(location), layout.PostState);

  auto unused = location;
  unused.Disposition = VuldoWorldLocationDispositionV02::SourceUnusedWithAuthority;
  EXPECT_VULDO_ERROR(Compiler::ResolveGeneratorPostState(unused), ErrorKind::InvalidOperation,
                     "SETTLEMENT_EXACT_LOCATION_NOT_ACTIVE");
  // Slot 33 is no settlement slot either, but this entry point tests for an active settlement
  // before it generates. The error is therefore InvalidOperation, where GenerateLayout called
  // directly reports an unsuitable class as InvalidData.
  EXPECT_VULDO_ERROR(Compiler::ResolveRequiredSourceMifNames(Location(5, 33, 10, 10)),
                     ErrorKind::InvalidOperation, "SETTLEMENT_EXACT_LOCATION_NOT_ACTIVE");
}

// A full turn is 512 steps. The quarter at 384 is exact, while the ones at 127 and 255 are one
// short of 128 and 256. From (100, 60), 32 across and 8 down from the point, true trigonometry
// would give about 364 and not 367, so a library arc tangent cannot replace the routine. A place
// on the point itself gets 0.
TEST(SettlementDistantLand, AngleToTheVolcanoPoint) {
  struct Case {
    std::int32_t x, y, angle;
  };
  const Case cases[] = {{132, 52, 0}, {100, 52, 384}, {164, 52, 127},
                        {132, 20, 0}, {132, 84, 255}, {100, 60, 367}};
  for (const auto& c : cases)
    EXPECT_EQ(Compiler::ExactAngle512(c.x, c.y, 132, 52), c.angle) << c.x << "," << c.y;
}

VuldoSettlementEnvironmentProfileV01 Climate(std::int32_t climate_class) {
  VuldoSettlementEnvironmentProfileV01 environment;
  environment.ClimateClass = climate_class;
  return environment;
}

// World position (0, 0) falls on the corner of the province rectangle, which makes the continental
// position exactly the x and y given to Province.
TEST(SettlementDistantLand, CardsFromTheSkySeedAndTheVolcanoOfProvinceThree) {
  // Continental (100, 60) in province 3: seed (100 * 3) << 16 | 60 * 3. Its first draw, 33120, gives two
  // cards.
  const auto land = Compiler::BuildDistantLand(Location(3, 4, 0, 0), Province(3, 100, 60), Climate(0));
  EXPECT_EQ(land.ProfileId, "VULDO-SETTLEMENT-DISTANT-LAND-P03-S04");
  // 300 * 65536 + 180 = 19660980: the continental coordinates are multiplied by the province index
  // before they are packed.
  EXPECT_EQ(land.SkySeed, 19660980u);
  EXPECT_EQ(land.ClimateFamily, "TEMPERATE");
  ASSERT_EQ(land.StaticCardCount, 2);
  EXPECT_EQ(land.StaticCards[0].TextureIdentity, "TEMP09.IMG#frame:0");
  EXPECT_EQ(land.StaticCards[0].Angle512, 482);
  EXPECT_EQ(land.StaticCards[1].TextureIdentity, "TEMP08.IMG#frame:0");
  EXPECT_EQ(land.StaticCards[1].Angle512, 181);
  // Five draws match one for the number of cards and two for each of the two cards.
  EXPECT_EQ(land.GeneratorDrawCount, 5);
  ASSERT_TRUE(land.QeldmoorVolcano.has_value());
  // The place is 32 across and 8 down from (132, 52). The straight line is about 33, so the metric
  // of 34 is an approximation and not a rounded root.
  EXPECT_EQ(land.QeldmoorVolcano->SourceDistanceMetric, 34);
  EXPECT_EQ(land.QeldmoorVolcano->Angle512, 367);
  EXPECT_EQ(land.QeldmoorVolcano->FrameTextureIdentities.size(), 7u);
  EXPECT_EQ(land.QeldmoorVolcano->FrameRate, 18);

  // Province 0 seeds 0, so every draw is 0: two cards of the largest texture number, facing 0.
  const struct {
    std::int32_t climate;
    const char* texture;
  } zero_cases[] = {{1, "MOUNT011.IMG#frame:0"}, {5, "DESERT4.IMG#frame:0"}, {2, "TEMP10.IMG#frame:0"}};
  for (const auto& c : zero_cases) {
    const auto flat =
        Compiler::BuildDistantLand(Location(0, 9, 200, 150), Province(0, 40, 30), Climate(c.climate));
    EXPECT_EQ(flat.SkySeed, 0u);
    ASSERT_EQ(flat.StaticCards.size(), 2u);
    // The second card is checked because it also needs the draws after the first card to stay 0.
    EXPECT_EQ(flat.StaticCards[1].TextureIdentity, c.texture);
    EXPECT_EQ(flat.StaticCards[1].Angle512, 0);
    EXPECT_FALSE(flat.QeldmoorVolcano.has_value());
  }
  // The location names province 3 and the definition is of province 2, so the continental position
  // would be taken from the wrong rectangle.
  EXPECT_VULDO_ERROR(Compiler::BuildDistantLand(Location(3, 4, 0, 0), Province(2, 0, 0), Climate(0)),
                     ErrorKind::InvalidData,
                     "Settlement province ownership mismatch: VULDO-LOCATION-P03-S04.");
}

// A 320 x 200 terrain image at origin (0, 0), so that a place reads the pixel at its own world position.
std::vector<std::uint8_t> Terrain(std::uint8_t fill, std::int32_t x = -1, std::int32_t y = -1,
                                  std::uint8_t pixel = 0) {
  // A 12-byte header comes before the pixels. The size is little-endian: 320 is 0x0140, so byte 4
  // is 0x40 and byte 5 is 1, while 200 fits in byte 6 alone.
  std::vector<std::uint8_t> bytes(12 + 320 * 200, fill);
  // The fill also covered the header. It is cleared before the size is written, since a leftover
  // origin would shift the pixel that a place reads.
  for (int i = 0; i < 12; ++i) bytes[i] = 0;
  bytes[4] = 320 & 0xFF;
  bytes[5] = 320 >> 8;
  bytes[6] = 200;
  // Rows follow one another, so (10, 20) is byte 12 + 20 * 320 + 10 = 6422. With the default x of
  // -1 the image stays uniform.
  if (x >= 0) bytes[12 + y * 320 + x] = pixel;
  return bytes;
}

// Every climate INF except DCS.INF, as the supported release has them.
Compiler::SourceReader ClimateInfs(bool with_desert_snow = false) {
  // The reader returns the characters of the name as the file content, so files with different
  // names have different digests. An absent file is nullopt and not an empty vector. The flag is
  // captured by value because the reader outlives this call.
  return [with_desert_snow](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
    if (name == "DCS.INF" && !with_desert_snow) return std::nullopt;
    if (name.size() != 7 || name.substr(3) != ".INF") return std::nullopt;
    return std::vector<std::uint8_t>(name.begin(), name.end());
  };
}

TEST(SettlementEnvironment, ClimateComesFromThePixelAtTheWorldPosition) {
  struct Case {
    std::uint8_t pixel;
    std::int32_t climate;
    const char* group;
    bool snow_to_winter;
  };
  // The class numbers do not follow the order of the bytes. Group D covers classes 5 and 3, but
  // the snow remap holds for class 3 alone, so it cannot be derived from the group letter.
  const Case cases[] = {{0xF8, 6, "T", false}, {0xF9, 1, "M", false}, {0xFA, 4, "M", false},
                        {0xFB, 2, "T", false}, {0xFC, 5, "D", false}, {0xFD, 3, "D", true},
                        {0xFE, 0, "T", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixel);
    // Only the pixel under the place has the climate; the rest of the image would fail.
    const auto terrain = Terrain(0x00, 160, 100, c.pixel);
    const auto env = Compiler::BuildEnvironment(Location(2, 3, 160, 100), ClimateInfs(), terrain);
    EXPECT_EQ(env.TerrainX, 160);
    EXPECT_EQ(env.TerrainY, 100);
    EXPECT_EQ(env.ClimateClass, c.climate);
    EXPECT_EQ(env.ClimateGroup, c.group);
    EXPECT_EQ(env.SnowSuffixRemapsToWinter, c.snow_to_winter);
    EXPECT_EQ(env.ProfileId, fmt::format("VULDO-SETTLEMENT-ENV-{}C", c.group));
    EXPECT_EQ(env.NeutralInfName, fmt::format("{}CN.INF", c.group));
    // The band is 11 for all seven climates at (160, 100), so it follows the position and not the
    // climate. One pixel up and left it is already 8, as the check after the loop shows.
    EXPECT_EQ(env.GeographicBand, 11);
    ASSERT_EQ(env.InfSources.size(), 4u);
    EXPECT_EQ(env.InfSources[1].InfName, fmt::format("{}CR.INF", c.group));
    const bool desert = std::string(c.group) == "D";
    // For group D the reader has no DCS.INF. That source is then recorded as unavailable with an
    // empty digest, and the build goes on.
    EXPECT_EQ(env.InfSources[2].SourceAvailable, !desert);
    EXPECT_EQ(env.InfSources[2].Sha256.empty(), desert);
  }
  EXPECT_EQ(Compiler::BuildEnvironment(Location(2, 3, 159, 99), ClimateInfs(), Terrain(0xF8)).GeographicBand,
            8);
}

TEST(SettlementEnvironment, RefusesBadImagesAndMissingTables) {
  const auto place = Location(1, 2, 10, 20);
  auto short_image = Terrain(0xF8);
  // Eleven bytes still contain the size fields at bytes 4 to 7, but the whole 12-byte header is
  // required.
  short_image.resize(11);
  EXPECT_VULDO_ERROR(Compiler::BuildEnvironment(place, ClimateInfs(), short_image), ErrorKind::InvalidData,
                     "TERRAIN.IMG header is truncated.");
  auto long_image = Terrain(0xF8);
  // The length must be exactly 12 + 320 * 200 = 64012 bytes, so one extra pixel is enough for a
  // refusal.
  long_image.push_back(0xF8);
  EXPECT_VULDO_ERROR(Compiler::BuildEnvironment(place, ClimateInfs(), long_image), ErrorKind::InvalidData,
                     "TERRAIN.IMG dimensions do not match the source payload.");
  // Rows run from 0 to 199, so y 200 is the first one outside.
  EXPECT_VULDO_ERROR(Compiler::BuildEnvironment(Location(1, 2, 10, 200), ClimateInfs(), Terrain(0xF8)),
                     ErrorKind::InvalidData,
                     "Settlement terrain coordinate is outside TERRAIN.IMG: VULDO-LOCATION-P01-S02.");
  EXPECT_VULDO_ERROR(Compiler::BuildEnvironment(place, ClimateInfs(), Terrain(0xF8, 10, 20, 0x07)),
                     ErrorKind::InvalidData, "Unknown TERRAIN.IMG climate byte 0x07 at 10,20.");
  // Pixel 0xF9 selects group M, so the one file this reader lacks is among those needed. Its
  // absence is an error, unlike that of the desert's DCS.INF.
  const auto no_rain = [](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
    if (name == "MCR.INF") return std::nullopt;
    return std::vector<std::uint8_t>{1};
  };
  EXPECT_VULDO_ERROR(Compiler::BuildEnvironment(place, no_rain, Terrain(0xF9)), ErrorKind::FileNotFound,
                     "Required settlement environment INF is absent from the source installation.");
}

// A catalog holding every map file that the places of `locations` need, with made-up digests.
VuldoWorldMapSourceCatalogV01 SourceCatalog(const std::vector<VuldoWorldLocationDefinitionV02>& locations) {
  // The set merges names that several locations share and sorts them, so a file gets one record
  // and the record order is fixed.
  VuldoWorldMapSourceCatalogV01 catalog;
  catalog.GlobalQdaSha256 = std::string(64, 'a');
  std::set<std::string> names;
  for (const auto& location : locations)
    for (const auto& name : Compiler::ResolveRequiredSourceMifNames(location)) names.insert(name);
  for (const auto& name : names) {
    auto& record = catalog.Records.emplace_back();
    record.MifName = name;
    record.MapId = "VULDO-MAP-SOURCE-" + name;
    record.SourceRecordId = "VULDO_ORIGINAL/GLOBAL.QDA#" + name;
    // The digest has the length of a SHA-256 in hex but depends on the length of the name alone:
    // TOWN4.MIF has nine characters and gets 64 nines. That is enough here, since the plan takes
    // its digests from the catalog.
    record.MifSha256 = std::string(64, static_cast<char>('0' + name.size() % 10));
  }
  return catalog;
}

// Owns what the plan inputs point to. Sources() hands out the addresses of catalog and records, so
// the fixture must outlive the BuildPlan call, and the catalog must be filled before Sources() is
// called.
struct PlanFixture {
  // With 0xFD at every pixel any place inside the image has climate class 3, group D, so the plans
  // also cover an absent INF.
  std::vector<std::uint8_t> terrain = Terrain(0xFD);
  VuldoWorldMapSourceCatalogV01 catalog;
  Compiler::SourcesByMif records;

  Compiler::PlanSources Sources() {
    // Rebuilt on every call, because an index made before a change to catalog.Records would
    // describe the old records.
    records = Compiler::KeySourcesByMif(catalog);
    return {&catalog,
            &records,
            ClimateInfs(),
            terrain,
            std::string(64, 'c'),
            std::string(64, 'd'),
            std::string(64, 'e')};
  }
};

TEST(SettlementPlan, BuildsAPlanThatPassesItsChecksAndReadsTheSameTwice) {
  const auto location = Location(3, 12, 250, 31);
  PlanFixture fixture;
  fixture.catalog = SourceCatalog({location});
  const auto province = Province(3, 120, 40, 64, 48);
  const auto plan = Compiler::BuildPlan(location, province, fixture.Sources());
  EXPECT_NO_THROW(Compiler::ValidatePlan(plan));
  EXPECT_EQ(plan.LocationClass, "TOWN");
  EXPECT_EQ(plan.MapId, "VULDO-MAP-LOCATION-P03-S12");
  // 3 * 32 + 12 = 108, and 108 modulo 5 is 3, which picks the fourth town as the base.
  EXPECT_EQ(plan.PackedLocationSelector, 108);
  EXPECT_EQ(plan.BaseMifName, "TOWN4.MIF");
  // With two bytes a word and 128 words a row, 776 is three rows down and four words in.
  EXPECT_EQ(plan.ExteriorOriginByteOffset, 3 * 256 + 4 * 2);
  // Cell 9 in rows of five is row 1, column 4.
  EXPECT_EQ(plan.MacroCells[9].StableInstanceId, "VULDO-MAP-LOCATION-P03-S12:interior:macro:01:04");
  EXPECT_EQ(plan.GeneratorPostState, Compiler::ResolveGeneratorPostState(location));
  EXPECT_EQ(plan.Environment.ClimateGroup, "D");
  EXPECT_TRUE(plan.DistantLand.QeldmoorVolcano.has_value());
  ASSERT_EQ(plan.SourceAuthority.size(), 5u);
  EXPECT_EQ(plan.SourceAuthority[2].SourceIdentity, "GLOBAL.QDA#TOWN4.MIF");
  EXPECT_EQ(plan.SourceAuthority[4].Sha256, fixture.catalog.GlobalQdaSha256);
  for (const auto& cell : plan.MacroCells) {
    const auto& record = *fixture.records.at(cell.SourceTemplateMifName);
    EXPECT_EQ(cell.SourceTemplateSha256, record.MifSha256);
  }

  // A second build from newly made inputs must give an equal plan and equal text, so nothing may
  // depend on addresses or on state left by the first run.
  const auto again = Compiler::BuildPlan(location, province, fixture.Sources());
  EXPECT_EQ(again, plan);
  EXPECT_EQ(VuldoNormalizedMapImporterV02::SerializeCanonical(again),
            VuldoNormalizedMapImporterV02::SerializeCanonical(plan));
}

TEST(SettlementPlan, AMissingMapFileStopsThePlan) {
  const auto location = Location(6, 25, 77, 181);
  PlanFixture fixture;
  fixture.catalog = SourceCatalog({location});
  // The records are in name order, so this removes the last name and leaves every other lookup
  // able to succeed.
  const auto missing = fixture.catalog.Records.back().MifName;
  fixture.catalog.Records.pop_back();
  EXPECT_VULDO_ERROR(
      Compiler::BuildPlan(location, Province(6, 0, 0), fixture.Sources()), ErrorKind::InvalidData,
      fmt::format("Settlement source MIF is missing from the canonical map catalog: {}.", missing));
}

TEST(SettlementPlan, ChecksNameTheFirstBrokenRuleAndThePlan) {
  const auto location = Location(3, 1, 90, 140);
  PlanFixture fixture;
  fixture.catalog = SourceCatalog({location});
  const auto plan = Compiler::BuildPlan(location, Province(3, 120, 40, 64, 48), fixture.Sources());
  ASSERT_NO_THROW(Compiler::ValidatePlan(plan));
  // Index of the first cell that holds a block. Some cases below alter fields that a reserved cell
  // does not have.
  const auto block = static_cast<std::size_t>(
      std::ranges::find_if(plan.MacroCells, [](const auto& cell) { return cell.CategoryId > 1; }) -
      plan.MacroCells.begin());
  struct Case {
    const char* message;
    std::function<void(VuldoSettlementLocationPlanV01&)> mutate;
  };
  // One alteration can break several rules, and the message names the one tested first: a 9 in
  // CategoryGrid[0] also disagrees with cell 0. Where a value exists in two places, one copy is
  // changed, and 6 replaces 8 when the grid already holds 8, so the two surely differ.
  const Case cases[] = {
      {"Settlement plan structure is invalid: ", [](auto& p) { p.MacroDimension = 7; }},
      {"Settlement plan structure is invalid: ", [](auto& p) { p.MacroCells.pop_back(); }},
      {"Settlement category grid is invalid: ", [](auto& p) { p.CategoryGrid[0] = 9; }},
      {"Settlement category grid is invalid: ",
       [](auto& p) { p.MacroCells[0].CategoryId = p.CategoryGrid[0] == 8 ? 6 : 8; }},
      {"Settlement compositor origin is invalid: ", [](auto& p) { p.ExteriorOriginByteOffset += 1; }},
      {"Settlement cell geometry disposition is invalid: ",
       [block](auto& p) {
         // A cell with a block must not claim the geometry disposition of the base.
         p.MacroCells[block].ExteriorGeometryDisposition = Compiler::BaseGeometryDisposition;
       }},
      {"Settlement interior binding is incomplete: ",
       [block](auto& p) { p.MacroCells[block].SourceTemplateOrdinal.reset(); }},
      {"Settlement environment binding is incomplete: ",
       [](auto& p) { p.Environment.InfSources[2].SourceAvailable = true; }},
      {"Settlement distant-land profile is invalid: ",
       [](auto& p) { p.DistantLand.GeneratorDrawCount += 1; }},
      {"Settlement distant-land climate family is invalid: ",
       [](auto& p) { p.Environment.ClimateClass = 1; }},
      {"Settlement Qeldmoor volcano ownership is invalid: ",
       [](auto& p) { p.DistantLand.QeldmoorVolcano.reset(); }},
      {"Settlement Qeldmoor volcano profile is invalid: ",
       [](auto& p) { p.DistantLand.QeldmoorVolcano->FrameTextureIdentities.resize(6); }},
  };
  for (const auto& c : cases) {
    // Each case starts from a new copy of the valid plan, so alterations do not add up.
    auto broken = plan;
    c.mutate(broken);
    EXPECT_VULDO_ERROR(Compiler::ValidatePlan(broken), ErrorKind::InvalidData,
                       std::string(c.message) + "VULDO-MAP-LOCATION-P03-S01.");
  }
  // The one-frame volcano without animation is accepted.
  auto still = plan;
  // Frame count and rate change together: seven frames run at 18, a single frame at 0. Six frames
  // were refused above.
  still.DistantLand.QeldmoorVolcano->FrameTextureIdentities.resize(1);
  still.DistantLand.QeldmoorVolcano->FrameRate = 0;
  EXPECT_NO_THROW(Compiler::ValidatePlan(still));
}

}  // namespace
}  // namespace vuldo
