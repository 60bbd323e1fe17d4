#include "sample/maps/way_out.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

#include "population/dialogue/conversation.h"

namespace vuldo {
namespace {

// A room whose way out lies straight behind its back wall, at X: the crow's line from the room says south,
// while the way leaves by the room's door north, runs east along the top, down the passage and west along
// the foot to X. Column 0 is the east edge, as in the levels' art.
constexpr int Width = 9;
constexpr std::array<std::string_view, 9> Art = {
    "#########",  //
    "#.......#",  //
    "#.##.####",  //
    "#.#...###",  //
    "#.#...###",  //
    "#.#...###",  //
    "#.#######",  //
    "#....X###",  //
    "#########",
};
constexpr int ExitX = 5;
constexpr int ExitY = 7;

WayOut RoomWithTheWayOutBehindIt() {
  return WayOut(
      Width, static_cast<int>(Art.size()), [](int x, int y) { return Art[y][x] == '.'; }, ExitX, ExitY);
}

TEST(SampleWayOut, NamesTheWalkedWayWhereTheStraightLineCrossesAWall) {
  const WayOut way = RoomWithTheWayOutBehindIt();
  struct Case {
    const char* Where;
    int X;
    int Y;
    std::string_view Named;
  };
  const Case cases[] = {
      {"the room's back wall, the way out just behind it", 5, 5, "north"},
      {"the back wall's middle", 4, 5, "north"},
      {"the corner east of the door's foot", 3, 3, "west"},
      {"the corner west of the door's foot", 5, 3, "east"},
      {"a step aslant to the door's foot, past no corner", 5, 4, "northeast"},
      {"the other side's step aslant", 3, 4, "northwest"},
      {"the door", 4, 2, "north"},
      {"out of the door, where the way turns east", 4, 1, "east"},
      {"the dead end west of the door, the way back past it", 7, 1, "east"},
      {"the top's east end, where the passage turns south", 1, 1, "south"},
      {"the passage south", 1, 4, "south"},
      {"the foot, west to the way out", 2, 7, "west"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Where);
    ASSERT_TRUE(way.Leads(c.X, c.Y));
    const std::int32_t heading = way.Heading(c.X, c.Y);
    EXPECT_EQ(
        VuldoCitizenConversationAuthorityV01::WhereIsDirectionNames.at(static_cast<std::size_t>(heading)),
        c.Named);
  }
}

// A room whose way out is a gap in its west wall at the top, X, reached from a passage below by a step
// aslant and the room's west column north; straight on past that step, across the room, stands a door D in
// its east wall that the way does not pass. Column 0 is the east edge.
constexpr std::array<std::string_view, 7> RoomWithADoorOffTheWay = {
    "######",  //
    "D...X#",  //
    "#...##",  //
    "#...##",  //
    "##....",  //
    "##....",  //
    "######",
};

WayOut WayPast(char door) {
  const auto open = [door](int x, int y) {
    const char c = RoomWithADoorOffTheWay[y][x];
    return c == '.' || c == door;
  };
  return WayOut(6, static_cast<int>(RoomWithADoorOffTheWay.size()), open, 4, 1,
                [door](int x, int y) { return RoomWithADoorOffTheWay[y][x] == door; });
}

// The step aslant from the passage heads straight at the door: the draught names the way east along the
// passage instead, which sets off a way as short, faces no door and has more floor ahead than north.
// Without a door there, the step aslant is named.
TEST(SampleWayOut, NamesNoHeadingTowardADoorThatTheWayDoesNotPass) {
  struct Case {
    const char* Where;
    char Door;
    int X;
    int Y;
    std::string_view Named;
  };
  const Case cases[] = {
      {"the passage, the door off the way straight on past the step aslant", 'D', 4, 5, "east"},
      {"the same, where the east wall holds no door", '?', 4, 5, "northeast"},
  };
  namespace where = VuldoCitizenConversationAuthorityV01;
  ASSERT_EQ(where::WhereIsDirection(4 * 128 + 64, 5 * 128 + 64, 0, 1), "northeast");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Where);
    const WayOut way = WayPast(c.Door);
    ASSERT_TRUE(way.Leads(c.X, c.Y));
    const std::int32_t heading = way.Heading(c.X, c.Y);
    EXPECT_EQ(where::WhereIsDirectionNames.at(static_cast<std::size_t>(heading)), c.Named);
    const WayOut::Step step = WayOut::StepOf(heading);
    EXPECT_EQ(RoomWithADoorOffTheWay[c.Y + step.Y][c.X + step.X], '.');
  }
}

