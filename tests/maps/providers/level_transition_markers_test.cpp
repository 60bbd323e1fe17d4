/*
 * Builds a small three-level map with known stairs and checks how level-change markers are read
 * from it, paired between levels and given destinations. StairsMif and StairsInf make the two
 * source files, StoryInstall puts them into an install and catalogs the map, and its Markers
 * method runs the compiler over that catalog. Most tests then pick a marker by level and cell
 * through Find and compare its fields. The last test calls the destination rule directly with
 * markers made by hand, since it needs levels of unequal width. The stair positions, the texture
 * numbers and the expected ids depend on each other and must be changed together.
 */
#include "maps/providers/level_transition_markers.h"

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "encoders/maps/inf_writer.h"
#include "encoders/maps/mif_writer.h"
#include "maps/providers/source_catalog_builder.h"
#include "support/error_matchers.h"
#include "support/maps/starting_dungeon_install.h"

namespace vuldo {
namespace {

namespace Compiler = VuldoFixedMapLevelTransitionCompilerV01;
using Marker = VuldoFixedMapLevelTransitionRuntimeMarkerV01;

constexpr std::int32_t Side = 8;
// Voxel textures count from 1 and the floor comes first: 2 is WALL1.IMG, 3 UP.IMG, 4 DOWN.IMG.
constexpr std::uint16_t Wall = 0x0202;
constexpr std::uint16_t Up = 0x0303;
constexpr std::uint16_t Down = 0x0404;
constexpr std::string_view MapId = "VULDO-MAP-LOCATION-P00-S32";

// One stair to be placed on the map: its level, its cell and the MAP1 word that is written there.
struct Stair {
  std::int32_t Level, X, Y;
  std::uint16_t Word;
};

// Three 8 x 8 levels of floor walled round the edge. Level 0: up in the west wall at (0, 3), down at (5, 3).
// Level 1: up at (5, 3), down at (2, 5). Level 2: up at (3, 5), one cell east of level 1's down.
std::vector<std::uint8_t> StairsMif() {
  const Stair stairs[] = {{0, 0, 3, Up}, {0, 5, 3, Down}, {1, 5, 3, Up}, {1, 2, 5, Down}, {2, 3, 5, Up}};
  // A cell is 128 units wide, so 3 * 128 + 64 = 448 is the middle of cell 3 on both axes.
  MifToWrite mif{.StartPoints = {{{3 * 128 + 64, 3 * 128 + 64}}}, .MapWidth = Side, .MapHeight = Side};
  for (std::int32_t level = 0; level < 3; ++level) {
    // Layers are stored row by row, so cell (x, y) is at y * Side + x. A zero in MAP1 leaves the
    // cell open, which is what gives the stairs their approach cells.
    std::vector<std::uint16_t> flor(Side * Side, 0x0100), map1(Side * Side, 0), map2(Side * Side, 0);
    for (std::int32_t y = 0; y < Side; ++y) {
      for (std::int32_t x = 0; x < Side; ++x) {
        if (x == 0 || y == 0 || x == Side - 1 || y == Side - 1) map1[y * Side + x] = Wall;
      }
    }
    // Stairs go in after the edge walls because the up stair of level 0 replaces a piece of the
    // west wall, at index 3 * 8 + 0 = 24. In the other order the wall would overwrite it.
    for (const Stair& stair : stairs) {
      if (stair.Level == level) map1[stair.Y * Side + stair.X] = stair.Word;
    }
    mif.Levels.push_back({MifTags::Info("STAIRS.INF"), MifTags::Layer("FLOR", flor),
                          MifTags::Layer("MAP1", map1), MifTags::Layer("MAP2", map2)});
  }
  return WriteMif(mif);
}

std::string StairsInf() {
  // The order of these entries gives the textures their numbers, so moving or inserting one would
  // make Wall, Up and Down point at other pictures.
  InfToWrite inf;
  inf.Floors = {{.Filename = "FLOOR1.IMG"}};
  inf.Walls = {{.Filename = "WALL1.IMG"},
               {.Filename = "UP.IMG", .SpecialKeys = {"*LEVELUP"}},
               {.Filename = "DOWN.IMG", .SpecialKeys = {"*LEVELDOWN"}}};
  return WriteInf(inf);
}

// Keeps the install, its session and the catalog together for as long as a test runs. Install is
// declared first, so it is ready before the constructor body uses it and is destroyed last.
struct StoryInstall {
  testing::StartingDungeonInstall Install;
  std::shared_ptr<const VuldoSourceSession> Session;
  VuldoWorldMapSourceCatalogV01 Catalog;

