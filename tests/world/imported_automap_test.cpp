// The automap of a starting dungeon imported from a small classic folder: it grows as the player walks, and
// the projection shows the door once it is open.
#include <gtest/gtest.h>

#include "maps/model/package_index.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "support/maps/starting_dungeon_install.h"
#include "world/automap/automap_compiler.h"
#include "world/automap/automap_projection.h"
#include "world/automap/automap_reveal.h"

namespace vuldo {
namespace {

namespace Automap = VuldoGenericAutomapTopologyV02;
using testing::FixtureCell;
using testing::StartingDungeonInstall;

// A cell is 128 units wide and the added 64 puts the player at its centre: cell 3 gives 3 x 128 +
// 64 = 448.
std::int32_t Units(std::int32_t cell) { return cell * 128 + 64; }

TEST(ImportedAutomap, AStartingDungeonsAutomapGrowsAlongTheWalkAndShowsTheOpenedDoor) {
  const StartingDungeonInstall install;
  const auto product = VuldoRuntimeMapProviderV01::Build(
      *install.Session(), VuldoStartingDungeonDigestsV01::FromProfile(install.Profile()));
  const VuldoNormalizedMapPackage& package = *product.Package;
  const auto automap = Automap::Compile(package);
  ASSERT_EQ(automap.Levels.size(), 1u);
  const auto& level = automap.Levels[0];
  const std::string& level_id = level.LevelId;
  const auto& index = package.Index();
  // The result of CellAt is dereferenced at once, so pass only cells that exist on this level.
  const auto cell_id = [&](FixtureCell cell) { return index.CellAt(level_id, cell.X, cell.Y)->CellId; };

  VuldoPersistentMapStateV01 state;
  state.MapId = package.Identity.MapId;
  // Captures the state by reference, so a later call projects whatever has been revealed or opened
  // by then.
  const auto project = [&](FixtureCell at) {
    return Automap::Project(package, automap, level_id, state, Units(at.X), Units(at.Y), 0, nullptr, 0, 0, 1,
                            std::nullopt);
  };

  // Standing at the start reveals the kernel round it and nothing far away.
  const auto start = StartingDungeonInstall::PlayerStart;
  ASSERT_TRUE(
      Automap::TryRevealCurrentCell(package, level_id, state, Units(start.X), Units(start.Y)).Accepted());
  const std::size_t at_start = state.AutomapRevealGradeByCellId.size();
  EXPECT_EQ(at_start, 61u);
  EXPECT_EQ(state.AutomapRevealGradeByCellId.at(cell_id(start)), 21);
  EXPECT_FALSE(state.AutomapRevealGradeByCellId.contains(cell_id(StartingDungeonInstall::Door)));
  // The projection must count the same cells that the reveal stored in the state.
  EXPECT_EQ(project(start).RevealedCellCount, 61);

  // Walking east to the door grows the map cell by cell; the far corner stays hidden.
  std::size_t revealed = at_start;
  // Stops one column short of the door. A step has to add at least one cell, so the count is
  // compared with the previous step and not just with the start.
  for (std::int32_t x = start.X + 1; x <= StartingDungeonInstall::Door.X - 1; ++x) {
    ASSERT_TRUE(Automap::TryRevealCurrentCell(package, level_id, state, Units(x), Units(start.Y)).Accepted());
    EXPECT_GT(state.AutomapRevealGradeByCellId.size(), revealed) << x;
    revealed = state.AutomapRevealGradeByCellId.size();
  }
  // This leg ends diagonally next to the door, which brings it into reach of the reveal.
  // Acceptance is not checked here; the two expectations after the loop judge the outcome.
  for (std::int32_t y = start.Y + 1; y <= StartingDungeonInstall::Door.Y - 1; ++y)
    Automap::TryRevealCurrentCell(package, level_id, state, Units(StartingDungeonInstall::Door.X - 1),
                                  Units(y));
  EXPECT_TRUE(state.AutomapRevealGradeByCellId.contains(cell_id(StartingDungeonInstall::Door)));
  EXPECT_FALSE(state.AutomapRevealGradeByCellId.contains(cell_id(StartingDungeonInstall::Gate)));

  // Looks at the door from the diagonal neighbour where the walk ended. If the door is not among
  // the visible cells, the Walkable result matches neither door look, so the comparisons below
  // fail as well.
  const auto door_look = [&] {
    const auto view = project({StartingDungeonInstall::Door.X - 1, StartingDungeonInstall::Door.Y - 1});
    for (const auto& cell : view.VisibleCells)
      if (cell.X == StartingDungeonInstall::Door.X && cell.Y == StartingDungeonInstall::Door.Y)
        return cell.Visual;
    ADD_FAILURE() << "the door is not on the automap";
    return VuldoAutomapCellVisualV02::Walkable;
  };
  // Without a door the loop below would change nothing, and the last expectation would fail for an
  // unclear reason.
  ASSERT_FALSE(level.Doors.empty());
  EXPECT_EQ(door_look(), VuldoAutomapCellVisualV02::DoorClosed);
  // Opening is recorded in the persistent state and not in the package or compiled automap, so the
  // same automap must now project a different look. Opening all doors saves finding the id of this
  // one.
  for (const auto& door : level.Doors) state.DoorOpenById.insert_or_assign(door.DoorId, true);
  EXPECT_EQ(door_look(), VuldoAutomapCellVisualV02::DoorOpen);
}

}  // namespace
}  // namespace vuldo
