/*
 * Pins the JSON text of a map package down to its bytes: escaping, member order, which unset
 * members are left out and which are written as null, and the digests taken over that text.
 * SmallPackage is the base fixture and EveryListFilled builds on it; both return a fresh package,
 * so the tests share no state. The reading tests send a package through SerializeCanonical and
 * ReadPackage, then compare both the package and the text written again. Others cut that text at a
 * known place to fix the error kind and the location named in the message.
 */
#include "maps/model/canonical_json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/hash/sha256.h"
#include "base/text/strings.h"
#include "maps/model/ids.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Importer = VuldoNormalizedMapImporterV02;
using ::testing::HasSubstr;
using ::testing::Not;

// The level number 0 given to CellId and the literal level id M:L000 describe the same level, so
// they must change together. The walkable flags mark a plain floor, passable with doors shut or
// open.
VuldoNormalizedCell Cell(std::int32_t x, std::int32_t y) {
  VuldoNormalizedCell cell;
  cell.CellId = Importer::CellId("M", 0, x, y);
  cell.LevelId = "M:L000";
  cell.X = x;
  cell.Y = y;
  cell.FloorKind = "Floor";
  cell.MapKind = "Empty";
  cell.FloorWord = "0x0100";
  cell.MapWord = "0x0000";
  cell.WalkableWithoutDoors = true;
  cell.WalkableWhenDoorOpen = true;
  cell.VerticalTraversalClass = "FLOOR";
  return cell;
}

// Several tests count how often a member occurs in this package's text, so a record added here can
// change their numbers. One level leaves its INF name unset and the other holds an empty one on
// purpose, because the writer treats the two differently.
VuldoNormalizedMapPackage SmallPackage() {
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = "M";
  package.Identity.SchemaId = std::string(kNormalizedMapPackageSchemaId);
  package.Identity.DisplayName = "The Cellars \xE2\x80\x94 Rat's <Den> & \"more\" + `x`";
  package.Identity.PackageVersion = "1";
  package.Levels = {{"M:L000", 0, 2, 1, true, std::nullopt}, {"M:L001", 1, 2, 1, false, ""}};
  package.TileGrid = {Cell(0, 0), Cell(1, 0)};
  package.TileGrid[1].WalkableWhenWet = true;
  package.TileGrid[1].RegionId = "M:L000:region:00:00";
  VuldoNormalizedTransition exit;
  exit.TransitionId = Importer::TransitionId("M:L000", "DUNGEON_EXIT", 1, 0);
  exit.Kind = "DUNGEON_EXIT";
  package.EntrancesAndExits = {exit};
  VuldoNormalizedAnchor start;
  start.AnchorId = "M:L000:anchor:player-start:00";
  start.SubcellX = 0.5;
  // One part in 128 is a power of two, so the double is exact and must print as 0.0078125 with no
  // rounding digits.
  start.SubcellY = 1.0 / 128;
  package.PlayerStartAnchors = {start};
  VuldoNormalizedCeilingDescriptor ceiling;
  ceiling.SurfaceId = "M:L000:surface:ceiling:00:00";
  package.CeilingDescriptors = {ceiling};
  return package;
}

TEST(CanonicalJson, EscapesStrictlyAndEndsInOneLineFeed) {
  const std::string text = Importer::SerializeCanonical(SmallPackage());
  EXPECT_THAT(
      text,
      HasSubstr(
          R"("display_name": "The Cellars \u2014 Rat\u0027s \u003CDen\u003E \u0026 \u0022more\u0022 \u002B \u0060x\u0060")"));
  EXPECT_EQ(text.find('\r'), std::string::npos);
  // Has to stop the test on failure: for a shorter text, size() - 2 would wrap round and substr
  // would throw.
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "}\n");
  // With no comma before the line feed, this also fixes the member as the last of its object,
  // while the two subcell members below must be followed by another.
  EXPECT_THAT(text, HasSubstr("\"vuldo_units_per_cell\": 128\n"));
  EXPECT_THAT(text, HasSubstr("\"subcell_x\": 0.5,\n"));
  EXPECT_THAT(text, HasSubstr("\"subcell_y\": 0.0078125,\n"));
}

