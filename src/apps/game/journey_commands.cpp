#include "apps/game/journey_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/error.h"
#include "base/files/files.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "frontend/input/attack_input.h"
#include "frontend/input/bindings.h"
#include "gameplay/actors/walk_path.h"
#include "gameplay/combat/player_combat.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/playable_controller.h"
#include "gameplay/people/conversation.h"
#include "gameplay/people/street.h"
#include "maps/model/map_ids.h"
#include "maps/model/package_index.h"
#include "maps/model/transitions.h"
#include "maps/settlements/location_compiler.h"
#include "rules/combat/actor_state.h"
#include "rules/combat/ai_geometry.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/citizen_runtime.h"
#include "scene/actors/interaction_runtime.h"
#include "shell/map_world_session.h"
#include "shell/wilderness/wilderness_director.h"
#include "shell/world/atlas_review.h"
#include "source/coordinate_bridge.h"
#include "source/world/travel_terrain.h"
#include "source/world/world_locations.h"

namespace vuldo {
namespace {

using engine::ScriptCommandResult;
constexpr std::int32_t UnitsPerCell = VuldoCoordinateBridgeV01::VuldoUnitsPerCell;

// The turn from one heading to another, -256 to 255.
std::int32_t TurnBetween(std::int32_t from, std::int32_t to) { return ((to - from) % 512 + 768) % 512 - 256; }

std::vector<std::int32_t> Integers(std::string_view rest, std::size_t count, std::string_view usage) {
  const std::vector<std::string_view> words = Split(Trim(rest), ' ', SplitOptions::RemoveEmpty);
  std::vector<std::int32_t> values;
  for (const std::string_view word : words)
    if (const auto value = TryParseInteger<std::int32_t>(word)) values.push_back(*value);
  RequireData(words.size() == count && values.size() == count, "SCRIPT_USAGE:{}", usage);
  return values;
}

// Turns the player the way the control profile turns: by relative mouse motion, or under the classic profile,
// where the mouse does not look, with the turning keys. How far a pixel turns follows the player's settings,
// so the turner learns it from what each motion did, and gives the view two frames to follow before it looks
// again. A key is held while the turn is long and tapped a frame at a time near the end.
class Turner {
 public:
  // Moves towards `target`; true once the player faces it within `tolerance`.
  bool Toward(engine::ScriptedInput& input, bool by_keys, std::int32_t heading, std::int32_t target,
              std::int32_t tolerance) {
    if (by_keys) return TowardByKeys(input, heading, target, tolerance);
    if (settle_ > 0) {
      --settle_;
      return false;
    }
    if (pending_ != 0) {
      const std::int32_t turned = TurnBetween(before_, heading);
      if (std::abs(pending_) >= 8 && turned != 0) per_pixel_ = static_cast<float>(turned) / pending_;
      pending_ = 0;
    }
    const std::int32_t turn = TurnBetween(heading, target);
    if (std::abs(turn) <= tolerance) return true;
    float pixels = static_cast<float>(turn) / per_pixel_;
    pixels = std::clamp(pixels, -400.0f, 400.0f);
    const auto whole = static_cast<std::int32_t>(std::lround(pixels));
    pending_ = whole != 0 ? whole : (turn > 0) == (per_pixel_ > 0) ? 1 : -1;
    before_ = heading;
    input.Look({static_cast<float>(pending_), 0.0f});
    settle_ = 2;
    return false;
  }

  // Lets go of a turning key still held.
  void Release(engine::ScriptedInput& input) {
    if (held_ != nullptr) input.Key(held_, false);
    held_ = nullptr;
  }

 private:
  bool TowardByKeys(engine::ScriptedInput& input, std::int32_t heading, std::int32_t target,
                    std::int32_t tolerance) {
    // A key that turned the other way than it was taken to: the sides are the other way round.
    if (held_ != nullptr) {
      const std::int32_t turned = TurnBetween(before_, heading);
      const bool right = std::string_view(held_) == "Right";
      if (turned != 0 && (turned > 0) != (right == (right_sign_ > 0))) right_sign_ = -right_sign_;
    }
    before_ = heading;
    const std::int32_t turn = TurnBetween(heading, target);
    if (std::abs(turn) <= tolerance) {
      Release(input);
      return true;
    }
    const char* key = (turn > 0) == (right_sign_ > 0) ? "Right" : "Left";
    const bool tap = std::abs(turn) <= 8;
    if (held_ != nullptr && (tap || std::string_view(held_) != key)) {
      Release(input);
      return false;
    }
    if (held_ == nullptr) {
      input.Key(key, true);
      held_ = key;
    }
    return false;
  }

