// The `walk` command's walker: the shortest way to a cell of the level, walked by input, opening the doors
// on the way. The gates and the fight walk with it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/game/journey_steering.h"
#include "gameplay/actors/walk_path.h"
#include "rules/combat/actor_state.h"

namespace vuldo {

struct BoundMap;

namespace journey {

// What a walk does when something stands in its goal's cell.
enum class TakenGoal {
  // Steps back out of the way and waits for it to clear, a few times.
  Wait,
  // Fails at once, for a caller that would rather choose another goal.
  Fail,
};

// One `walk` under way.
struct Walk {
  std::string MapId;
  std::uint64_t Epoch = 0;
  WalkCell Goal;
  TakenGoal Taken = TakenGoal::Wait;
  // The way to the goal, or, while stepping aside, to the cell where it waits.
  std::vector<WalkCell> Path;
  std::size_t Next = 1;
  Turner Turn;
  bool Forward = false;
  VuldoPoint2 Last;
  int StillFrames = 0;
  // The presses on the door ahead; each door on the way has its own two.
  int Opens = 0;
  // The cells where something the map does not show stood in the way, each with the frame of the walk it
  // was met in, and the times the walk went round one.
  std::vector<WalkMark> Avoid;
  int Rounds = 0;
  // The frames of the walk, its waits included.
  int Clock = 0;
  // The times no way round was left and the walk waited for the way to clear.
  int Blocked = 0;
  bool OpenHeld = false;
  // The frames since the way was planned, or planned again round something in it.
  int Frames = 0;
  // Stepping aside from a goal that something stands in, the times it did, and the frames left to wait.
  bool SteppingAside = false;
  int StepsAside = 0;
  int Waiting = 0;
};

class Walker {
 public:
  // `panel` names the panel open over play, empty when none; it may be empty itself.
  Walker(engine::ScriptedInput& input, const std::shared_ptr<VuldoMapWorldSessionV01>& world,
         TurnByKeys by_keys, std::function<std::string()> panel)
      : input_(input), world_(world), by_keys_(std::move(by_keys)), panel_(std::move(panel)) {}

  ScriptCommandResult Step(std::string_view rest, TakenGoal taken = TakenGoal::Wait);
  // Gives up the walk under way, its keys released.
  void Cancel();

 private:
  void Begin(std::string_view rest, TakenGoal taken);
  // One frame of the walk; true when it has ended.
  bool Continue();
  // The end of the way planned: the walk's end, or, when it stepped aside, the start of its wait.
  bool Arrived();
  void StepAside(const BoundMap& map, VuldoPoint2 at);
  void Replan(const BoundMap& map, VuldoPoint2 at, WalkCell to);
  ScriptCommandResult Finish();
  void SetForward(bool forward);
  void Release();

  engine::ScriptedInput& input_;
  const std::shared_ptr<VuldoMapWorldSessionV01>& world_;
  TurnByKeys by_keys_;
  std::function<std::string()> panel_;
  std::optional<Walk> walk_;
};

}  // namespace journey
}  // namespace vuldo
