/*
 * Checks the path finder on small levels drawn as text. Level turns the rows into cells,
 * FindWalkPath looks for a way between two of them, and Steps writes the result as one string to
 * compare. The strings fix the exact cells, so a change in the choice between equally short ways
 * fails here too. For creatures that move, FreshMarks first picks the marks that still count, and
 * its cells are passed on as blocked.
 */
#include "gameplay/actors/walk_path.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vuldo {
namespace {

// A level drawn row by row, Y downwards: '#' solid, '.' open ground, 'D' a door, ' ' no cell, '~' water,
// 'f' open ground where a flat stands.
VuldoNormalizedMapPackage Level(const std::vector<std::string>& rows) {
  VuldoNormalizedMapPackage package;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      // Leaves a gap in the grid, which is not the same as a solid cell.
      if (c == ' ') continue;
      VuldoNormalizedCell cell;
      cell.CellId = "cell:" + std::to_string(x) + ":" + std::to_string(y);
      cell.LevelId = "L0";
      cell.X = static_cast<std::int32_t>(x);
      cell.Y = static_cast<std::int32_t>(y);
      cell.Solid = c == '#';
      // Water is walkable by both flags, so only its FloorKind can keep a walker out, and a flat
      // differs from open ground only in its MapKind. A door is walkable only when open.
      cell.WalkableWithoutDoors = c == '.' || c == '~' || c == 'f';
      cell.WalkableWhenDoorOpen = c != '#';
      cell.FloorKind = c == '~' ? "WetChasm" : "Floor";
      cell.MapKind = c == 'f' ? "EntityOrFlat" : c == 'D' ? "Door" : c == '#' ? "Wall" : "Empty";
      package.TileGrid.push_back(cell);
    }
  }
  return package;
}

// The path drawn as "x,y" steps, a door marked with a trailing '+'.
std::string Steps(const std::optional<std::vector<WalkCell>>& path) {
  if (!path) return "none";
  std::string text;
  for (const WalkCell& cell : *path) {
    if (!text.empty()) text += ' ';
    text += std::to_string(cell.X) + "," + std::to_string(cell.Y) + (cell.Door ? "+" : "");
  }
  return text;
}

TEST(WalkPath, FindsTheShortestWayThroughDoorsAndAroundWalls) {
  const VuldoNormalizedMapPackage package = Level({
      "#######",
      "#..#..#",
      "#..D..#",
      "#..#..#",
      "#######",
  });
  // Four columns and two rows make six steps, the fewest possible. Going by 2,1 is as short, so
  // the string also fixes which of the two is taken.
  EXPECT_EQ(Steps(FindWalkPath(package, "L0", {1, 1}, {5, 3})), "1,1 1,2 2,2 3,2+ 4,2 4,3 5,3");
  // A start that is also the goal gives a path of one cell, not an empty one.
  EXPECT_EQ(Steps(FindWalkPath(package, "L0", {2, 2}, {2, 2})), "2,2");
  // Something stands in 1,2: the way goes round it by 2,1; with the door avoided too, there is none.
  const std::vector<WalkCell> blocked{{1, 2}};
  EXPECT_EQ(Steps(FindWalkPath(package, "L0", {1, 1}, {4, 2}, blocked)), "1,1 2,1 2,2 3,2+ 4,2");
  const std::vector<WalkCell> walled{{1, 2}, {3, 2}};
  EXPECT_EQ(Steps(FindWalkPath(package, "L0", {1, 1}, {4, 2}, walled)), "none");
}

TEST(WalkPath, RefusesWhatCannotBeWalkedOrReached) {
  const VuldoNormalizedMapPackage package = Level({
      "#####  ",
      "#.~.# .",
      "#####  ",
  });
  struct Case {
    WalkCell To;
    const char* Why;
  };
  // The island at 6,1 is open ground, but a wall at 4,1 and a gap at 5,1 cut it off.
  for (const Case& c : {Case{{3, 1}, "beyond water"}, Case{{2, 1}, "water"}, Case{{0, 1}, "a wall"},
                        Case{{6, 1}, "an island"}, Case{{9, 9}, "outside the level"}})
    EXPECT_EQ(Steps(FindWalkPath(package, "L0", {1, 1}, c.To)), "none") << c.Why;
  EXPECT_EQ(Steps(FindWalkPath(package, "L1", {1, 1}, {3, 1})), "none") << "another level";
}

TEST(WalkPath, GoesRoundFlatsWhereItCanAndThroughThemWhereItMust) {
  const VuldoNormalizedMapPackage package = Level({
      "#####",
      "#.f.#",
      "#...#",
      "##f##",
      "#...#",
      "#####",
  });
  // Straight through the flat would take two steps; the way round takes four and is still
  // preferred. In the next case the flat at 2,3 fills the only opening in its row, so it is walked
  // through.
  EXPECT_EQ(Steps(FindWalkPath(package, "L0", {1, 1}, {3, 1})), "1,1 1,2 2,2 3,2 3,1");
  EXPECT_EQ(Steps(FindWalkPath(package, "L0", {1, 1}, {1, 4})), "1,1 1,2 2,2 2,3 2,4 1,4");
  EXPECT_EQ(Steps(FindWalkPath(package, "L0", {1, 1}, {2, 1})), "1,1 2,1") << "a flat's cell as the goal";
}

TEST(WalkPath, ForgetsTheMarksOfCreaturesThatHaveHadTimeToMoveOn) {
  // A hall whose halves meet through three cells, each found taken at another frame.
  const VuldoNormalizedMapPackage package = Level({
      "#######",
      "#..#..#",
      "#.....#",
      "#.....#",
      "#.....#",
      "#..#..#",
      "#######",
  });
  const std::vector<WalkMark> marks{{{3, 2}, 0}, {{3, 4}, 100}, {{3, 3}, 200}};
  struct Case {
    int Now;
    const char* Way;
  };
  // A mark counts while it is less than 240 frames old: that of frame 0 still blocks at 239 and is
  // gone at 240, which opens 3,2. At 340 the mark on 3,4 lapses and at 440 the one on 3,3. At
  // frame 0 the marks dated 100 and 200 block as well.
  for (const Case& c : {Case{0, "none"}, Case{239, "none"}, Case{240, "1,3 2,3 2,2 3,2 4,2 4,3 5,3"},
                        Case{340, "1,3 1,4 2,4 3,4 4,4 5,4 5,3"}, Case{440, "1,3 2,3 3,3 4,3 5,3"}}) {
    const std::vector<WalkCell> fresh = FreshMarks(marks, c.Now, 240);
    EXPECT_EQ(Steps(FindWalkPath(package, "L0", {1, 3}, {5, 3}, fresh)), c.Way) << "at frame " << c.Now;
  }
}

TEST(WalkPath, LeavesAStartCellThatIsNotOpenGround) {
  const VuldoNormalizedMapPackage package = Level({"#.."});
  // The start is solid, yet it is listed as the first step and the way goes on from it.
  EXPECT_EQ(Steps(FindWalkPath(package, "L0", {0, 0}, {2, 0})), "0,0 1,0 2,0");
}

}  // namespace
}  // namespace vuldo