  float per_pixel_ = 0.28f;
  std::int32_t pending_ = 0;
  std::int32_t before_ = 0;
  int settle_ = 0;
  // The turning key held, and whether the right one raises the heading (1) or lowers it (-1).
  const char* held_ = nullptr;
  int right_sign_ = 1;
};

// Whether the turners turn with the keys.
using TurnByKeys = std::function<bool()>;

VuldoStartingDungeonPlayableController& RequireController(
    const std::shared_ptr<VuldoMapWorldSessionV01>& world) {
  VuldoStartingDungeonPlayableController* controller = world ? world->Controller() : nullptr;
  RequireOperation(controller != nullptr && controller->Map() != nullptr && controller->Map()->Package,
                   "SCRIPT_JOURNEY_GAME_REQUIRED");
  return *controller;
}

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
  int Frames = 0;
};

class Walker {
 public:
  Walker(engine::ScriptedInput& input, const std::shared_ptr<VuldoMapWorldSessionV01>& world,
         TurnByKeys by_keys)
      : input_(input), world_(world), by_keys_(std::move(by_keys)) {}

  ScriptCommandResult Step(std::string_view rest) {
    if (!walk_) Begin(rest);
    try {
      return Continue() ? Finish() : ScriptCommandResult::CallAgain;
    } catch (...) {
      Release();
      walk_.reset();
      throw;
    }
  }

  // Gives up the walk under way, its keys released.
  void Cancel() {
    Release();
    walk_.reset();
  }

 private:
  void Begin(std::string_view rest) {
    const std::vector<std::int32_t> goal = Integers(rest, 2, "walk X Y");
    VuldoStartingDungeonPlayableController& controller = RequireController(world_);
    const BoundMap& map = *controller.Map();
    const VuldoPoint2 at = controller.PlayerPoint();
    const WalkCell from{at.X / UnitsPerCell, at.Y / UnitsPerCell};
    std::optional<std::vector<WalkCell>> path =
        FindWalkPath(*map.Package, map.LevelId, from, {goal[0], goal[1]});
    RequireOperation(path.has_value(), "SCRIPT_WALK_NO_WAY:{},{} to {},{}", from.X, from.Y, goal[0], goal[1]);
    walk_.emplace();
    walk_->MapId = map.MapId;
    walk_->Epoch = map.Epoch;
    walk_->Path = std::move(*path);
    walk_->Last = at;
  }

  // One frame of the walk; true when it has ended.
  bool Continue() {
    Walk& walk = *walk_;
    VuldoStartingDungeonPlayableController* controller = world_ ? world_->Controller() : nullptr;
    const BoundMap* map = controller != nullptr ? controller->Map() : nullptr;
    // A gate or a door to another map ends the walk where it took the player.
    if (map == nullptr || map->MapId != walk.MapId || map->Epoch != walk.Epoch) return true;
    if (walk.OpenHeld) {
      input_.Key("E", false);
      walk.OpenHeld = false;
    }
    ++walk.Frames;
    RequireOperation(walk.Frames <= 600 * static_cast<int>(walk.Path.size()), "SCRIPT_WALK_TIMED_OUT:{},{}",
                     walk.Path.back().X, walk.Path.back().Y);

    const VuldoPoint2 at = controller->PlayerPoint();
    const std::int32_t heading = controller->CameraHeading();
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
    if (walk.Next >= walk.Path.size()) return true;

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
        RequireOperation(walk.Opens < 2, "SCRIPT_WALK_BLOCKED:{},{} by the door at {},{}",
                         at.X / UnitsPerCell, at.Y / UnitsPerCell, cell.X, cell.Y);
        ++walk.Opens;
        input_.Key("E", true);
        walk.OpenHeld = true;
        // A door takes a while to swing open; a second press before then would close it again.
        walk.StillFrames = -90;
      } else {
        // A post, a tree or a passer-by: round it, from the centre of the cell the player stands in.
        RequireOperation(walk.Avoid.size() < 24, "SCRIPT_WALK_BLOCKED:{},{} before {},{}",
                         at.X / UnitsPerCell, at.Y / UnitsPerCell, cell.X, cell.Y);
        walk.Avoid.push_back(cell);
        Replan(*controller->Map(), at);
      }
    }
    return false;
  }

  void Replan(const BoundMap& map, VuldoPoint2 at) {
    Walk& walk = *walk_;
    const WalkCell from{at.X / UnitsPerCell, at.Y / UnitsPerCell};
    std::optional<std::vector<WalkCell>> path =
        FindWalkPath(*map.Package, map.LevelId, from, walk.Path.back(), walk.Avoid);
    RequireOperation(path.has_value(), "SCRIPT_WALK_BLOCKED:{},{}: no way round to {},{}", from.X, from.Y,
                     walk.Path.back().X, walk.Path.back().Y);
    walk.Path = std::move(*path);
    walk.Next = 0;
    walk.Opens = 0;
  }

  ScriptCommandResult Finish() {
    Release();
    walk_.reset();
    return ScriptCommandResult::Done;
  }

  void SetForward(bool forward) {
    if (walk_->Forward == forward) return;
    input_.Key("W", forward);
    walk_->Forward = forward;
  }

  void Release() {
    if (!walk_) return;
    walk_->Turn.Release(input_);
    if (walk_->Forward) input_.Key("W", false);
    if (walk_->OpenHeld) input_.Key("E", false);
    walk_->Forward = false;
    walk_->OpenHeld = false;
  }

  engine::ScriptedInput& input_;
  const std::shared_ptr<VuldoMapWorldSessionV01>& world_;
  TurnByKeys by_keys_;
  std::optional<Walk> walk_;
};

