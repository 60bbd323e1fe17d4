// The maps beyond the settlements, served through the activated copy's map provider: the 16 story and 126
// procedural dungeons, the quest palace and a wilderness window. In every dungeon each stair and exit can be
// reached from the arrival, walking the package's topology with its doors open and taking its stairs.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include "base/files/files.h"
#include "content/context.h"
#include "maps/dungeons/quest_palace.h"
#include "maps/model/ids.h"
#include "maps/model/map_ids.h"
#include "maps/providers/runtime_map_product.h"
#include "release/activation.h"
#include "source/archive/source_session.h"
#include "support/error_matchers.h"
#include "support/release/sample_copy.h"
#include "support/release/sample_release.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

// The transitions whose approach (or, without one, whose cell or a neighbour) cannot be reached.
std::vector<std::string> UnreachedTransitions(const VuldoNormalizedMapPackage& package) {
  // Each edge is entered in both directions, so the walk can cross it either way. A cell without
  // edges gets no entry, which reach_around uses to tell whether a neighbour can be stood on.
  std::map<std::string, std::vector<std::string>> neighbours;
  for (const auto& edge : package.TopologyGraph.Edges) {
    neighbours[std::string(edge.FromCellId)].emplace_back(edge.ToCellId);
    neighbours[std::string(edge.ToCellId)].emplace_back(edge.FromCellId);
  }
  std::set<std::string> reached;
  std::deque<std::string> queue;
  // A cell enters the queue only when it is new to the set, so each cell is expanded once and the
  // walk ends even where the topology has loops.
  const auto reach = [&](const std::string& cell) {
    if (reached.insert(cell).second) queue.push_back(cell);
  };
  // A cell and its four neighbours: where a player put on a stair's wall steps off.
  const auto reach_around = [&](const std::string& level, std::int32_t x, std::int32_t y) {
    // The landing cell is taken without a check, but a neighbour counts only if it has an edge.
    // Neighbours that lie in solid wall or beyond the map's border have none and drop out.
    reach(VuldoNormalizedMapImporterV02::CellIdInLevel(level, x, y));
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
      if (neighbours.contains(VuldoNormalizedMapImporterV02::CellIdInLevel(level, x + dx, y + dy)))
        reach(VuldoNormalizedMapImporterV02::CellIdInLevel(level, x + dx, y + dy));
  };
  for (const auto& start : package.PlayerStartAnchors)
    reach(VuldoNormalizedMapImporterV02::CellIdInLevel(start.LevelId, start.X, start.Y));
  const auto usable = [&](const VuldoNormalizedTransition& t) {
    // When both approach coordinates are set, that one cell decides and the neighbours are not
    // tried. Only without them is the transition's own cell or one of its four neighbours enough.
    if (t.SourceApproachX && t.SourceApproachY)
      return reached.contains(
          VuldoNormalizedMapImporterV02::CellIdInLevel(t.LevelId, *t.SourceApproachX, *t.SourceApproachY));
    for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
      if (reached.contains(VuldoNormalizedMapImporterV02::CellIdInLevel(t.LevelId, t.X + dx, t.Y + dy)))
        return true;
    return false;
  };
  std::set<std::string> taken;
  // Walks as far as possible, then takes the stairs that have come within reach, and repeats. A
  // stair late in the list can open the way to one that was passed over earlier, so a single pass
  // is not enough. A new round needs a newly taken transition, which bounds the number of rounds.
  for (bool grew = true; grew;) {
    while (!queue.empty()) {
      const std::string cell = queue.front();
      queue.pop_front();
      // The lookup adds an empty entry for a cell without edges. That cell is already in the
      // reached set, so the later contains test in reach_around gains nothing by it.
      for (const auto& next : neighbours[cell]) reach(next);
    }
    grew = false;
    for (const auto& t : package.LevelTransitions()) {
      if (taken.contains(t.TransitionId) || !usable(t)) continue;
      // Marked before the destination is looked at, so an exit that leaves the map also counts as
      // reached. It opens no cells and therefore does not ask for another round.
      taken.insert(t.TransitionId);
      const auto at = t.DestinationId.find(":cell:");
      if (at == std::string::npos) continue;  // leaves the map
      const std::string level = t.DestinationId.substr(0, at);
      // The mark ":cell:" is six characters long, so x starts at 6 and takes two digits, one
      // separator follows, and y starts at 9. The digits 07 and 12 give x 7 and y 12.
      const std::int32_t x = std::stoi(t.DestinationId.substr(at + 6, 2));
      const std::int32_t y = std::stoi(t.DestinationId.substr(at + 9, 2));
      reach_around(level, x, y);
      grew = true;
    }
  }
  std::vector<std::string> unreached;
  for (const auto& t : package.LevelTransitions())
    if (!taken.contains(t.TransitionId)) unreached.push_back(t.TransitionId);
  return unreached;
}