TEST(CanonicalJson, LeavesOutTheConditionalMembersAndWritesOtherAbsentOnesAsNull) {
  const std::string text = Importer::SerializeCanonical(SmallPackage());
  // The search includes the quotes, so a longer member name that contains one of these does not
  // count as a match.
  for (const char* absent : {"distant_land_profile", "template_population_bindings", "outdoor_dungeon",
                             "additional_source_approaches", "building_access",
                             "source_trigger_callback_a_selector", "vertical_surface_bottom_vuldo_units"}) {
    EXPECT_THAT(text, Not(HasSubstr(std::string("\"") + absent + "\""))) << absent;
  }
  // One level has no INF name at all, the other an empty one.
  EXPECT_EQ(Split(text, "\"source_info_name\": \"\"").size(), 2u);
  // The wet cell writes the flag once in the tile grid and once in the registry; the dry one not at all.
  EXPECT_EQ(Split(text, "\"walkable_when_wet\": true").size(), 3u);
  // Split gives one piece more than there are matches, so 3 pieces mean two occurrences. This
  // shorter key would match a false value too, and the equal count shows that no false is written.
  EXPECT_EQ(Split(text, "\"walkable_when_wet\"").size(), 3u);
  EXPECT_THAT(text, HasSubstr("\"source_approach_x\": null,\n"));
  EXPECT_THAT(text, HasSubstr("\"region_id\": null,\n"));
  // These two keys show how names are split: an underscore goes before a capital that follows a
  // digit, but not before the digit itself, so Mode4Availability191D becomes
  // mode4_availability191_d.
  EXPECT_THAT(text, HasSubstr("\"environment_table0_a50\": -1,\n"));
  EXPECT_THAT(text, HasSubstr("\"mode4_availability191_d\": false,\n"));

  auto with_bindings = SmallPackage();
  // Sets the optional to an empty list, which is written as [] where an unset one is left out. The
  // expected ending also fixes the member as the last of the package.
  with_bindings.TemplatePopulationBindings.emplace();
  const std::string last = Importer::SerializeCanonical(with_bindings);
  EXPECT_THAT(last, HasSubstr("\n  },\n  \"template_population_bindings\": []\n}\n"));
}

TEST(CanonicalJson, WritesTheCellAndTransitionListsTwiceInPackageOrder) {
  const std::string text = Importer::SerializeCanonical(SmallPackage());
  // Finds top-level members: the key must follow a line feed and exactly two spaces, and nested
  // members are indented further.
  const auto at = [&](std::string_view key) { return text.find("\n  \"" + std::string(key) + "\": "); };
  EXPECT_LT(at("coordinate_system"), at("tile_grid"));
  EXPECT_LT(at("tile_grid"), at("cell_registry"));
  EXPECT_LT(at("cell_registry"), at("topology_graph"));
  EXPECT_LT(at("entrances_and_exits"), at("level_transitions"));
  EXPECT_LT(at("level_transitions"), at("player_start_anchors"));
  // Three pieces mean two occurrences, one from tile_grid and one from cell_registry. Searching
  // for the key together with the id keeps plain references to the cell out of the count.
  EXPECT_EQ(Split(text, "\"cell_id\": \"M:L000:cell:01:00\"").size(), 3u);
  EXPECT_EQ(Split(text, "\"transition_id\": \"M:L000:transition:dungeon-exit:01:00\"").size(), 3u);
}

TEST(CanonicalJson, ReadsBackToTheSameBytesAndFillsMissingIdentityDefaults) {
  auto package = SmallPackage();
  // A stored level without the member reads back with the empty name, as the importer writes it.
  package.Levels[0].SourceInfoName = "START.INF";
  package.Identity.DistantLandProfile.emplace().ProfileId = "VULDO-SETTLEMENT-DISTANT-LAND-P03-S01";
  package.TemplatePopulationBindings = std::vector<VuldoTemplatePopulationBindingV01>{{"B", "M:L000", 1, 0}};
  const std::string text = Importer::SerializeCanonical(package);
  const auto read = Importer::ReadPackage(text);
  EXPECT_EQ(read, package);
  // The digest is taken over this text, so a package that is read and written again keeps its
  // digest only if the bytes match too.
  EXPECT_EQ(Importer::SerializeCanonical(read), text);

  // Holds just four identity members and no lists, so everything else in the result has to come
  // from the reader's defaults.
  const std::string old = R"({"identity": {"map_id": "M", "schema_id": "S", "display_name": "D",
                              "package_version": "1"}})";
  const auto legacy = Importer::ReadPackage(old);
  EXPECT_EQ(legacy.Identity.SourceKind, "UNSPECIFIED");
  EXPECT_EQ(legacy.Identity.MapFamily, "UNSPECIFIED");
  EXPECT_EQ(legacy.Identity.EncounterEnvironmentProfile.ProfileId,
            "VULDO-ENCOUNTER-ENVIRONMENT-UNRESOLVED-LEGACY-PACKAGE-V01");
}