// The living street citizen of that id, or with `id` empty the nearest within `range` units of the player;
// null for none.
const VuldoCitizenStateV01* FindCitizen(VuldoStartingDungeonPlayableController& controller,
                                        std::string_view id, std::int32_t range) {
  const Street* street = controller.GetStreet();
  if (street == nullptr) return nullptr;
  const VuldoPoint2 at = controller.PlayerPoint();
  const VuldoCitizenStateV01* nearest = nullptr;
  std::int32_t nearest_distance = range + 1;
  for (const VuldoCitizenRuntimeV01* citizen : street->Citizens()) {
    if (citizen->State == nullptr || !citizen->IsAlive()) continue;
    if (!id.empty()) {
      if (citizen->StableCitizenId() == id) return citizen->State.get();
      continue;
    }
    const std::int32_t distance =
        VuldoOriginalAiMath::ApproximateDistance(at, {citizen->State->X, citizen->State->Y});
    if (distance >= nearest_distance) continue;
    nearest = citizen->State.get();
    nearest_distance = distance;
  }
  return nearest;
}

// One `fight` under way: the foe it began with, fought until it falls.
struct Fight {
  std::string FoeId;
  // The foe is a street citizen rather than a hostile actor.
  bool Citizen = false;
  Turner Turn;
  bool Forward = false;
  // The ready key or the attack's controls, pressed in the last frame and released in this one; under the
  // classic profile the point that the stroke's pointer crosses to in the frame after its press.
  bool ReadyHeld = false;
  std::vector<std::string> AttackHeld;
  std::optional<engine::Vec2> StrokeTo;
  int Frames = 0;
  int Limit = 0;
  // Frames until the next press of the ready or the attack key may follow the last.
  int Wait = 0;
  // Frames the foe stood close but out of reach; the walk under way to a cell beside it, and the cells
  // whose way something the map does not show blocked.
  int OutOfReach = 0;
  std::optional<WalkCell> Approach;
  std::vector<WalkCell> Blocked;
};

// The nearest living hostile actor within `range` units of the player, or with `id` the one of that id
// (living or not); null when there is none.
const VuldoActorRuntimeStateV01* FindFoe(const VuldoStartingDungeonPlayableController& controller,
                                         std::string_view id, std::int32_t range) {
  const VuldoPoint2 at = controller.PlayerPoint();
  const VuldoActorRuntimeStateV01* nearest = nullptr;
  std::int32_t nearest_distance = range + 1;
  for (const VuldoPopulationActorRuntime* actor : controller.ActiveActorRuntimes()) {
    const VuldoActorRuntimeStateV01* foe = actor->FoundationState().get();
    if (foe == nullptr) continue;
    if (!id.empty()) {
      if (foe->StableInstanceId == id) return foe;
      continue;
    }
    if (!foe->HostileBehavior || !foe->Alive()) continue;
    const std::int32_t distance = VuldoOriginalAiMath::ApproximateDistance(at, foe->Position);
    if (distance >= nearest_distance) continue;
    nearest = foe;
    nearest_distance = distance;
  }
  return nearest;
}

// Fights the nearest living foe by input: readies the weapon, turns to the foe, steps up to it with the
// forward key and swings as the control profile does until it is dead. A foe close by but out of reach
// of a blow (across a counter or a corner) is given a moment to come round; then the player walks to a cell
// beside it.
class Fighter {
 public:
  // Foes farther than this are not sought; a melee swing reaches 170 units.
  static constexpr std::int32_t SearchRange = 8 * UnitsPerCell;
  // Citizens walk the streets around the player, up to twelve cells off.
  static constexpr std::int32_t CitizenSearchRange = 16 * UnitsPerCell;
  static constexpr std::int32_t SwingRange = 120;
  static constexpr int ReachWaitFrames = 60;

  Fighter(engine::ScriptedInput& input, const std::shared_ptr<VuldoMapWorldSessionV01>& world,
          TurnByKeys by_keys, std::shared_ptr<Walker> walker, JourneyControls controls)
      : input_(input),
        world_(world),
        by_keys_(std::move(by_keys)),
        walker_(std::move(walker)),
        controls_(std::move(controls)) {}

