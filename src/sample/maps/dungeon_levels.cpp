/*
 * Carves a level as a chain of rectangles, each joined by a corridor to the one before it.
 * Borders, stair sides and vault rock are filled in afterwards, which may cut the chain, so the
 * attempt is then checked from the root and dropped if a needed cell is lost. A new attempt goes
 * on with the same random source and so draws other rooms. Callers use the breadth-first list of
 * cells to place things on the finished level.
 */
#include "sample/maps/dungeon_levels.h"

#include <deque>
#include <optional>

#include "sample/sample_data.h"

namespace vuldo {
namespace {

struct Space {
  SampleRect Rect;
  // A stair's landing, left by its bottom row; a vault's porch, left by its top row, so that no corridor
  // runs past the door; or a room, left by its middle.
  enum class Kind : std::uint8_t { Room, Landing, Porch } Kind = Kind::Room;

  // For a rectangle from 10,5 to 12,7 the anchor is 11,7 as a landing, 11,5 as a porch and 11,6 as
  // a room.
  SampleCell Anchor() const {
    const int y = Kind == Kind::Landing ? Rect.Y1 : Kind == Kind::Porch ? Rect.Y0 : (Rect.Y0 + Rect.Y1) / 2;
    return {(Rect.X0 + Rect.X1) / 2, y};
  }
};

SampleRect LandingOf(SampleCell stair) { return {stair.X - 1, stair.Y + 1, stair.X + 1, stair.Y + 3}; }

std::optional<SampleMapLevel> TryCarve(SampleRandom& random, const SampleDungeonLevelPlan& plan) {
  const int side = plan.Side;
  std::vector<SampleCell> stairs = plan.Ups;
  stairs.insert(stairs.end(), plan.Downs.begin(), plan.Downs.end());
  std::vector<Space> landings;
  bool root_is_front = false;
  for (const SampleCell& stair : stairs) {
    if (SampleStairFront(stair) == plan.Root) {
      root_is_front = true;
      // The landing that holds the root goes ahead of the other landings, since the first one is
      // placed before any room is drawn.
      landings.insert(landings.begin(), {LandingOf(stair), Space::Kind::Landing});
    } else {
      landings.push_back({LandingOf(stair), Space::Kind::Landing});
    }
  }
  std::vector<Space> spaces;
  // A root that is no stair's front gets a small room of its own, with the root in the middle of
  // its bottom row: root 23,47 gives 22,45 to 24,47.
  if (!root_is_front) spaces.push_back({{plan.Root.X - 1, plan.Root.Y - 2, plan.Root.X + 1, plan.Root.Y}});
  for (const SampleCell& arrival : plan.Arrivals)
    spaces.push_back({{arrival.X - 1, arrival.Y - 1, arrival.X + 1, arrival.Y + 1}});
  // The porch in front of a vault's door joins the rooms; the vault itself joins nothing.
  if (const auto& door = plan.VaultDoor)
    spaces.push_back({{door->X - 1, door->Y - 3, door->X + 1, door->Y - 1}, Space::Kind::Porch});
  // At least two more rooms than landings, so the loop below, which adds one landing after each
  // room, uses them all up. Three landings give five to seven rooms.
  const int count = std::max(4, static_cast<int>(landings.size()) + 2) + static_cast<int>(random.Below(3));
  std::size_t next_landing = 0;
  if (root_is_front) spaces.push_back(landings[next_landing++]);
  for (int i = 0; i < count; ++i) {
    const int w = static_cast<int>(random.Between(4, 8)), h = static_cast<int>(random.Between(4, 8));
    // The last column or row of a room is at most side - 5, so the border filled later never cuts
    // into one.
    const int x = static_cast<int>(random.Between(2, side - 4 - w)),
              y = static_cast<int>(random.Between(2, side - 4 - h));
    spaces.push_back({{x, y, x + w - 1, y + h - 1}});
    if (next_landing < landings.size()) spaces.push_back(landings[next_landing++]);
  }

  SampleCarver carver(side, side);
  for (const Space& space : spaces) carver.Carve(space.Rect);
  for (std::size_t i = 1; i < spaces.size(); ++i) {
    // A corridor to a landing or porch is drawn from that end, so that it leaves along the
    // anchor's row as the kinds above require. If both ends are such spaces, the later one is the
    // start.
    const bool turn = spaces[i].Kind != Space::Kind::Room;
    const Space& from = turn ? spaces[i] : spaces[i - 1];
    const Space& to = turn ? spaces[i - 1] : spaces[i];
    carver.Corridor(from.Anchor().X, from.Anchor().Y, to.Anchor().X, to.Anchor().Y);
  }
  for (int i = 0; i < side; ++i) {
    carver.Fill(i, 0);
    carver.Fill(i, side - 1);
    carver.Fill(0, i);
    carver.Fill(side - 1, i);
  }
  // Done after the corridors, because a room or corridor may have opened these cells. Only the
  // south side is left to enter by.
  for (const SampleCell& stair : stairs) {
    for (const SampleCell& c : {stair, SampleCell{stair.X - 1, stair.Y}, SampleCell{stair.X + 1, stair.Y},
                                SampleCell{stair.X, stair.Y - 1}})
      carver.Fill(c.X, c.Y);
  }
  if (const auto& door = plan.VaultDoor) {
    // Solid rock round the vault, whatever crossed it, then the vault and its door.
    for (int y = door->Y; y <= door->Y + 4; ++y)
      for (int x = door->X - 2; x <= door->X + 2; ++x) carver.Fill(x, y);
    carver.Carve(SampleVaultOf(*door));
    carver.Carve({door->X, door->Y, door->X, door->Y});
    // Shut, the door must keep the vault apart.
    SampleCarver shut = carver;
    shut.Fill(door->X, door->Y);
    shut.KeepJoinedTo(plan.Root.X, plan.Root.Y);
    // With the door shut, the cell behind it must be cut off and the porch still joined. This is
    // tried on a copy, since the real carver needs the door open for the vault to outlast the next
    // KeepJoinedTo.
    if (shut.Open(door->X, door->Y + 1) || !shut.Open(door->X, door->Y - 1)) return std::nullopt;
  }
  // From here on an open cell is one joined to the root, so the tests below need only ask whether
  // a cell is open.
  carver.KeepJoinedTo(plan.Root.X, plan.Root.Y);
  for (const SampleCell& stair : stairs) {
    if (!carver.Open(SampleStairFront(stair).X, SampleStairFront(stair).Y)) return std::nullopt;
  }
  for (const SampleCell& arrival : plan.Arrivals) {
    if (!carver.Open(arrival.X, arrival.Y)) return std::nullopt;
  }
  int open = 0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) open += carver.Open(x, y);
  // Refuses a cramped level: with a side of 50, 312 open cells pass and 311 do not.
  if (open < side * side / 8) return std::nullopt;

