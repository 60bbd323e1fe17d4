#include "sample/maps/way_out.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <queue>
#include <utility>

#include "population/dialogue/conversation.h"

namespace vuldo {
namespace {

using Step = WayOut::Step;

constexpr int Unreached = 1 << 30;
constexpr std::array<Step, 8> Steps = {
    {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}}};

// Straight steps cost 5, aslant 7: the walk's length to a few hundredths.
int StepCost(Step step) { return step.X != 0 && step.Y != 0 ? 7 : 5; }

}  // namespace

WayOut::WayOut(int width, int height, std::function<bool(int x, int y)> open, int exit_x, int exit_y,
               std::function<bool(int x, int y)> door)
    : width_(width),
      height_(height),
      open_(std::move(open)),
      door_(std::move(door)),
      exit_x_(exit_x),
      exit_y_(exit_y),
      cost_(static_cast<std::size_t>(width * height), Unreached) {
  std::priority_queue<std::pair<int, int>, std::vector<std::pair<int, int>>, std::greater<>> queue;
  cost_[At(exit_x, exit_y)] = 0;
  queue.push({0, At(exit_x, exit_y)});
  while (!queue.empty()) {
    const auto [cost, at] = queue.top();
    queue.pop();
    if (cost > cost_[at]) continue;
    for (const Step& step : Steps) {
      const int x = at % width_ + step.X, y = at / width_ + step.Y;
      if (!CanStep(at % width_, at / width_, step)) continue;
      const int next = cost + StepCost(step);
      if (next >= cost_[At(x, y)]) continue;
      cost_[At(x, y)] = next;
      queue.push({next, At(x, y)});
    }
  }
  for (int at = 0; at < width_ * height_; ++at)
    if (cost_[at] != Unreached && IsDoor(at % width_, at / width_)) doors_.push_back(at);
}

bool WayOut::Leads(int x, int y) const {
  return x >= 0 && y >= 0 && x < width_ && y < height_ && cost_[At(x, y)] != Unreached;
}

WayOut::Sighting WayOut::Sight(int x, int y) const {
  Sighting sighting{.FarX = x, .FarY = y};
  bool in_sight = true;
  for (int at_x = x, at_y = y; cost_[At(at_x, at_y)] > 0;) {
    const Step* on = nullptr;
    for (const Step& step : Steps)
      if (CanStep(at_x, at_y, step) &&
          cost_[At(at_x + step.X, at_y + step.Y)] + StepCost(step) == cost_[At(at_x, at_y)]) {
        on = &step;
        break;
      }
    at_x += on->X;
    at_y += on->Y;
    if (IsDoor(at_x, at_y)) sighting.DoorsOnTheWay.push_back(At(at_x, at_y));
    in_sight = in_sight && InSight(x, y, at_x, at_y);
    if (!in_sight) continue;
    sighting.FarX = at_x;
    sighting.FarY = at_y;
  }
  return sighting;
}

bool WayOut::LeadsOn(int x, int y, std::int32_t heading) const {
  const Step step = StepOf(heading);
  return CanStep(x, y, step) && cost_[At(x + step.X, y + step.Y)] < cost_[At(x, y)];
}

std::vector<std::int32_t> WayOut::Headings(int x, int y) const {
  const std::vector<int> doors_on_the_way = Sight(x, y).DoorsOnTheWay;
  std::vector<std::int32_t> headings;
  // A step aslant leads on as each of its halves does: one who takes it as two straight steps is led nearer
  // by both.
  const auto halves_lead_on = [&](Step step) {
    return step.X == 0 || step.Y == 0 ||
           (cost_[At(x + step.X, y)] < cost_[At(x, y)] && cost_[At(x, y + step.Y)] < cost_[At(x, y)]);
  };
  for (std::int32_t heading = 0; heading < 8; ++heading)
    if (LeadsOn(x, y, heading) && halves_lead_on(StepOf(heading)) &&
        !FacesDoorOff(x, y, heading, doors_on_the_way))
      headings.push_back(heading);
  return headings;
}