  StoryInstall() {
    const std::vector<std::uint8_t> mif = StairsMif();
    // Both files are written before the session is requested, so that they are part of the install
    // it is opened on. Only one name is selected, which is why the tests use Records[0].
    WriteFile(Install.Path() / "12345678.MIF", std::span<const std::uint8_t>(mif));
    WriteFile(Install.Path() / "STAIRS.INF", StairsInf());
    Session = Install.Session();
    const std::vector<std::string> names = {"12345678.MIF"};
    Catalog = VuldoWorldMapSourceCatalogBuilderV01::BuildSelectedFromSession(*Session, names);
  }

  // The compiler gets the same session the catalog was built from. The flag decides whether the up
  // stair of the first level is bound as a way out to the world.
  std::vector<Marker> Markers(bool world_exit) const {
    return Compiler::BuildSingleMapRuntimeMarkers(Install.Path(), Catalog, Catalog.Records[0],
                                                  {std::string(MapId), "VULDO-LOCATION-P00-S32", "STORY.MIF"},
                                                  Session.get(), world_exit);
  }
};

// The result refers into the caller's vector and lives no longer than it does. Callers that pass a
// temporary vector therefore copy the marker within the same statement.
const Marker& Find(const std::vector<Marker>& markers, std::int32_t level, std::int32_t x, std::int32_t y) {
  const auto found = std::find_if(markers.begin(), markers.end(), [&](const Marker& m) {
    return m.LevelIndex == level && m.X == x && m.Y == y;
  });
  EXPECT_NE(found, markers.end());
  return *found;
}

TEST(FixedMapLevelTransitions, PairsTheStairsOfNeighbouringLevelsExactlyOrOneCellApart) {
  StoryInstall story;
  const std::vector<Marker> markers = story.Markers(false);
  // All five stairs yield a marker, including the one on level 0 that has no level above it.
  ASSERT_EQ(markers.size(), 5u);

  const Marker& down = Find(markers, 0, 5, 3);
  // Ids write the level with three digits and X and Y with two, X first. The source marker says
  // leveldown in one word, while the transition says level-down.
  EXPECT_EQ(down.SourceMarkerId, "VULDO-MAP-LOCATION-P00-S32:L000:source-marker:leveldown:05:03");
  EXPECT_EQ(down.TransitionId, "VULDO-MAP-LOCATION-P00-S32:L000:transition:level-down:05:03");
  EXPECT_EQ(down.DestinationId, "VULDO-MAP-LOCATION-P00-S32:L001:cell:05:03");
  EXPECT_EQ(down.TargetLevelIndex, 1);
  EXPECT_EQ(down.Disposition, "VALID_LEVEL_CHANGE");
  EXPECT_EQ(down.ReciprocityPolicy, "RECIPROCAL_MARKER_REQUIRED");
  EXPECT_EQ(down.ReciprocalSourceMarkerId, "VULDO-MAP-LOCATION-P00-S32:L001:source-marker:levelup:05:03");
  EXPECT_EQ(down.SourceAssetId, "DOWN.IMG");
  EXPECT_EQ(down.Directive, "*LEVELDOWN");
  // Open on all four sides: north first, then the others by Y, then X.
  EXPECT_EQ(down.SourceApproachX, 5);
  EXPECT_EQ(down.SourceApproachY, 2);
  EXPECT_EQ(down.SourceApproachDirection, "N");
  EXPECT_EQ(down.AdditionalSourceApproaches,
            (std::vector<VuldoSourceApproachCellV01>{{4, 3}, {6, 3}, {5, 4}}));
  EXPECT_EQ(down.ActivationPolicy, "FORWARD_COLLISION_SPECIAL_WALL");
  EXPECT_EQ(down.HeadingDelta512, 256);
  // Only the beginning is compared, because the text continues after the last colon with a part
  // this test does not pin.
  EXPECT_THAT(down.Authority, ::testing::StartsWith("12345678.MIF:MAP1:L000:05:03;STAIRS.INF:*LEVELDOWN:"));
  EXPECT_EQ(Find(markers, 1, 5, 3).DestinationId, "VULDO-MAP-LOCATION-P00-S32:L000:cell:05:03");

  // Level 1's down stair and level 2's up stair stand one cell apart, each in the other's approach.
  const Marker& offset_down = Find(markers, 1, 2, 5);
  EXPECT_EQ(offset_down.DestinationId, "VULDO-MAP-LOCATION-P00-S32:L002:cell:03:05");
  EXPECT_EQ(offset_down.ReciprocalSourceMarkerId,
            "VULDO-MAP-LOCATION-P00-S32:L002:source-marker:levelup:03:05");
  EXPECT_EQ(Find(markers, 2, 3, 5).DestinationId, "VULDO-MAP-LOCATION-P00-S32:L001:cell:02:05");
}

TEST(FixedMapLevelTransitions, BindsTheUpStairOfTheFirstLevelOnlyAsAWorldExit) {
  StoryInstall story;
  // Going up from level 0 leads to no level, so the marker is still reported but has target -1, no
  // approach cell and empty transition and destination ids.
  const Marker blocked = Find(story.Markers(false), 0, 0, 3);
  EXPECT_EQ(blocked.Disposition, "BOUNDARY_BLOCKED_BY_EXECUTABLE_RANGE_CHECK");
  EXPECT_EQ(blocked.TargetLevelIndex, -1);
  EXPECT_EQ(blocked.ActivationPolicy, "NOT_RUNTIME_BOUND");
  EXPECT_EQ(blocked.SourceApproachX, -1);
  EXPECT_EQ(blocked.SourceApproachY, -1);
  EXPECT_EQ(blocked.HeadingDelta512, 0);
  EXPECT_EQ(blocked.ReciprocityPolicy, "NOT_APPLICABLE_BOUNDARY_BLOCKED");
  EXPECT_EQ(blocked.TransitionId, "");
  EXPECT_EQ(blocked.DestinationId, "");

  // The disposition stays blocked even as a world exit; what changes is that the stair gets an
  // activation policy and an approach. It stands in the west wall at (0, 3), with wall to the
  // north and south and the map's edge to the west, so (1, 3) to the east is its sole approach and
  // no additional ones are recorded.
  const Marker exit = Find(story.Markers(true), 0, 0, 3);
  EXPECT_EQ(exit.Disposition, "BOUNDARY_BLOCKED_BY_EXECUTABLE_RANGE_CHECK");
  EXPECT_EQ(exit.ActivationPolicy, "FORWARD_COLLISION_SPECIAL_WALL");
  EXPECT_EQ(exit.SourceApproachX, 1);
  EXPECT_EQ(exit.SourceApproachY, 3);
  EXPECT_EQ(exit.SourceApproachDirection, "E");
  EXPECT_EQ(exit.HeadingDelta512, 256);
  EXPECT_EQ(exit.ReciprocityPolicy, "SOURCE_VALID_ONE_WAY");
  EXPECT_FALSE(exit.AdditionalSourceApproaches);
  EXPECT_EQ(exit.TransitionId, "");
}

TEST(FixedMapLevelTransitions, RefusesASourceTheCatalogDoesNotHoldAndNamesOnlyCardinalSteps) {
  StoryInstall story;
  // Only the display name differs, and that is enough for refusal: a record that merely shares the
  // file with a cataloged one is not accepted.
  VuldoWorldMapSourceRecordV01 changed = story.Catalog.Records[0];
  changed.DisplayName = "other";
  EXPECT_VULDO_ERROR(
      Compiler::BuildSingleMapRuntimeMarkers(story.Install.Path(), story.Catalog, changed,
                                             {std::string(MapId), "L", "S"}, story.Session.get(), false),
      ErrorKind::InvalidData, "Single fixed-map source is not byte-for-byte owned by the catalog.");
  // The record is a cataloged one here, so the empty second identity field is what gets refused,
  // with a different error kind.
  EXPECT_VULDO_ERROR(
      Compiler::BuildSingleMapRuntimeMarkers(story.Install.Path(), story.Catalog, story.Catalog.Records[0],
                                             {std::string(MapId), "", "S"}, story.Session.get(), false),
      ErrorKind::Argument, "Single fixed-map transition identity is incomplete.");

  // Y grows southwards, so a step of -1 in Y is north.
  const struct {
    std::int32_t Dx, Dy;
    const char* Direction;
  } steps[] = {{0, -1, "N"}, {1, 0, "E"}, {0, 1, "S"}, {-1, 0, "W"}};
  for (const auto& step : steps) EXPECT_EQ(Compiler::CardinalDirection(step.Dx, step.Dy), step.Direction);
  for (const auto& [dx, dy] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{2, 0}}) {
    EXPECT_VULDO_ERROR(Compiler::CardinalDirection(dx, dy), ErrorKind::InvalidData,
                       "Transition approach is not one cardinal cell.");
  }
}

TEST(FixedMapLevelTransitions, TellsAMapOfTheWrongDepthInTheWordsOfItsReader) {
  StoryInstall story;
  VuldoWorldMapSourceCatalogV01 catalog = story.Catalog;
  // The file still holds three levels while the catalog now lists two. The record passed below
  // comes from this same changed catalog, so it still matches its owner and the reading gets as
  // far as comparing depths.
  catalog.Records[0].Levels.pop_back();
  const auto read = [&](Compiler::MarkerReadingMessages messages) {
    return Compiler::ReadSourceMarkers(story.Install.Path(), catalog, catalog.Records[0],
                                       {std::string(MapId), "VULDO-LOCATION-P00-S32", "STORY.MIF"},
                                       story.Session.get(), messages);
  };
  EXPECT_VULDO_ERROR(read(Compiler::MarkerReadingMessages::SingleMap), ErrorKind::InvalidData,
                     "Single fixed-map MIF parse/level denominator failed: 12345678.MIF");
  EXPECT_VULDO_ERROR(read(Compiler::MarkerReadingMessages::StoryAudit), ErrorKind::InvalidData,
                     "Fixed-story MIF parse/level denominator failed: 12345678.MIF.");
}

TEST(FixedMapLevelTransitions, SendsAStairWithoutPartnerToItsOwnCellOrElseToTheFirstStartPoint) {
  VuldoFixedMapLevelTransitionSourceMarkerV01 marker;
  marker.MarkerId = "M:L000:source-marker:leveldown:06:06";
  marker.X = 6;
  marker.Y = 6;
  VuldoFixedMapLevelTransitionSourceMarkerV01 partner = marker;
  partner.X = 7;
  // Level 1 is only 4 cells wide, so the marker's own cell (6, 6) exists on level 0 but not there.
  const std::vector<VuldoLevelStructureMetadata> levels = {{.LevelIndex = 0, .Width = 8, .Height = 8},
                                                           {.LevelIndex = 1, .Width = 4, .Height = 8}};
  // Start point 0 at classic (3.5, 2.5) cells.
  std::vector<MifStartPointMetadata> starts = {{0, 3 * 128 + 64, 2 * 128 + 64}, {1, 0, 0}};
  using Cell = Compiler::MarkerCell;
  // A partner settles the destination first: its cell (7, 6) is used as it stands, without regard
  // to the width of level 1.
  EXPECT_EQ(Compiler::ResolveOriginalDestinationCell(marker, &partner, levels, starts, 1, true),
            (Cell{7, 6}));
  EXPECT_EQ(Compiler::ResolveOriginalDestinationCell(marker, nullptr, levels, starts, 0, true), (Cell{6, 6}));
  // With no partner and no room for X 6, start point 0 decides: 448 / 128 gives 3 and 320 / 128
  // gives 2, with the fractions dropped.
  EXPECT_EQ(Compiler::ResolveOriginalDestinationCell(marker, nullptr, levels, starts, 1, true), (Cell{3, 2}));
  // Now the start point falls in cell 640 / 128 = 5, outside the 4 columns too. Nothing is left to
  // fall back on, and the error ends with the id of the marker.
  starts[0].X = 5 * 128;
  EXPECT_VULDO_ERROR(Compiler::ResolveOriginalDestinationCell(marker, nullptr, levels, starts, 1, true),
                     ErrorKind::InvalidData, ::testing::EndsWith(marker.MarkerId));
}

}  // namespace
}  // namespace vuldo
