/*
 * Checks the rules around a wilderness window: the INF name for a climate, the settlement base
 * maps that are accepted, the ids built from a map id, the match between a request and its town
 * package, the start cell and the package fingerprint. The tests call the functions directly on
 * small inputs made by hand and compare exact results or error codes. Several inputs are out of
 * order or in mixed case, because a fixed order and spelling are part of the result.
 */
#include "maps/wilderness/window_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/hash/sha256.h"
#include "source/maps/inf_metadata.h"
#include "source/maps/mif_layer_grid.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Runtime = VuldoWildernessProductRuntimeV01;

TEST(WildernessWindowRules, ClimateClassesShareThreeInfs) {
  // Position is the climate class, 0 to 6, so the order of this list is the rule under test.
  const std::string_view expected[] = {"TWN.INF", "MWN.INF", "TWN.INF", "DWN.INF",
                                       "MWN.INF", "DWN.INF", "TWN.INF"};
  for (std::int32_t climate = 0; climate < 7; ++climate) {
    EXPECT_EQ(Runtime::WildernessInfoName(climate), expected[climate]);
    EXPECT_EQ(Runtime::NeutralInfoName(climate), expected[climate]);
  }
  for (const std::int32_t outside : {-1, 7})
    EXPECT_VULDO_ERROR(Runtime::WildernessInfoName(outside), ErrorKind::ArgumentOutOfRange,
                       "ARGUMENT_OUT_OF_RANGE");
}

TEST(WildernessWindowRules, AcceptsOnlyTheTwentyTwoSettlementBaseMaps) {
  EXPECT_EQ(Runtime::SupportedSettlementBaseMifContexts().size(), 22u);
  // Folders are cut off at either kind of slash and the name is raised to upper case, but the
  // extension has to be there: city1 alone is refused below.
  EXPECT_EQ(Runtime::NormalizeSettlementContext("c:/maps/city1.mif"), "CITY1.MIF");
  EXPECT_EQ(Runtime::NormalizeSettlementContext("data\\villagw2.MIF"), "VILLAGW2.MIF");
  EXPECT_VULDO_ERROR(Runtime::NormalizeSettlementContext("CITY6.MIF"), ErrorKind::InvalidData,
                     "WILDERNESS_SETTLEMENT_WALL_CONTEXT_INVALID:CITY6.MIF");
  EXPECT_VULDO_ERROR(Runtime::NormalizeSettlementContext("city1"), ErrorKind::InvalidData,
                     "WILDERNESS_SETTLEMENT_WALL_CONTEXT_INVALID:CITY1");

  const std::string map_id = "VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P08-S00:BX31:BY30";
  EXPECT_EQ(Runtime::StartAnchorId(map_id), map_id + ":arrival:WILDERNESS_WINDOW");
  EXPECT_EQ(Runtime::SourceRecordId(map_id), "VULDO-SOURCE-MIF-QDA-WILD:RUNTIME:" + map_id);
  EXPECT_EQ(Runtime::DisplayName("VULDO-LOCATION-P08-S00"), "Vuldo Wilderness — VULDO-LOCATION-P08-S00");
  EXPECT_EQ(Runtime::SettlementMapId("VULDO-LOCATION-P08-S00"), "VULDO-MAP-LOCATION-P08-S00");
}

// The argument becomes the PRIMARY_MAP record, placed after an INF record, so a check that took
// the first record instead of looking at the role would fail.
VuldoNormalizedMapPackage Settlement(std::string source_id) {
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = "VULDO-MAP-LOCATION-P03-S07";
  package.Identity.MapFamily = "SETTLEMENT_TOWN";
  package.Provenance.SourceRecords.push_back({.SourceId = "VULDO_ORIGINAL/TWN.INF", .Role = "INF"});
  package.Provenance.SourceRecords.push_back({.SourceId = std::move(source_id), .Role = "PRIMARY_MAP"});
  return package;
}

TEST(WildernessWindowRules, ASettlementPackageMustBeTheLocationsOwnExterior) {
  const VuldoWildernessRuntimeWindowRequestV01 request{.LocationId = "VULDO-LOCATION-P03-S07",
                                                       .SettlementBaseMifContext = "town2.mif"};
  // For a map inside an archive the name after the # counts, and case does not: town2.mif matches
  // TOWN2.MIF.
  EXPECT_NO_THROW(Runtime::ValidateSettlementPackage(request, "TOWN2.MIF",
                                                     Settlement("VULDO_ORIGINAL/GLOBAL.QDA#town2.mif")));
  EXPECT_NO_THROW(
      Runtime::ValidateSettlementPackage(request, "TOWN2.MIF", Settlement("VULDO_ORIGINAL/TOWN2.MIF")));
  // The request still says town2.mif, so the mismatch comes from comparing the name passed beside
  // it with the package's primary map.
  EXPECT_VULDO_ERROR(Runtime::ValidateSettlementPackage(request, "TOWN3.MIF",
                                                        Settlement("VULDO_ORIGINAL/GLOBAL.QDA#TOWN2.MIF")),
                     ErrorKind::InvalidData, "WILDERNESS_SETTLEMENT_PACKAGE_BASE_MIF_MISMATCH");

  auto other = Settlement("VULDO_ORIGINAL/TOWN2.MIF");
  other.Identity.MapId = "VULDO-MAP-LOCATION-P03-S08";
  auto dungeon = Settlement("VULDO_ORIGINAL/TOWN2.MIF");
  dungeon.Identity.MapFamily = "DUNGEON";
  for (const auto* package : {&other, &dungeon})
    EXPECT_VULDO_ERROR(Runtime::ValidateSettlementPackage(request, "TOWN2.MIF", *package),
                       ErrorKind::InvalidData, "WILDERNESS_SETTLEMENT_PACKAGE_IDENTITY_MISMATCH");
}