std::int32_t WayOut::Heading(int x, int y) const {
  const auto [far_x, far_y, doors_on_the_way] = Sight(x, y);
  const std::int32_t named =
      VuldoCitizenConversationAuthorityV01::WhereIsDirectionSector(x * 128 + 64, y * 128 + 64, far_x, far_y);
  const auto leads_on = [&](std::int32_t heading) { return LeadsOn(x, y, heading); };
  // A heading that turns from a door off the way still sets off along the way: its step, and the way on
  // from there, is longer than the way by no more than two straight steps are than one aslant.
  const auto keeps_to_the_way = [&](std::int32_t heading) {
    const Step step = StepOf(heading);
    return CanStep(x, y, step) &&
           cost_[At(x + step.X, y + step.Y)] + StepCost(step) <= cost_[At(x, y)] + 2 * 5 - 7;
  };
  constexpr std::array<std::int32_t, 8> Turns = {0, 1, -1, 2, -2, 3, -3, 4};
  if (leads_on(named) && !FacesDoorOff(x, y, named, doors_on_the_way)) return named;
  // Of two turns alike, first the one with more open floor straight ahead: the player faces the room, not
  // its wall.
  const auto floor_ahead = [&](std::int32_t heading) {
    const Step step = StepOf(heading);
    int cells = 0;
    for (int at_x = x, at_y = y; CanStep(at_x, at_y, step); at_x += step.X, at_y += step.Y) ++cells;
    return cells;
  };
  for (std::int32_t turn = 1; turn <= 4; ++turn) {
    std::array<std::int32_t, 2> sides = {(named + turn) % 8, (named - turn + 8) % 8};
    if (floor_ahead(sides[1]) > floor_ahead(sides[0])) std::swap(sides[0], sides[1]);
    for (const std::int32_t heading : sides)
      if (keeps_to_the_way(heading) && !FacesDoorOff(x, y, heading, doors_on_the_way)) return heading;
  }
  // Where every heading that sets off along the way faces a door off it, or the named one is walled, the
  // nearest that leads on.
  for (const std::int32_t turn : Turns) {
    const std::int32_t heading = (named + turn + 8) % 8;
    if (leads_on(heading)) return heading;
  }
  return named;
}

Step WayOut::StepOf(std::int32_t heading) {
  for (const Step& step : Steps)
    if (VuldoCitizenConversationAuthorityV01::WhereIsDirectionSector(
            10 * 128 + 64, 10 * 128 + 64, 10 + 3 * step.X, 10 + 3 * step.Y) == heading)
      return step;
  return {};
}

bool WayOut::Open(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return (x == exit_x_ && y == exit_y_) || open_(x, y);
}

bool WayOut::IsDoor(int x, int y) const { return door_ && Open(x, y) && door_(x, y); }

bool WayOut::CanStep(int x, int y, Step step) const {
  if (!Open(x + step.X, y + step.Y)) return false;
  return step.X == 0 || step.Y == 0 || (Open(x + step.X, y) && Open(x, y + step.Y));
}

// The line between the cells' middles, a body's half width of a fifth of a cell to each side, crosses only
// open cells.
bool WayOut::InSight(int x0, int y0, int x1, int y1) const {
  const double length = std::hypot(x1 - x0, y1 - y0);
  const int samples = std::max(1, static_cast<int>(length * 20));
  for (int i = 0; i <= samples; ++i) {
    const double t = static_cast<double>(i) / samples;
    const double x = x0 + 0.5 + (x1 - x0) * t, y = y0 + 0.5 + (y1 - y0) * t;
    for (const auto& [dx, dy] : {std::pair{0.2, 0.2}, {0.2, -0.2}, {-0.2, 0.2}, {-0.2, -0.2}})
      if (!Open(static_cast<int>(std::floor(x + dx)), static_cast<int>(std::floor(y + dy)))) return false;
  }
  return true;
}

// The line between the middles of the cell and the door crosses only open cells and no other door.
bool WayOut::Sees(int x0, int y0, int door_x, int door_y) const {
  const double length = std::hypot(door_x - x0, door_y - y0);
  const int samples = std::max(1, static_cast<int>(length * 20));
  for (int i = 1; i <= samples; ++i) {
    const double t = static_cast<double>(i) / samples;
    const int x = static_cast<int>(std::floor(x0 + 0.5 + (door_x - x0) * t));
    const int y = static_cast<int>(std::floor(y0 + 0.5 + (door_y - y0) * t));
    if (x == door_x && y == door_y) return true;
    if ((x != x0 || y != y0) && (!Open(x, y) || IsDoor(x, y))) return false;
  }
  return true;
}

// A door that the way from `x, y` does not pass lies in sight the way that `heading` names.
bool WayOut::FacesDoorOff(int x, int y, std::int32_t heading,
                          const std::vector<int>& doors_on_the_way) const {
  return std::ranges::any_of(doors_, [&](int door) {
    const int door_x = door % width_, door_y = door / width_;
    return std::ranges::find(doors_on_the_way, door) == doors_on_the_way.end() &&
           VuldoCitizenConversationAuthorityV01::WhereIsDirectionSector(x * 128 + 64, y * 128 + 64, door_x,
                                                                        door_y) == heading &&
           Sees(x, y, door_x, door_y);
  });
}

}  // namespace vuldo