  ScriptCommandResult Step(std::string_view rest) {
    if (!fight_) Begin(rest);
    try {
      if (!Continue()) return ScriptCommandResult::CallAgain;
      Release();
      fight_.reset();
      return ScriptCommandResult::Done;
    } catch (...) {
      Release();
      fight_.reset();
      throw;
    }
  }

 private:
  void Begin(std::string_view rest) {
    std::string_view seconds = Trim(rest);
    const bool citizen = seconds.starts_with("citizen");
    if (citizen) seconds = Trim(seconds.substr(7));
    std::int32_t limit = 60;
    if (!seconds.empty()) limit = Integers(seconds, 1, "fight [citizen] [SECONDS]")[0];
    RequireData(limit > 0, "SCRIPT_USAGE:fight [citizen] [SECONDS]");
    VuldoStartingDungeonPlayableController& controller = RequireController(world_);
    std::string id;
    if (citizen) {
      const VuldoCitizenStateV01* victim = FindCitizen(controller, {}, CitizenSearchRange);
      RequireOperation(victim != nullptr && victim->Identity != nullptr, "SCRIPT_FIGHT_NO_CITIZEN");
      id = victim->Identity->StableCitizenId;
    } else {
      const VuldoActorRuntimeStateV01* foe = FindFoe(controller, {}, SearchRange);
      RequireOperation(foe != nullptr, "SCRIPT_FIGHT_NO_FOE");
      id = foe->StableInstanceId;
    }
    fight_.emplace();
    fight_->FoeId = std::move(id);
    fight_->Citizen = citizen;
    fight_->Limit = limit * 60;
  }

  // One frame of the fight; true once the foe is dead.
  bool Continue() {
    Fight& fight = *fight_;
    VuldoStartingDungeonPlayableController& controller = RequireController(world_);
    if (fight.StrokeTo) {
      input_.MoveMouse(*fight.StrokeTo);
      fight.StrokeTo.reset();
      return false;
    }
    ReleasePresses();
    VuldoPoint2 position;
    if (fight.Citizen) {
      // A fallen citizen is no longer among the living.
      const VuldoCitizenStateV01* victim = FindCitizen(controller, fight.FoeId, 0);
      if (victim == nullptr) return true;
      position = {victim->X, victim->Y};
    } else {
      const VuldoActorRuntimeStateV01* foe = FindFoe(controller, fight.FoeId, 0);
      if (foe == nullptr || !foe->Alive()) return true;
      position = foe->Position;
    }
    const Session& session = controller.GetSession();
    RequireOperation(session.HasState() && session.RequireState().Player.Alive, "SCRIPT_FIGHT_LOST:{}",
                     fight.FoeId);
    RequireOperation(++fight.Frames <= fight.Limit, "SCRIPT_FIGHT_TIMED_OUT:{}", fight.FoeId);
    if (fight.Wait > 0) --fight.Wait;
    if (fight.Approach) {
      try {
        if (walker_->Step(fmt::format("{} {}", fight.Approach->X, fight.Approach->Y)) ==
            ScriptCommandResult::CallAgain)
          return false;
      } catch (const Error&) {
        // A counter or a post on the way: another cell next time.
        fight.Blocked.push_back(*fight.Approach);
      }
      fight.Approach.reset();
      fight.OutOfReach = 0;
    }

    const VuldoPoint2 at = controller.PlayerPoint();
    const std::int32_t heading = controller.CameraHeading();
    const std::int32_t wanted = VuldoOriginalAiMath::Heading(at, position);
    const bool aligned = std::abs(TurnBetween(heading, wanted)) <= 12;
    fight.Turn.Toward(input_, by_keys_(), heading, wanted, 6);
    const std::int32_t distance = VuldoOriginalAiMath::ApproximateDistance(at, position);
    SetForward(aligned && distance > SwingRange);
    if (!aligned || distance > PlayerCombat::MeleeRangeStored || fight.Wait > 0) return false;
    if (!fight.Citizen && !InReach(controller, fight.FoeId)) {
      if (++fight.OutOfReach < ReachWaitFrames) return false;
      SetForward(false);
      fight.Turn.Release(input_);
      fight.Approach = CellBeside(controller, position, fight.Blocked);
      return false;
    }
    fight.OutOfReach = 0;
    if (session.RequireState().Player.WeaponState == VuldoWeaponState::Sheathed) {
      input_.Key("Q", true);
      fight.ReadyHeld = true;
      fight.Wait = 30;
      return false;
    }
    // A press while a swing runs is lost; the next follows once it has ended.
    Attack(fight);
    fight.Wait = 24;
    return false;
  }

