// The `walk` command's walker: the shortest way to a cell of the level, walked by input, opening the doors
// on the way. The gates and the fight walk with it too.
#pragma once

#include <cstddef>
#include <cstdint>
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

// One `walk` under way.
struct Walk {
  std::string MapId;
  std::uint64_t Epoch = 0;
  std::vector<WalkCell> Path;
  std::size_t Next = 1;
  Turner Turn;
  bool Forward = false;
  VuldoPoint2 Last;
  int StillFrames = 0;
  // The presses on the door ahead; each door on the way has its own two.
  int Opens = 0;
  // The cells where something the map does not show stood in the way.
  std::vector<WalkCell> Avoid;
  bool OpenHeld = false;
  // The frames since the way was planned, or planned again round something in it.
  int Frames = 0;
};

class Walker {
 public:
  Walker(engine::ScriptedInput& input, const std::shared_ptr<VuldoMapWorldSessionV01>& world,
         TurnByKeys by_keys)
      : input_(input), world_(world), by_keys_(std::move(by_keys)) {}

  ScriptCommandResult Step(std::string_view rest);
  // Gives up the walk under way, its keys released.
  void Cancel();

 private:
  void Begin(std::string_view rest);
  // One frame of the walk; true when it has ended.
  bool Continue();
  void Replan(const BoundMap& map, VuldoPoint2 at);
  ScriptCommandResult Finish();
  void SetForward(bool forward);
  void Release();

  engine::ScriptedInput& input_;
  const std::shared_ptr<VuldoMapWorldSessionV01>& world_;
  TurnByKeys by_keys_;
  std::optional<Walk> walk_;
};

}  // namespace journey
}  // namespace vuldo