TEST(ReleaseSampleMaps, TheProviderServesEveryDungeonThePalaceAndAWindowWithAllTheirWaysReachable) {
  const testing::ActivatedSample sample;
  const auto provider = sample.Context().SourceRuntime().RuntimeMapProvider();
  std::int32_t story = 0, procedural = 0;
  // Turns an exception into a recorded failure and a null result, so one bad map does not keep the
  // others from being tried. Callers must test the pointer before using it.
  const auto require = [&](const std::string& id) -> VuldoRuntimeMapProductPtr {
    try {
      auto product = provider->Require(id);
      EXPECT_EQ(product->MapId, id);
      for (const auto& unreached : UnreachedTransitions(product->Package))
        ADD_FAILURE() << id << ": " << unreached << " cannot be reached from the arrival";
      return product;
    } catch (const std::exception& error) {
      ADD_FAILURE() << id << ": " << error.what();
      return nullptr;
    }
  };
  // The story dungeons stand in slots 32 and 33 of the eight outer provinces; the capital's province has
  // none.
  for (std::int32_t province = 0; province < 8; ++province)
    for (std::int32_t slot = 32; slot < 34; ++slot)
      if (const auto product = require(fmt::format("VULDO-MAP-LOCATION-P{:02}-S{:02}", province, slot))) {
        ++story;
        // Each has a way back to the world map.
        EXPECT_TRUE(std::any_of(
            product->Package->LevelTransitions().begin(), product->Package->LevelTransitions().end(),
            [](const auto& t) { return t.DestinationId.find(":cell:") == std::string::npos; }))
            << product->MapId;
      }
  for (std::int32_t province = 0; province < 9; ++province)
    for (std::int32_t slot = 34; slot < 48; ++slot)
      if (const auto product = require(fmt::format("VULDO-MAP-LOCATION-P{:02}-S{:02}", province, slot))) {
        // Counted only when the provider returned a product, so a map that threw shows up here as
        // well as in its own failure.
        ++procedural;
        EXPECT_EQ(std::count_if(product->Package->LevelTransitions().begin(),
                                product->Package->LevelTransitions().end(),
                                [](const auto& t) { return t.Kind == "DUNGEON_EXIT"; }),
                  1);
      }
  // Eight provinces with two slots make 16, and nine provinces with fourteen slots make 126.
  EXPECT_EQ(story, 16);
  EXPECT_EQ(procedural, 126);
  // Calls the provider directly, because the helper above would turn the expected exception into a
  // test failure.
  EXPECT_VULDO_ERROR(provider->Require("VULDO-MAP-LOCATION-P08-S32"), ErrorKind::InvalidOperation,
                     ::testing::HasSubstr("binds no story dungeon at P08-S32"));

  const auto palace = require(std::string(VuldoQuestPalaceMapCompilerV01::MapId));
  // An assertion and not an expectation, since the next line reads through the pointer.
  ASSERT_NE(palace, nullptr);
  EXPECT_EQ(palace->Package->Levels.size(), 4u);
  // The window's id is built from a location id and two numbers. It then goes through the same
  // helper as the dungeons, so its transitions are checked for reach too.
  const auto window = require(VuldoWildernessProductRuntimeV01::BuildMapId("VULDO-LOCATION-P08-S00", 31, 30));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->MapFamily, "WILDERNESS_COMPOSITION_BASE");
}

