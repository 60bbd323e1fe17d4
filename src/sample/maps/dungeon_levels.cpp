#include "sample/maps/dungeon_levels.h"

#include <deque>
#include <optional>

#include "sample/maps/map_carver.h"
#include "sample/sample_data.h"

namespace vuldo {
namespace {

struct Space {
  SampleRect Rect;
  bool Landing = false;

  // Where corridors meet it: a landing's bottom row, another room's middle.
  SampleCell Anchor() const { return {(Rect.X0 + Rect.X1) / 2, Landing ? Rect.Y1 : (Rect.Y0 + Rect.Y1) / 2}; }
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
      landings.insert(landings.begin(), {LandingOf(stair), true});
    } else {
      landings.push_back({LandingOf(stair), true});
    }
  }
  std::vector<Space> spaces;
  if (!root_is_front)
    spaces.push_back({{plan.Root.X - 1, plan.Root.Y - 2, plan.Root.X + 1, plan.Root.Y}, false});
  const int count = std::max(4, static_cast<int>(landings.size()) + 2) + static_cast<int>(random.Below(3));
  std::size_t next_landing = 0;
  if (root_is_front) spaces.push_back(landings[next_landing++]);
  for (int i = 0; i < count; ++i) {
    const int w = static_cast<int>(random.Between(4, 8)), h = static_cast<int>(random.Between(4, 8));
    const int x = static_cast<int>(random.Between(2, side - 4 - w)),
              y = static_cast<int>(random.Between(2, side - 4 - h));
    spaces.push_back({{x, y, x + w - 1, y + h - 1}, false});
    if (next_landing < landings.size()) spaces.push_back(landings[next_landing++]);
  }

  SampleCarver carver(side, side);
  for (const Space& space : spaces) carver.Carve(space.Rect);
  for (std::size_t i = 1; i < spaces.size(); ++i) {
    const Space& from = spaces[i].Landing ? spaces[i] : spaces[i - 1];
    const Space& to = spaces[i].Landing ? spaces[i - 1] : spaces[i];
    carver.Corridor(from.Anchor().X, from.Anchor().Y, to.Anchor().X, to.Anchor().Y);
  }
  for (int i = 0; i < side; ++i) {
    carver.Fill(i, 0);
    carver.Fill(i, side - 1);
    carver.Fill(0, i);
    carver.Fill(side - 1, i);
  }
  for (const SampleCell& stair : stairs) {
    for (const SampleCell& c : {stair, SampleCell{stair.X - 1, stair.Y}, SampleCell{stair.X + 1, stair.Y},
                                SampleCell{stair.X, stair.Y - 1}})
      carver.Fill(c.X, c.Y);
  }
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
  return level;
}

}  // namespace

SampleMapLevel CarveSampleDungeonLevel(SampleRandom& random, const SampleDungeonLevelPlan& plan) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (std::optional<SampleMapLevel> level = TryCarve(random, plan)) return *level;
  }
  FailSampleData("dungeon levels", "no draw of rooms joins every stair to the root");
}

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