  SampleMapLevel level(side, side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      level.FloorAt(x, y) = SampleWords::Floor(plan.FloorEntry);
      level.Map1At(x, y) = carver.Open(x, y) ? SampleWords::Open : plan.Wall;
    }
  }
  for (const SampleCell& up : plan.Ups) level.Map1At(up.X, up.Y) = plan.UpWord;
  for (const SampleCell& down : plan.Downs) level.Map1At(down.X, down.Y) = plan.DownWord;
  if (const auto& door = plan.VaultDoor) level.Map1At(door->X, door->Y) = plan.DoorWord;
  return level;
}

}  // namespace

SampleMapLevel CarveSampleDungeonLevel(SampleRandom& random, const SampleDungeonLevelPlan& plan) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (std::optional<SampleMapLevel> level = TryCarve(random, plan)) return *level;
  }
  FailSampleData("dungeon levels", "no draw of rooms joins every stair to the root");
}

// The start cell is taken without looking at its word and comes first. Cells are marked when
// queued, not when visited, so none is listed twice. Flats block the way like walls.
std::vector<SampleCell> SampleCellsByDistance(const SampleMapLevel& level, SampleCell from) {
  std::vector<SampleCell> order;
  std::vector<bool> seen(level.Map1.size(), false);
  std::deque<SampleCell> queue = {from};
  seen[static_cast<std::size_t>(from.Y * level.Width + from.X)] = true;
  while (!queue.empty()) {
    const SampleCell c = queue.front();
    queue.pop_front();
    order.push_back(c);
    for (const SampleCell& d : {SampleCell{1, 0}, SampleCell{-1, 0}, SampleCell{0, 1}, SampleCell{0, -1}}) {
      const SampleCell n{c.X + d.X, c.Y + d.Y};
      if (n.X < 0 || n.Y < 0 || n.X >= level.Width || n.Y >= level.Height) continue;
      const auto at = static_cast<std::size_t>(n.Y * level.Width + n.X);
      if (seen[at] || level.Map1[at] != 0) continue;
      seen[at] = true;
      queue.push_back(n);
    }
  }
  return order;
}

}  // namespace vuldo