TEST(ReleaseSampleMaps, TheCapitalsTwoPalaceDoorsLeadToTheFinalPalace) {
  const testing::ActivatedSample sample;
  const auto capital = sample.Context().SourceRuntime().RuntimeMapProvider()->Require(
      std::string(VuldoQuestPalaceMapCompilerV01::CastrelCityMapId));
  std::set<std::string> doors;
  for (const auto& t : capital->Package->LevelTransitions()) {
    // Transitions that lead into no building are passed over first, because the call below reads
    // the building's id and family.
    if (!t.BuildingAccess) continue;
    if (VuldoQuestPalaceMapCompilerV01::IsCastrelCityPalaceEntrance(
            capital->MapId, t.TransitionId, t.DestinationId, t.SourceAssetId,
            t.BuildingAccess->BuildingInstanceId, t.BuildingAccess->BuildingFamily))
      doors.insert(t.TransitionId);
  }
  // Comparing whole sets demands both doors and also fails if any other transition passes as a
  // palace entrance.
  EXPECT_EQ(doors,
            (std::set<std::string>{std::string(VuldoQuestPalaceMapCompilerV01::CastrelCityPalaceEntranceA),
                                   std::string(VuldoQuestPalaceMapCompilerV01::CastrelCityPalaceEntranceB)}));
}

TEST(ReleaseSampleMaps, ACopyWithoutStoryBindingsRefusesOnlyItsStoryDungeons) {
  testing::TempDirectory root;
  testing::WriteSampleCopy(root / "copy");
  // The file has to go before ActivateCopy runs. It is the only change made to the sample, so the
  // refusal below follows from its absence.
  RemoveFile(root / "copy" / "VULDO-RELEASE.JSON");
  VuldoReleaseActivationRequest request = testing::SampleRequest(root / "user");
  // The sample's own request is kept except for its source, which now points at the changed copy.
  request.SourceRoot = root / "copy";
  const auto bare = VuldoReleaseActivationV01::ActivateCopy(request);
  const auto provider = bare->Context().SourceRuntime().RuntimeMapProvider();
  EXPECT_VULDO_ERROR(provider->Require("VULDO-MAP-LOCATION-P00-S32"), ErrorKind::InvalidOperation,
                     ::testing::HasSubstr("lacks its story bindings"));
  // A procedural dungeon, the palace and a settlement are still served by the same provider that
  // has just refused a story dungeon, so the missing bindings do not affect them.
  EXPECT_EQ(provider->Require("VULDO-MAP-LOCATION-P00-S34")->MapId, "VULDO-MAP-LOCATION-P00-S34");
  EXPECT_EQ(provider->Require(std::string(VuldoQuestPalaceMapCompilerV01::MapId))->Package->Levels.size(),
            4u);
  EXPECT_EQ(provider->Require("VULDO-MAP-LOCATION-P08-S00")->MapId, "VULDO-MAP-LOCATION-P08-S00");
}

TEST(ReleaseSampleMaps, ThePalaceOfAnotherCopyIsRefusedBeforeItsStairs) {
  const testing::ActivatedSample sample;
  const auto& session = *sample.Context().SourceRuntime().ValidatedSourceSession();
  // The session is that of the activated sample, whose palace the provider serves in the first
  // test. Only the digest passed beside it differs, and the compiler must refuse on that alone.
  EXPECT_VULDO_ERROR(VuldoQuestPalaceMapCompilerV01::CompileCastrelPalace(session, std::string(64, '0')),
                     ErrorKind::InvalidData, "Castrel Palace source identity or level denominator changed.");
}

}  // namespace
}  // namespace vuldo