  // Presses the attack of the profile in force: under the classic profile its attack button, held while the
  // pointer crosses the middle of the view; else each control of the first attack binding made of keys,
  // buttons and pad buttons.
  void Attack(Fight& fight) {
    const VuldoGameSettingsV01& settings = controls_.Settings();
    const std::vector<std::string> bindings = BindingTextsFor(VuldoInputIntentV01::AttackCenterOrThrust,
                                                              settings.ControlProfile, settings.Rebindings);
    if (settings.ControlProfile == VuldoControlProfileV01::ClassicVuldo) {
      const engine::ScreenSize screen = controls_.Screen();
      const auto width = static_cast<float>(screen.Width);
      const auto height = static_cast<float>(screen.Height);
      fight.AttackHeld = {
          fmt::format("Mouse{}", VuldoInputIntentRuntimeV01::ClassicAttackMouseButton(bindings))};
      input_.MoveMouse({0.4f * width, 0.35f * height});
      engine::PressByName(input_, fight.AttackHeld.front(), true);
      fight.StrokeTo = engine::Vec2{0.6f * width, 0.35f * height};
      return;
    }
    for (const std::string& text : bindings) {
      const std::optional<VuldoInputBindingV01> binding = ParseInputBinding(text);
      if (!binding || binding->Context == VuldoBindingContextV01::Menu) continue;
      const bool pressable =
          std::ranges::all_of(binding->Controls, [](const VuldoBindingControlV01& control) {
            return control.Kind == VuldoBindingControlKindV01::Key ||
                   control.Kind == VuldoBindingControlKindV01::MouseButton ||
                   control.Kind == VuldoBindingControlKindV01::PadButton;
          });
      if (!pressable) continue;
      std::string_view body = text;
      if (binding->Context == VuldoBindingContextV01::Gameplay) body.remove_suffix(9);
      fight.AttackHeld.clear();
      if (body == "+")
        fight.AttackHeld.emplace_back(body);
      else
        for (const std::string_view name : Split(body, '+')) fight.AttackHeld.emplace_back(name);
      for (const std::string& name : fight.AttackHeld) engine::PressByName(input_, name, true);
      return;
    }
    Throw(ErrorKind::InvalidOperation, "SCRIPT_FIGHT_NO_ATTACK_BINDING");
  }

  void SetForward(bool forward) {
    if (fight_->Forward == forward) return;
    input_.Key("W", forward);
    fight_->Forward = forward;
  }

  // Whether a blow struck now would find the foe, as the game chooses whom a swing hits.
  static bool InReach(VuldoStartingDungeonPlayableController& controller, std::string_view foe_id) {
    PlayerCombat* combat = controller.GetCombat();
    if (combat == nullptr) return true;
    for (const VuldoActorRuntimeStatePtr& recipient :
         combat->AcquireMeleeStrikeRecipients(PlayerCombat::MeleeRangeStored))
      if (recipient != nullptr && recipient->StableInstanceId == foe_id) return true;
    return false;
  }

  // The open cell beside the foe's (not the player's own, nor one found blocked) with the shortest way to it.
  static WalkCell CellBeside(VuldoStartingDungeonPlayableController& controller, VuldoPoint2 foe,
                             const std::vector<WalkCell>& blocked) {
    const BoundMap& map = *controller.Map();
    const VuldoPoint2 at = controller.PlayerPoint();
    const WalkCell from{at.X / UnitsPerCell, at.Y / UnitsPerCell};
    const WalkCell target{foe.X / UnitsPerCell, foe.Y / UnitsPerCell};
    std::optional<WalkCell> best;
    std::size_t best_length = 0;
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const WalkCell cell{target.X + dx, target.Y + dy};
      if ((cell.X == from.X && cell.Y == from.Y) || std::ranges::find(blocked, cell) != blocked.end())
        continue;
      const std::optional<std::vector<WalkCell>> path = FindWalkPath(*map.Package, map.LevelId, from, cell);
      if (path && (!best || path->size() < best_length)) {
        best = cell;
        best_length = path->size();
      }
    }
    RequireOperation(best.has_value(), "SCRIPT_FIGHT_OUT_OF_REACH:{},{}", target.X, target.Y);
    return *best;
  }

  void ReleasePresses() {
    if (fight_->ReadyHeld) input_.Key("Q", false);
    for (const std::string& name : fight_->AttackHeld) engine::PressByName(input_, name, false);
    fight_->ReadyHeld = false;
    fight_->AttackHeld.clear();
    fight_->StrokeTo.reset();
  }

  void Release() {
    if (!fight_) return;
    fight_->Turn.Release(input_);
    if (fight_->Approach) walker_->Cancel();
    fight_->Approach.reset();
    if (fight_->Forward) input_.Key("W", false);
    fight_->Forward = false;
    ReleasePresses();
  }

  engine::ScriptedInput& input_;
  const std::shared_ptr<VuldoMapWorldSessionV01>& world_;
  TurnByKeys by_keys_;
  std::shared_ptr<Walker> walker_;
  JourneyControls controls_;
  std::optional<Fight> fight_;
};