TEST(CanonicalJson, StreamsTheDigestOfTheTextAndTheHistoricalDigestWithCrLf) {
  const auto package = SmallPackage();
  const std::string text = Importer::SerializeCanonical(package);
  EXPECT_EQ(VuldoCanonicalJsonHashV01::ComputeSha256(package), Sha256HexLower(text));

  // The last line feed is cut off before the replacement and put back afterwards, because it stays
  // a bare LF in this form: {, LF, }, LF becomes {, CR, LF, }, LF.
  std::string crlf = ReplaceAll(text.substr(0, text.size() - 1), "\n", "\r\n") + "\n";
  EXPECT_EQ(VuldoCanonicalJsonHashV01::ComputeHistoricalWindowsSha256(package), Sha256HexLower(crlf));

  // Without a line break inside, the two forms agree.
  const std::vector<int> flat;
  EXPECT_EQ(VuldoCanonicalJsonHashV01::ComputeHistoricalWindowsSha256(flat),
            VuldoCanonicalJsonHashV01::ComputeSha256(flat));
  // An empty list is written without an inner break, so three bytes are hashed: the two brackets
  // and the closing line feed.
  EXPECT_EQ(VuldoCanonicalJsonHashV01::ComputeSha256(flat), Sha256HexLower(std::string_view("[]\n")));
}

TEST(CanonicalJson, NormalizeJsonTurnsCrLfIntoLfAndAddsOneLineFeed) {
  EXPECT_EQ(Importer::NormalizeJson("{\r\n  \"a\": 1\r\n}"), "{\n  \"a\": 1\n}\n");
  // A carriage return with no line feed after it is kept; just the pair is replaced.
  EXPECT_EQ(Importer::NormalizeJson("a\rb"), "a\rb\n");
}