// The headings that a room's draught may name from a cell are every one whose step leads nearer, a step
// aslant by both of its halves, but for one that faces a door off the way.
TEST(SampleWayOut, MayNameEveryHeadingThatLeadsNearerButTowardADoorOffTheWay) {
  struct Case {
    const char* Where;
    WayOut Way;
    int X;
    int Y;
    std::vector<std::string_view> Named;
  };
  const Case cases[] = {
      {"the corner east of the door's foot, north walled", RoomWithTheWayOutBehindIt(), 3, 3, {"west"}},
      {"a step aslant to the door's foot", RoomWithTheWayOutBehindIt(), 3, 4, {"north", "west", "northwest"}},
      {"the back wall's middle, a step aslant nearer by one half only",
       RoomWithTheWayOutBehindIt(),
       4,
       5,
       {"north"}},
      {"the passage, the step aslant facing the door off the way", WayPast('D'), 4, 5, {"north", "east"}},
      {"the same, where the east wall holds no door", WayPast('?'), 4, 5, {"north", "northeast", "east"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Where);
    std::vector<std::string_view> named;
    for (const std::int32_t heading : c.Way.Headings(c.X, c.Y))
      named.push_back(
          VuldoCitizenConversationAuthorityV01::WhereIsDirectionNames.at(static_cast<std::size_t>(heading)));
    EXPECT_EQ(named, c.Named);
  }
}

// A heading's step is the one that the townsfolk, the compass and the automap name so: +x west, +y south.
TEST(SampleWayOut, StepsAsTheCompassNamesTheHeadings) {
  struct Case {
    std::string_view Named;
    int X;
    int Y;
  };
  const Case cases[] = {{"north", 0, -1}, {"northeast", -1, -1}, {"east", -1, 0}, {"southeast", -1, 1},
                        {"south", 0, 1},  {"southwest", 1, 1},   {"west", 1, 0},  {"northwest", 1, -1}};
  for (std::int32_t heading = 0; heading < 8; ++heading) {
    const Case& c = cases[heading];
    SCOPED_TRACE(c.Named);
    EXPECT_EQ(
        VuldoCitizenConversationAuthorityV01::WhereIsDirectionNames.at(static_cast<std::size_t>(heading)),
        c.Named);
    const WayOut::Step step = WayOut::StepOf(heading);
    EXPECT_EQ(step.X, c.X);
    EXPECT_EQ(step.Y, c.Y);
  }
}

TEST(SampleWayOut, LeadsFromNoWallAndNoSealedFloor) {
  const WayOut way = RoomWithTheWayOutBehindIt();
  EXPECT_TRUE(way.Leads(ExitX, ExitY));
  EXPECT_FALSE(way.Leads(2, 4));
  EXPECT_FALSE(way.Leads(-1, 4));
  EXPECT_FALSE(way.Leads(Width, 4));
  const WayOut sealed(
      Width, static_cast<int>(Art.size()), [](int x, int y) { return Art[y][x] == '.' && y != 6; }, ExitX,
      ExitY);
  EXPECT_FALSE(sealed.Leads(4, 4));
  EXPECT_TRUE(sealed.Leads(2, 7));
}

}  // namespace
}  // namespace vuldo
