#include "apps/game/journey_walker.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/error.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/player_view.h"
#include "rules/combat/ai_geometry.h"
#include "shell/map_world_session.h"

namespace vuldo::journey {
namespace {

// A citizen stands still while the player is near (within 200 units): a walk whose goal one stands in
// waits this many cells away from the goal, beyond that reach, for the frames given, and tries so a few
// times.
constexpr std::int32_t AsideCells = 3;
constexpr int AsideWaitFrames = 180;
constexpr int MostStepsAside = 4;
// A creature that stood in the way has most likely moved on after this many frames; a post is met again.
constexpr int MarkFrames = 240;
constexpr int MostRounds = 24;
// With every way round closed, most likely by creatures crowding a narrow place, the walk stands still
// this many frames and then tries its way again, a few times.
constexpr int BlockedWaitFrames = 120;
constexpr int MostBlockedWaits = 3;

}  // namespace

ScriptCommandResult Walker::Step(std::string_view rest, TakenGoal taken) {
  if (!walk_) Begin(rest, taken);
  try {
    return Continue() ? Finish() : ScriptCommandResult::CallAgain;
  } catch (...) {
    Release();
    walk_.reset();
    throw;
  }
}

void Walker::Cancel() {
  Release();
  walk_.reset();
}

void Walker::Begin(std::string_view rest, TakenGoal taken) {
  const std::vector<std::int32_t> goal = Integers(rest, 2, "walk X Y");
  const GameplayParts& play = RequirePlay(world_);
  const BoundMap& map = *play.Map();
  const VuldoPoint2 at = play.View->PlayerPoint();
  const WalkCell from{at.X / UnitsPerCell, at.Y / UnitsPerCell};
  std::optional<std::vector<WalkCell>> path =
      FindWalkPath(*map.Package, map.LevelId, from, {goal[0], goal[1]});
  RequireOperation(path.has_value(), "SCRIPT_WALK_NO_WAY:{},{} to {},{}", from.X, from.Y, goal[0], goal[1]);
  walk_.emplace();
  walk_->MapId = map.MapId;
  walk_->Epoch = map.Epoch;
  walk_->Taken = taken;
  walk_->Path = std::move(*path);
  walk_->Goal = walk_->Path.back();
  walk_->Last = at;
}

bool Walker::Continue() {
  Walk& walk = *walk_;
  const GameplayParts* play = PlayOf(world_);
  const BoundMap* map = BoundMapOf(world_);
  // A gate or a door to another map ends the walk where it took the player.
  if (map == nullptr || map->MapId != walk.MapId || map->Epoch != walk.Epoch) return true;
  // A panel over play holds the player still; the walk would only wait behind it.
  if (const std::string panel = panel_ ? panel_() : std::string(); !panel.empty()) {
    const VuldoPoint2 at = play->View->PlayerPoint();
    RequireOperation(false, "SCRIPT_WALK_PANEL_OPEN:{} at {},{}: answer or close it before walking", panel,
                     at.X / UnitsPerCell, at.Y / UnitsPerCell);
  }
  if (walk.OpenHeld) {
    input_.Key("E", false);
    walk.OpenHeld = false;
  }
  ++walk.Clock;
  if (walk.Waiting > 0) {
    if (--walk.Waiting == 0) Replan(*map, play->View->PlayerPoint(), walk.Goal);
    return false;
  }
  ++walk.Frames;
  RequireOperation(walk.Frames <= 600 * static_cast<int>(walk.Path.size()), "SCRIPT_WALK_TIMED_OUT:{},{}",
                   walk.Path.back().X, walk.Path.back().Y);

  const VuldoPoint2 at = play->View->PlayerPoint();
  const std::int32_t heading = play->View->CameraHeading();
  // Through a cell on the way once the player is well inside it; onto a door's cell and the goal's centre.
  while (walk.Next < walk.Path.size()) {
    const WalkCell& cell = walk.Path[walk.Next];
    const bool last = walk.Next + 1 == walk.Path.size();
    const std::int32_t reach = last || cell.Door ? 16 : 40;
    const VuldoPoint2 centre{cell.X * UnitsPerCell + UnitsPerCell / 2,
                             cell.Y * UnitsPerCell + UnitsPerCell / 2};
    if (std::max(std::abs(at.X - centre.X), std::abs(at.Y - centre.Y)) > reach) break;
    ++walk.Next;
    walk.Opens = 0;
  }
  if (walk.Next >= walk.Path.size()) return Arrived();

  const WalkCell& cell = walk.Path[walk.Next];
  const VuldoPoint2 centre{cell.X * UnitsPerCell + UnitsPerCell / 2,
                           cell.Y * UnitsPerCell + UnitsPerCell / 2};
  const std::int32_t wanted = VuldoOriginalAiMath::Heading(at, centre);
  const bool aligned = std::abs(TurnBetween(heading, wanted)) <= 40;
  walk.Turn.Toward(input_, by_keys_(), heading, wanted, 3);
  SetForward(aligned);

  // Held forward and not moving: something stands in the way, most likely a closed door.
  const bool moved = std::abs(at.X - walk.Last.X) + std::abs(at.Y - walk.Last.Y) > 1;
  walk.Last = at;
  walk.StillFrames = aligned && !moved ? walk.StillFrames + 1 : 0;
  if (walk.StillFrames >= 20) {
    walk.StillFrames = 0;
    if (cell.Door) {
      // A closed door: pressed twice at most; a locked one stays shut and ends the walk.
      RequireOperation(walk.Opens < 2, "SCRIPT_WALK_BLOCKED:{},{} by the door at {},{}", at.X / UnitsPerCell,
                       at.Y / UnitsPerCell, cell.X, cell.Y);
      ++walk.Opens;
      input_.Key("E", true);
      walk.OpenHeld = true;
      // A door takes a while to swing open; a second press before then would close it again.
      walk.StillFrames = -90;
    } else if (at.X / UnitsPerCell == cell.X && at.Y / UnitsPerCell == cell.Y) {
      // Already in the cell, with a passer-by standing on its centre: the goal is reached as near as it can
      // be, and a way goes on from here to its next cell (a way round starts in the player's own cell, and
      // going round that cell would only plan the same way again).
      if (walk.Next + 1 == walk.Path.size()) return Arrived();
      ++walk.Next;
      walk.Opens = 0;
    } else if (walk.Next + 1 == walk.Path.size() && (walk.SteppingAside || walk.Taken == TakenGoal::Wait)) {
      // Something stands in the goal's cell itself, most likely a passer-by, who stands still while the
      // player is near: a way round it has no goal, so the walk steps back out of its way and waits there
      // (held on its way aside, it waits where it stands).
      if (walk.SteppingAside) return Arrived();
      RequireOperation(walk.StepsAside < MostStepsAside, "SCRIPT_WALK_BLOCKED:{},{}: {},{} stays taken",
                       at.X / UnitsPerCell, at.Y / UnitsPerCell, cell.X, cell.Y);
      StepAside(*play->Map(), at);
    } else {
      // A post, a tree or a passer-by: round it, from the centre of the cell the player stands in.
      RequireOperation(walk.Rounds < MostRounds, "SCRIPT_WALK_BLOCKED:{},{} before {},{}",
                       at.X / UnitsPerCell, at.Y / UnitsPerCell, cell.X, cell.Y);
      ++walk.Rounds;
      walk.Avoid.push_back({cell, walk.Clock});
      Replan(*play->Map(), at, walk.Path.back());
    }
  }
  return false;
}

bool Walker::Arrived() {
  Walk& walk = *walk_;
  if (!walk.SteppingAside) return true;
  walk.SteppingAside = false;
  walk.Waiting = AsideWaitFrames;
  walk.StillFrames = 0;
  walk.Turn.Release(input_);
  SetForward(false);
  return false;
}

void Walker::StepAside(const BoundMap& map, VuldoPoint2 at) {
  Walk& walk = *walk_;
  ++walk.StepsAside;
  walk.SteppingAside = true;
  const WalkCell from{at.X / UnitsPerCell, at.Y / UnitsPerCell};
  std::vector<WalkCell> avoid = FreshMarks(walk.Avoid, walk.Clock, MarkFrames);
  avoid.push_back(walk.Goal);
  // The nearest cell of the ring round the goal at that distance; with none, it waits where it stands.
  std::optional<std::vector<WalkCell>> nearest;
  for (std::int32_t dy = -AsideCells; dy <= AsideCells; ++dy) {
    for (std::int32_t dx = -AsideCells; dx <= AsideCells; ++dx) {
      if (std::max(std::abs(dx), std::abs(dy)) != AsideCells) continue;
      std::optional<std::vector<WalkCell>> path =
          FindWalkPath(*map.Package, map.LevelId, from, {walk.Goal.X + dx, walk.Goal.Y + dy}, avoid);
      if (path && (!nearest || path->size() < nearest->size())) nearest = std::move(path);
    }
  }
  if (!nearest) {
    Arrived();
    return;
  }
  walk.Path = std::move(*nearest);
  walk.Next = 0;
  walk.Opens = 0;
  walk.Frames = 0;
}

void Walker::Replan(const BoundMap& map, VuldoPoint2 at, WalkCell to) {
  Walk& walk = *walk_;
  const WalkCell from{at.X / UnitsPerCell, at.Y / UnitsPerCell};
  std::optional<std::vector<WalkCell>> path =
      FindWalkPath(*map.Package, map.LevelId, from, to, FreshMarks(walk.Avoid, walk.Clock, MarkFrames));
  if (!path) {
    // Every way round is closed, most likely by creatures that crowd a narrow place: the walk stands still
    // while they move on, forgets where they stood and tries its way to the goal again.
    RequireOperation(walk.Blocked < MostBlockedWaits, "SCRIPT_WALK_BLOCKED:{},{}: no way round to {},{}",
                     from.X, from.Y, to.X, to.Y);
    ++walk.Blocked;
    walk.Avoid.clear();
    walk.SteppingAside = false;
    walk.Waiting = BlockedWaitFrames;
    walk.StillFrames = 0;
    walk.Turn.Release(input_);
    SetForward(false);
    return;
  }
  walk.Path = std::move(*path);
  walk.Next = 0;
  walk.Opens = 0;
  // The time allowed is that of the new way: a way round near the goal is short, and the frames spent
  // on the old one would end it at once.
  walk.Frames = 0;
}

ScriptCommandResult Walker::Finish() {
  Release();
  walk_.reset();
  return ScriptCommandResult::Done;
}

void Walker::SetForward(bool forward) {
  if (walk_->Forward == forward) return;
  input_.Key("W", forward);
  walk_->Forward = forward;
}

void Walker::Release() {
  if (!walk_) return;
  walk_->Turn.Release(input_);
  if (walk_->Forward) input_.Key("W", false);
  if (walk_->OpenHeld) input_.Key("E", false);
  walk_->Forward = false;
  walk_->OpenHeld = false;
}

}  // namespace vuldo::journey