TEST(CanonicalJson, JsonLinesWriteOneCompactElementALine) {
  std::string text;
  json::StringSink sink(text);
  VuldoNormalizedDimensions first{"M:L000", 2, 1};
  // Both records go through the same sink and gather in one string, each ending its own line.
  Importer::WriteJsonLine(sink, first);
  Importer::WriteJsonLine(sink, VuldoNormalizedDimensions{"M:L001", 3, 4});
  EXPECT_EQ(text,
            "{\"level_id\":\"M:L000\",\"width\":2,\"height\":1}\n"
            "{\"level_id\":\"M:L001\",\"width\":3,\"height\":4}\n");
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

// One record in every list, each told apart from its default by its id.
VuldoNormalizedMapPackage EveryListFilled() {
  // A member the reader drops falls back to its default and breaks the comparison in
  // ReadsEveryMemberBack, provided its value here differs from that default. Give a new member
  // such a value here.
  auto package = SmallPackage();
  package.Levels[0].SourceInfoName = "START.INF";
  package.SourceRecords.push_back({"VULDO_ORIGINAL/START.MIF", "PRIMARY_MAP", "ab", 7, std::nullopt, 0});
  package.Provenance.SourceRecords = package.SourceRecords;
  package.Dimensions.push_back({"M:L000", 2, 1});
  package.TopologyGraph.Regions.emplace_back().RegionId = "R";
  package.TopologyGraph.Edges.emplace_back().EdgeId = "E";
  package.SurfaceBindings.emplace_back().SurfaceBindingId = "SB";
  package.WallDescriptors.emplace_back().SurfaceId = "W";
  package.WallDescriptors.back().PresentationFlags = {"EDGE"};
  package.FloorDescriptors.emplace_back().SurfaceId = "F";
  package.DoorDescriptors.emplace_back().DoorId = "D";
  for (auto* list : {&package.MonsterSpawnAnchors, &package.NpcAnchors, &package.ItemAnchors,
                     &package.LootAnchors, &package.QuestAnchors, &package.TriggerAnchors}) {
    list->emplace_back().AnchorId = "A" + std::to_string(list - &package.MonsterSpawnAnchors);
  }
  package.TriggerAnchors.back().SourceDoorKeyId = 3;
  package.CollisionDescriptors.emplace_back().CollisionId = "C";
  package.InteractionDescriptors.emplace_back().OriginalSourceOrdinal = 0;
  package.AutomapTopology.emplace_back().WallCellIds = {"X"};
  package.UnresolvedRawFieldDescriptors.emplace_back().FieldId = "U";
  package.CertificationStatus.Doors = "BOUNDED_FUNCTIONAL_DESCRIPTOR";
  package.EntrancesAndExits[0].AdditionalSourceApproaches = std::vector<VuldoSourceApproachCellV01>{{1, 2}};
  package.EntrancesAndExits[0].BuildingAccess.emplace().PolicyId = "SOURCE_ALWAYS_OPEN";
  package.TemplatePopulationBindings = std::vector<VuldoTemplatePopulationBindingV01>{{"B", "M:L000", 1, 0}};
  return package;
}

TEST(CanonicalJson, ReadsEveryMemberBack) {
  const auto package = EveryListFilled();
  const std::string text = Importer::SerializeCanonical(package);
  const auto read = Importer::ReadPackage(text);
  EXPECT_EQ(read, package);
  EXPECT_EQ(Importer::SerializeCanonical(read), text);
}

TEST(CanonicalJson, ReadingGivesTheWallsOfTheSameFlagsOneList) {
  auto package = SmallPackage();
  package.Levels[0].SourceInfoName = "START.INF";
  // The equal lists are built separately, so the sharing checked below comes from the reader.
  // Entries 0, 1 and 4 match, 2 is shorter and 3 is empty.
  const std::vector<SharedTextList> flags = {{"SOURCE_CARDINAL_FACING", "VIEWER_RELATIVE_NATIVE_UV"},
                                             {"SOURCE_CARDINAL_FACING", "VIEWER_RELATIVE_NATIVE_UV"},
                                             {"SOURCE_CARDINAL_FACING"},
                                             {},
                                             {"SOURCE_CARDINAL_FACING", "VIEWER_RELATIVE_NATIVE_UV"}};
  for (std::size_t i = 0; i < flags.size(); ++i) {
    package.WallDescriptors.emplace_back().SurfaceId = "W" + std::to_string(i);
    package.WallDescriptors.back().PresentationFlags = flags[i];
  }
  package.FloorDescriptors.emplace_back().SurfaceId = "F";
  package.FloorDescriptors.back().PresentationFlags = {"SOURCE_CARDINAL_FACING"};
  const std::string text = Importer::SerializeCanonical(package);
  const auto read = Importer::ReadPackage(text);
  EXPECT_EQ(read, package);
  EXPECT_EQ(Importer::SerializeCanonical(read), text);

  const auto& walls = read.WallDescriptors;
  EXPECT_TRUE(walls[0].PresentationFlags.SharesWith(walls[1].PresentationFlags));
  // Walls 2 and 3 lie between these two, so sharing does not depend on equal lists following one
  // another.
  EXPECT_TRUE(walls[0].PresentationFlags.SharesWith(walls[4].PresentationFlags));
  EXPECT_FALSE(walls[0].PresentationFlags.SharesWith(walls[2].PresentationFlags));
  // Sharing also crosses from the wall list to the floor list.
  EXPECT_TRUE(walls[2].PresentationFlags.SharesWith(read.FloorDescriptors[0].PresentationFlags));
  EXPECT_TRUE(walls[3].PresentationFlags.empty());
  // The flags' texts are the package's own, in its one block of texts.
  EXPECT_TRUE(walls[0].PresentationFlags[0].SharesWith(walls[2].PresentationFlags[0]));
  EXPECT_TRUE(walls[0].PresentationFlags[1].InOneBlockWith(walls[0].SurfaceId));
}

TEST(CanonicalJson, ReadingNamesWhereAPackageIsDamaged) {
  const std::string text = Importer::SerializeCanonical(EveryListFilled());
  // Replaces the first match in an otherwise good text. EXPECT_NE reports a pattern that the
  // writer no longer produces.
  const auto damaged = [&](std::string_view from, std::string_view to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.substr(0, at) + std::string(to) + text.substr(at + from.size());
  };
  // The first cell has x 0, so the first match lies in the second cell, which the message names as
  // tile_grid[1].
  EXPECT_VULDO_ERROR(
      Importer::ReadPackage(damaged("\"x\": 1,", "\"x\": \"1\",")), ErrorKind::InvalidData,
      ::testing::AllOf(::testing::StartsWith("JSON_WRONG_TYPE:"), HasSubstr("(in tile_grid[1])")));
  // The old array becomes the value of an added member x, which keeps the brackets balanced and
  // leaves the null as the one thing wrong.
  EXPECT_VULDO_ERROR(
      Importer::ReadPackage(damaged("\"door_descriptors\": [", "\"door_descriptors\": null, \"x\": [")),
      ErrorKind::InvalidData, HasSubstr("(in door_descriptors)"));
  EXPECT_VULDO_ERROR(Importer::ReadPackage(damaged("\"automap_topology\": [", "\"automap_topology\": [,")),
                     ErrorKind::Format, ::testing::StartsWith("JSON_SYNTAX:"));
  EXPECT_VULDO_ERROR(Importer::ReadPackage(damaged("\"levels\":", "\"identity\": {}, \"levels\":")),
                     ErrorKind::InvalidData, ::testing::StartsWith("JSON_DUPLICATE_NAME:"));
  // A bare null is valid JSON, spaces included, so it is reported as InvalidOperation and not as a
  // syntax error.
  EXPECT_VULDO_ERROR(Importer::ReadPackage(" null\n"), ErrorKind::InvalidOperation,
                     "Normalized map package deserialized to null.");
  // An unknown member is skipped together with its array, and the package equals the undamaged
  // one.
  const auto extra = Importer::ReadPackage(damaged("\"levels\":", "\"later_member\": [1, 2], \"levels\":"));
  EXPECT_EQ(extra, EveryListFilled());
}

}  // namespace
}  // namespace vuldo