// Every cell a dry chasm but the given floor cells.
VuldoPreparedMapImportV01 Layers(std::initializer_list<std::pair<int, int>> floors) {
  MifLayerGridMetadata flor{
      .LevelIndex = 0, .LayerTag = "FLOR", .Width = 128, .Height = 128, .WordCount = 16384};
  flor.Words.assign(16384, 0x0C00);
  for (const auto& [x, y] : floors) flor.Words[static_cast<std::size_t>(x + 128 * y)] = 0x0100;
  MifLayerGridMetadata map1{
      .LevelIndex = 0, .LayerTag = "MAP1", .Width = 128, .Height = 128, .WordCount = 16384};
  map1.Words.assign(16384, 0);
  VuldoPreparedMapImportV01 prepared;
  prepared.LayerGrids = {flor, map1};
  return prepared;
}

TEST(WildernessWindowRules, StartsOnTheFloorNearestTheCentreByRowThenColumn) {
  const InfMetadata inf;
  using Cell = std::pair<std::int32_t, std::int32_t>;
  // All three cells lie one step from the centre (64, 64). The smallest row wins first, so (64,
  // 63) comes before its rivals in row 64; without it the smaller column decides and 63 beats 65.
  EXPECT_EQ(Runtime::ResolveDeterministicPackageAnchor(Layers({{65, 64}, {63, 64}, {64, 63}}), inf),
            (Cell{64, 63}));
  EXPECT_EQ(Runtime::ResolveDeterministicPackageAnchor(Layers({{65, 64}, {63, 64}}), inf), (Cell{63, 64}));
  // (0, 0) would be met first in a scan by rows, yet the cell at distance 0 wins: distance counts
  // before row and column.
  EXPECT_EQ(Runtime::ResolveDeterministicPackageAnchor(Layers({{0, 0}, {64, 64}}), inf), (Cell{64, 64}));

  auto walled = Layers({{64, 64}});
  // A word in MAP1 blocks the one floor cell, which leaves no cell to start on.
  walled.LayerGrids[1].Words[64 + 128 * 64] = 0x0101;
  EXPECT_VULDO_ERROR(Runtime::ResolveDeterministicPackageAnchor(walled, inf), ErrorKind::InvalidData,
                     "WILDERNESS_RUNTIME_WALKABLE_PACKAGE_ANCHOR_NOT_FOUND");
  auto narrow = Layers({{64, 64}});
  narrow.LayerGrids[0].Width = 64;
  EXPECT_VULDO_ERROR(Runtime::ResolveDeterministicPackageAnchor(narrow, inf), ErrorKind::InvalidData,
                     "WILDERNESS_RUNTIME_ANCHOR_LAYER_SHAPE_MISMATCH");
}

TEST(WildernessWindowRules, FingerprintsTheWindowFromThirteenLines) {
  VuldoNormalizedMapPackage package;
  package.Identity.SchemaId = "SCHEMA";
  package.Identity.MapId = "MAP";
  package.Provenance.PrimarySha256 = "PRIMARY";
  VuldoMapPackageManifestV01 manifest;
  manifest.CompilerId = "COMPILER";
  manifest.MapId = "MAP";
  manifest.LocationId = "LOC";
  manifest.MapFamily = "WILDERNESS";
  manifest.StructuralCounts["walls"] = 7;
  manifest.StructuralCounts["doors"] = 2;
  VuldoWildernessCompositeManifestV01 composite;
  composite.TemplateGrid.TemplateIdsSha256 = "GRID";
  // Overlays, layers and counts are filled in against their sorted order. The text must list
  // quadrant 0 before 1, FLOR before MAP1 and doors before walls, or equal windows would get
  // different fingerprints.
  composite.Overlays = {
      {.QuadrantIndex = 1, .SourceBlockX = 32, .SourceBlockY = 30, .TemplateId = 7, .SourceSha256 = "B"},
      {.QuadrantIndex = 0, .SourceBlockX = 31, .SourceBlockY = 30, .TemplateId = 5, .SourceSha256 = "A"}};
  composite.Layers = {{.LayerTag = "MAP1", .DecodedSha256 = "M1"},
                      {.LayerTag = "FLOR", .DecodedSha256 = "F"}};

  const std::string head =
      "SOURCE_COMPOSITION_RUNTIME_FINGERPRINT_"
      "SHA256\nSCHEMA\nMAP\nPRIMARY\nCOMPILER\nMAP\nLOC\nWILDERNESS\nGRID\n"
      "31,30:5:A|32,30:7:B\nFLOR:F|MAP1:M1\ndoors:2|walls:7\n";
  // With no entrances the thirteenth line is empty, and the text ends with the newline after the
  // counts.
  EXPECT_EQ(Runtime::StreamingPackageFingerprint(package, manifest, composite, {}), Sha256HexLower(head));

  // Entrances given as E2, E1 are sorted by id and joined with a bar, with no newline after the
  // last.
  const VuldoWildernessInteriorEntranceV01 entrances[] = {{.EntranceId = "E2", .DestinationMapId = "D2"},
                                                          {.EntranceId = "E1", .DestinationMapId = "D1"}};
  EXPECT_EQ(Runtime::StreamingPackageFingerprint(package, manifest, composite, entrances),
            Sha256HexLower(head + "E1:D1|E2:D2"));
}

}  // namespace
}  // namespace vuldo