// One `talk` under way, until a conversation opens.
struct Talk {
  Turner Turn;
  bool Forward = false;
  bool UseHeld = false;
  int Frames = 0;
  // Frames until the next press of the use key may follow the last.
  int Wait = 0;
};

// Walks up to the nearest living street citizen, which stands still once the player is near, faces it with
// the mouse and presses the use key until its conversation opens.
class Talker {
 public:
  static constexpr std::int32_t SearchRange = 16 * UnitsPerCell;
  static constexpr std::int32_t SpeakingRange = 150;
  static constexpr int Limit = 20 * 60;

  Talker(engine::ScriptedInput& input, const std::shared_ptr<VuldoMapWorldSessionV01>& world,
         TurnByKeys by_keys)
      : input_(input), world_(world), by_keys_(std::move(by_keys)) {}

  ScriptCommandResult Step(std::string_view rest) {
    if (!talk_) Begin(rest);
    try {
      if (!Continue()) return ScriptCommandResult::CallAgain;
      Release();
      talk_.reset();
      return ScriptCommandResult::Done;
    } catch (...) {
      Release();
      talk_.reset();
      throw;
    }
  }

 private:
  const VuldoCitizenStateV01* FindCitizen(VuldoStartingDungeonPlayableController& controller) const {
    return vuldo::FindCitizen(controller, {}, SearchRange);
  }

  void Begin(std::string_view rest) {
    RequireData(Trim(rest).empty(), "SCRIPT_USAGE:talk");
    VuldoStartingDungeonPlayableController& controller = RequireController(world_);
    RequireOperation(FindCitizen(controller) != nullptr, "SCRIPT_TALK_NO_CITIZEN");
    talk_.emplace();
  }

  // One frame of the approach; true once the conversation is open.
  bool Continue() {
    Talk& talk = *talk_;
    VuldoStartingDungeonPlayableController& controller = RequireController(world_);
    if (talk.UseHeld) {
      input_.Key("E", false);
      talk.UseHeld = false;
    }
    if (controller.GetConversation().IsOpen()) return true;
    // A citizen walks nearly as fast as the player: the nearest one is followed, whoever it is now.
    const VuldoCitizenStateV01* citizen = FindCitizen(controller);
    RequireOperation(citizen != nullptr, "SCRIPT_TALK_NO_CITIZEN");
    RequireOperation(++talk.Frames <= Limit, "SCRIPT_TALK_TIMED_OUT");
    if (talk.Wait > 0) --talk.Wait;

    const VuldoPoint2 at = controller.PlayerPoint();
    const VuldoPoint2 there{citizen->X, citizen->Y};
    const std::int32_t heading = controller.CameraHeading();
    const std::int32_t wanted = VuldoOriginalAiMath::Heading(at, there);
    const bool aligned = std::abs(TurnBetween(heading, wanted)) <= 8;
    talk.Turn.Toward(input_, by_keys_(), heading, wanted, 4);
    const std::int32_t distance = VuldoOriginalAiMath::ApproximateDistance(at, there);
    SetForward(aligned && distance > SpeakingRange);
    if (!aligned || distance > SpeakingRange + 30 || talk.Wait > 0) return false;
    input_.Key("E", true);
    talk.UseHeld = true;
    talk.Wait = 30;
    return false;
  }

  void SetForward(bool forward) {
    if (talk_->Forward == forward) return;
    input_.Key("W", forward);
    talk_->Forward = forward;
  }

  void Release() {
    if (!talk_) return;
    talk_->Turn.Release(input_);
    if (talk_->Forward) input_.Key("W", false);
    if (talk_->UseHeld) input_.Key("E", false);
    talk_->Forward = false;
    talk_->UseHeld = false;
  }

