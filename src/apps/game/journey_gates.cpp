// The `gate` and `enter` commands: a city gate, a door or an entrance walked to and used by input.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/game/journey_families.h"
#include "apps/game/journey_walker.h"
#include "base/error.h"
#include "base/text/strings.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/player_view.h"
#include "maps/model/map_ids.h"
#include "maps/model/package_index.h"
#include "maps/model/transitions.h"
#include "rules/combat/ai_geometry.h"
#include "shell/map_world_session.h"
#include "shell/wilderness/wilderness_director.h"

namespace vuldo::journey {
namespace {

// The cells of the level's city gates: a settlement's gates out, or in a wilderness window the gates back
// into its settlement.
std::vector<WalkCell> GateCells(const BoundMap& map) {
  const bool wilderness = VuldoWildernessProductRuntimeV01::TryParseMapId(map.MapId).has_value();
  std::vector<std::string_view> gates;
  for (const VuldoNormalizedSurfaceBinding& binding : map.Package->SurfaceBindings)
    if (binding.LevelId == map.LevelId &&
        (wilderness ? VuldoWildernessProductRuntimeV01::IsWildernessReturnGateAssetId(binding.SourceAssetId)
                    : VuldoWildernessProductRuntimeV01::IsSettlementGateAssetId(binding.SourceAssetId)))
      gates.push_back(binding.SurfaceBindingId);
  std::vector<WalkCell> cells;
  for (const VuldoNormalizedSurfaceDescriptor& wall : map.Package->WallDescriptors)
    if (wall.LevelId == map.LevelId && std::ranges::find(gates, wall.SurfaceBindingId.View()) != gates.end())
      cells.push_back({wall.X, wall.Y});
  // An interior has no gate: its ways out stand for them.
  if (cells.empty() && !wilderness)
    for (const VuldoNormalizedTransition& exit : map.Package->LevelTransitions())
      if (exit.LevelId == map.LevelId && (exit.Kind == VuldoMapTransitionVocabularyV01::InteriorExit ||
                                          exit.Kind == VuldoMapTransitionVocabularyV01::DungeonExit))
        cells.push_back({exit.X, exit.Y});
  return cells;
}

// One `gate` under way: the walk to the cell before the nearest gate, the turn to it and the use key, until
// another map is played.
struct GateUse {
  std::string MapId;
  std::uint64_t Epoch = 0;
  WalkCell Gate;
  std::string WalkTo;
  bool Walked = false;
  Turner Turn;
  bool UseHeld = false;
  int Frames = 0;
  int Wait = 0;
};

class GateUser {
 public:
  // The frames for the turn, the presses and the next map once the walk is done. The walk has the walker's
  // own time, which grows with the way: from an inn across a city it takes most of a minute.
  static constexpr int Limit = 30 * 60;

  GateUser(engine::ScriptedInput& input, const std::shared_ptr<VuldoMapWorldSessionV01>& world,
           std::shared_ptr<Walker> walker, TurnByKeys by_keys)
      : input_(input), world_(world), by_keys_(std::move(by_keys)), walker_(std::move(walker)) {}

  ScriptCommandResult Step(std::string_view rest) {
    if (!use_) Begin(rest);
    try {
      if (!Continue()) return ScriptCommandResult::CallAgain;
      Release();
      use_.reset();
      return ScriptCommandResult::Done;
    } catch (...) {
      Release();
      use_.reset();
      throw;
    }
  }

 private:
  void Begin(std::string_view rest) {
    const GameplayParts& play = RequirePlay(world_);
    const BoundMap& map = *play.Map();
    std::vector<WalkCell> targets;
    if (Trim(rest).empty()) {
      targets = GateCells(map);
    } else {
      const std::vector<std::int32_t> cell = Integers(rest, 2, "enter X Y");
      targets.push_back({cell[0], cell[1]});
    }
    const VuldoPoint2 at = play.View->PlayerPoint();
    const WalkCell from{at.X / UnitsPerCell, at.Y / UnitsPerCell};
    // The open cell beside a target with the shortest way to it.
    std::optional<std::vector<WalkCell>> best;
    WalkCell gate;
    for (const WalkCell& cell : targets) {
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        std::optional<std::vector<WalkCell>> path =
            FindWalkPath(*map.Package, map.LevelId, from, {cell.X + dx, cell.Y + dy});
        if (path && (!best || path->size() < best->size())) {
          best = std::move(path);
          gate = cell;
        }
      }
    }
    RequireOperation(best.has_value(), "SCRIPT_GATE_NONE:{}", map.MapId);
    use_.emplace();
    use_->MapId = map.MapId;
    use_->Epoch = map.Epoch;
    use_->Gate = gate;
    use_->WalkTo = fmt::format("{} {}", best->back().X, best->back().Y);
  }

  // One frame; true once another map is played.
  bool Continue() {
    GateUse& use = *use_;
    const GameplayParts* play = PlayOf(world_);
    const BoundMap* map = BoundMapOf(world_);
    if (map != nullptr && (map->MapId != use.MapId || map->Epoch != use.Epoch)) return true;
    if (use.UseHeld) {
      input_.Key("E", false);
      use.UseHeld = false;
    }
    // A gate taken on the way ends the walk as the map changes.
    if (!use.Walked) {
      use.Walked = walker_->Step(use.WalkTo) == ScriptCommandResult::Done;
      return false;
    }
    RequireOperation(++use.Frames <= Limit, "SCRIPT_GATE_TIMED_OUT:{},{}", use.Gate.X, use.Gate.Y);
    // The map changes a few frames after the press, or once the window behind the gate is ready.
    if (map == nullptr || play->Map() == nullptr) return false;
    if (use.Wait > 0) {
      --use.Wait;
      return false;
    }
    const VuldoPoint2 at = play->View->PlayerPoint();
    const VuldoPoint2 gate{use.Gate.X * UnitsPerCell + UnitsPerCell / 2,
                           use.Gate.Y * UnitsPerCell + UnitsPerCell / 2};
    if (!use.Turn.Toward(input_, by_keys_(), play->View->CameraHeading(),
                         VuldoOriginalAiMath::Heading(at, gate), 4))
      return false;
    input_.Key("E", true);
    use.UseHeld = true;
    use.Wait = 300;
    return false;
  }

  void Release() {
    if (!use_) return;
    use_->Turn.Release(input_);
    if (use_->UseHeld) input_.Key("E", false);
  }

  engine::ScriptedInput& input_;
  const std::shared_ptr<VuldoMapWorldSessionV01>& world_;
  TurnByKeys by_keys_;
  std::shared_ptr<Walker> walker_;
  std::optional<GateUse> use_;
};

}  // namespace

void RegisterGateCommands(engine::InputScript& script, engine::ScriptedInput& input,
                          const std::shared_ptr<VuldoMapWorldSessionV01>& world,
                          std::shared_ptr<Walker> walker, TurnByKeys by_keys) {
  auto gate_user = std::make_shared<GateUser>(input, world, std::move(walker), std::move(by_keys));
  script.Register("gate", [gate_user](std::string_view rest) {
    RequireData(Trim(rest).empty(), "SCRIPT_USAGE:gate");
    return gate_user->Step(rest);
  });
  script.Register("enter", [gate_user](std::string_view rest) {
    RequireData(!Trim(rest).empty(), "SCRIPT_USAGE:enter X Y");
    return gate_user->Step(rest);
  });
}

}  // namespace vuldo::journey