  engine::ScriptedInput& input_;
  const std::shared_ptr<VuldoMapWorldSessionV01>& world_;
  TurnByKeys by_keys_;
  std::optional<Talk> talk_;
};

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
    if (wall.LevelId == map.LevelId && std::ranges::find(gates, wall.SurfaceBindingId) != gates.end())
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
    VuldoStartingDungeonPlayableController& controller = RequireController(world_);
    const BoundMap& map = *controller.Map();
    std::vector<WalkCell> targets;
    if (Trim(rest).empty()) {
      targets = GateCells(map);
    } else {
      const std::vector<std::int32_t> cell = Integers(rest, 2, "enter X Y");
      targets.push_back({cell[0], cell[1]});
    }
    const VuldoPoint2 at = controller.PlayerPoint();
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
    VuldoStartingDungeonPlayableController* controller = world_ ? world_->Controller() : nullptr;
    const BoundMap* map = controller != nullptr ? controller->Map() : nullptr;
    if (map != nullptr && (map->MapId != use.MapId || map->Epoch != use.Epoch)) return true;
    if (use.UseHeld) {
      input_.Key("E", false);
      use.UseHeld = false;
    }
    RequireOperation(++use.Frames <= Limit, "SCRIPT_GATE_TIMED_OUT:{},{}", use.Gate.X, use.Gate.Y);
    // A gate taken on the way ends the walk as the map changes.
    if (!use.Walked) {
      use.Walked = walker_->Step(use.WalkTo) == ScriptCommandResult::Done;
      return false;
    }
    // The map changes a few frames after the press, or once the window behind the gate is ready.
    if (map == nullptr || controller->Map() == nullptr) return false;
    if (use.Wait > 0) {
      --use.Wait;
      return false;
    }
    const VuldoPoint2 at = controller->PlayerPoint();
    const VuldoPoint2 gate{use.Gate.X * UnitsPerCell + UnitsPerCell / 2,
                           use.Gate.Y * UnitsPerCell + UnitsPerCell / 2};
    if (!use.Turn.Toward(input_, by_keys_(), controller->CameraHeading(),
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

void RegisterJourneyCommands(engine::InputScript& script, engine::ScriptedInput& input,
                             const std::shared_ptr<VuldoMapWorldSessionV01>& world,
                             JourneyControls controls) {
  const TurnByKeys by_keys = [settings = controls.Settings] {
    return settings && settings().ControlProfile == VuldoControlProfileV01::ClassicVuldo;
  };
  auto walker = std::make_shared<Walker>(input, world, by_keys);
  script.Register("walk", [walker](std::string_view rest) { return walker->Step(rest); });
  auto gate_user = std::make_shared<GateUser>(input, world, walker, by_keys);
  script.Register("gate", [gate_user](std::string_view rest) {
    RequireData(Trim(rest).empty(), "SCRIPT_USAGE:gate");
    return gate_user->Step(rest);
  });
  script.Register("enter", [gate_user](std::string_view rest) {
    RequireData(!Trim(rest).empty(), "SCRIPT_USAGE:enter X Y");
    return gate_user->Step(rest);
  });
  auto fighter = std::make_shared<Fighter>(input, world, by_keys, walker, controls);
  script.Register("fight", [fighter](std::string_view rest) { return fighter->Step(rest); });
  auto talker = std::make_shared<Talker>(input, world, by_keys);
  script.Register("talk", [talker](std::string_view rest) { return talker->Step(rest); });

  struct Facing {
    Turner Turn;
    int Frames = 0;
  };
  auto facing = std::make_shared<std::optional<Facing>>();
  script.Register("face", [&input, &world, facing, by_keys](std::string_view rest) {
    const std::int32_t target = Integers(rest, 1, "face HEADING")[0];
    RequireData(target >= 0 && target < 512, "SCRIPT_USAGE:face HEADING (0 to 511)");
    const std::int32_t heading = RequireController(world).CameraHeading();
    if (!*facing) facing->emplace();
    Facing& face = **facing;
    const bool done = face.Turn.Toward(input, by_keys(), heading, target, 1);
    if (!done && ++face.Frames > 240) {
      face.Turn.Release(input);
      facing->reset();
      RequireOperation(false, "SCRIPT_FACE_TIMED_OUT:{} at {}", target, heading);
    }
    if (!done) return ScriptCommandResult::CallAgain;
    facing->reset();
    return ScriptCommandResult::Done;
  });

  script.Register("places", [&world](std::string_view rest) {
    const std::string_view file = Trim(rest);
    RequireData(!file.empty(), "SCRIPT_USAGE:places FILE");
    RequireOperation(world != nullptr && world->Locations() != nullptr, "SCRIPT_JOURNEY_GAME_REQUIRED");
    const VuldoWorldLocationRegistryV02& registry = *world->Locations();
    const VuldoOriginalTravelTerrainV01* terrain = world->Terrain();
    std::string text;
    for (const VuldoWorldLocationDefinitionV02& place : registry.Locations) {
      if (!place.Active() || place.DestinationMapId.empty()) continue;
      text += fmt::format("location {} {}", place.DestinationMapId, EnumName(place.LocationClass));
      // The climate is the terrain's family at the place, as its wilderness reads it.
      if (place.LocationClass != VuldoWorldLocationClassV02::DungeonOrSpecial && place.SourceSlot >= 0)
        text += fmt::format(" {} {}", VuldoSettlementLocationCompilerV01::GenerateLayout(place).BaseMifName,
                            terrain != nullptr ? terrain->TerrainFamilyAt(place.WorldX, place.WorldY) : -1);
      text += '\n';
    }
    if (const VuldoStartingDungeonPlayableController* controller = world->Controller();
        controller != nullptr && controller->Map() != nullptr && controller->Map()->Package) {
      const BoundMap& map = *controller->Map();
      for (const VuldoNormalizedTransition& door : map.Package->LevelTransitions())
        if (door.BuildingAccess)
          text += fmt::format("building {} {} {} {}\n", door.BuildingAccess->BuildingInstanceId,
                              door.BuildingAccess->BuildingFamily, door.X, door.Y);
      std::vector<std::string_view> gates;
      for (const VuldoNormalizedSurfaceBinding& binding : map.Package->SurfaceBindings)
        if (binding.LevelId == map.LevelId &&
            VuldoWildernessProductRuntimeV01::IsSettlementGateAssetId(binding.SourceAssetId))
          gates.push_back(binding.SurfaceBindingId);
      if (WildernessDirector* wilderness = world->WildernessFlow();
          wilderness != nullptr && VuldoWildernessProductRuntimeV01::TryParseMapId(map.MapId))
        for (const VuldoWildernessInteriorEntranceV01& entrance :
             wilderness->RequireWildernessWindow(std::string_view(map.MapId)).InteriorEntrances)
          text += fmt::format("entrance {} {} {} {}\n", entrance.DestinationMapId, entrance.InteriorFamily,
                              entrance.WindowX, entrance.WindowY);
      // A gate stands in the level's outermost cells; its heading is the way out through it.
      const auto level = std::ranges::find(map.Package->Levels, map.LevelId, &VuldoNormalizedLevel::LevelId);
      const std::int32_t width = level != map.Package->Levels.end() ? level->Width : 0;
      const std::int32_t height = level != map.Package->Levels.end() ? level->Height : 0;
      for (const VuldoNormalizedSurfaceDescriptor& wall : map.Package->WallDescriptors) {
        if (wall.LevelId != map.LevelId || std::ranges::find(gates, wall.SurfaceBindingId) == gates.end())
          continue;
        const std::int32_t out = wall.X == 0            ? 384
                                 : wall.X == width - 1  ? 128
                                 : wall.Y == 0          ? 256
                                 : wall.Y == height - 1 ? 0
                                                        : -1;
        text += fmt::format("gate {} {} {}\n", wall.X, wall.Y, out);
      }
      for (const VuldoNormalizedTransition& stair : map.Package->LevelTransitions())
        if (stair.LevelId == map.LevelId && (stair.Kind == VuldoMapTransitionVocabularyV01::LevelUp ||
                                             stair.Kind == VuldoMapTransitionVocabularyV01::LevelDown))
          text += fmt::format("stair {} {} {}\n", stair.X, stair.Y, stair.Kind);
      for (const VuldoPopulationActorRuntime* actor : controller->ActiveActorRuntimes()) {
        const VuldoActorRuntimeStateV01* state = actor->FoundationState().get();
        if (state == nullptr || !state->Alive() ||
            state->StableInstanceId.find(":quest-actor:") == std::string::npos)
          continue;
        text += fmt::format("quest-actor {} {} {}\n", state->Position.X / UnitsPerCell,
                            state->Position.Y / UnitsPerCell, state->StableInstanceId);
      }
      std::vector<VuldoPopulationInteractionRuntime*> npcs;
      if (const engine::Node* root = map.PopulationRoot.Get()) root->GetComponentsInChildren(npcs);
      for (const VuldoPopulationInteractionRuntime* npc : npcs) {
        if (npc->Consumed) continue;
        if (npc->StableInstanceId.find(":quest-npc:") != std::string::npos)
          text +=
              fmt::format("quest-npc {} {} {}\n", npc->SourceCellX, npc->SourceCellY, npc->StableInstanceId);
        else if (npc->Kind == VuldoPopulationInteractionKind::QuestItemAnchor && !npc->ItemId.empty())
          text += fmt::format("quest-item {} {} {}\n", npc->SourceCellX, npc->SourceCellY, npc->ItemId);
      }
    }
    WriteFile(std::filesystem::path(file), text);
    return ScriptCommandResult::Done;
  });

  script.Register("goto", [&world](std::string_view rest) {
    const std::string_view map_id = Trim(rest);
    RequireData(!map_id.empty() && map_id.find(' ') == std::string_view::npos, "SCRIPT_USAGE:goto MAP_ID");
    IAtlasReview* review = world ? world->AtlasReview() : nullptr;
    RequireOperation(review != nullptr, "SCRIPT_JOURNEY_GAME_REQUIRED");
    std::string result;
    RequireOperation(review->TryArriveAtMap(map_id, result), "SCRIPT_GOTO_FAILED:{}", result);
    return ScriptCommandResult::Done;
  });
}

}  // namespace vuldo
