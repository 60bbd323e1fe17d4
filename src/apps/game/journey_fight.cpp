// The `fight` command: the nearest foe fought by input until it falls.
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
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "frontend/input/attack_input.h"
#include "frontend/input/bindings.h"
#include "gameplay/combat/player_combat.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/player_view.h"
#include "gameplay/controller/session.h"
#include "gameplay/people/street.h"
#include "rules/combat/actor_state.h"
#include "rules/combat/ai_geometry.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/citizen_runtime.h"
#include "shell/map_world_session.h"

namespace vuldo::journey {
namespace {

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
const VuldoActorRuntimeStateV01* FindFoe(const GameplayParts& play, std::string_view id, std::int32_t range) {
  const VuldoPoint2 at = play.View->PlayerPoint();
  const VuldoActorRuntimeStateV01* nearest = nullptr;
  std::int32_t nearest_distance = range + 1;
  const BoundMap* map = play.Map();
  if (map == nullptr) return nullptr;
  for (const VuldoPopulationActorRuntime* actor : map->LiveActors()) {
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

// The nearest living citizen within the citizens' search range of the player that no other citizen stands
// within a blow's reach of; the nearest of all when every one has company; null for none. Citizens pass
// through each other, and two who met while they stood for the player can walk on as one.
const VuldoCitizenStateV01* FindLoneCitizen(const GameplayParts& play, std::int32_t range,
                                            std::int32_t reach) {
  const Street* street = play.Citizens();
  if (street == nullptr) return nullptr;
  const VuldoPoint2 at = play.View->PlayerPoint();
  const std::vector<VuldoCitizenRuntimeV01*> citizens = street->Citizens();
  const VuldoCitizenStateV01* nearest = nullptr;
  const VuldoCitizenStateV01* nearest_alone = nullptr;
  std::int32_t nearest_distance = range + 1;
  std::int32_t nearest_alone_distance = range + 1;
  for (const VuldoCitizenRuntimeV01* citizen : citizens) {
    if (citizen->State == nullptr || !citizen->IsAlive()) continue;
    const VuldoPoint2 point{citizen->State->X, citizen->State->Y};
    const std::int32_t distance = VuldoOriginalAiMath::ApproximateDistance(at, point);
    if (distance < nearest_distance) {
      nearest = citizen->State.get();
      nearest_distance = distance;
    }
    const bool alone = std::ranges::none_of(citizens, [&](const VuldoCitizenRuntimeV01* other) {
      return other != citizen && other->State != nullptr && other->IsAlive() &&
             VuldoOriginalAiMath::ApproximateDistance(point, {other->State->X, other->State->Y}) <= reach;
    });
    if (alone && distance < nearest_alone_distance) {
      nearest_alone = citizen->State.get();
      nearest_alone_distance = distance;
    }
  }
  return nearest_alone != nullptr ? nearest_alone : nearest;
}

// Fights the nearest living foe by input: readies the weapon, turns to the foe, steps up to it with the
// forward key and swings as the control profile does until it is dead. A foe close by but out of reach
// of a blow (across a counter or a corner) is given a moment to come round; then the player walks to a cell
// beside it. A citizen fought is the nearest who stands alone, and is struck only while no other is in reach.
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
    const GameplayParts& play = RequirePlay(world_);
    std::string id;
    if (citizen) {
      const VuldoCitizenStateV01* victim =
          FindLoneCitizen(play, CitizenSearchRange, PlayerCombat::MeleeRangeStored);
      RequireOperation(victim != nullptr && victim->Identity != nullptr, "SCRIPT_FIGHT_NO_CITIZEN");
      id = victim->Identity->StableCitizenId;
    } else {
      const VuldoActorRuntimeStateV01* foe = FindFoe(play, {}, SearchRange);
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
    const GameplayParts& play = RequirePlay(world_);
    if (fight.StrokeTo) {
      input_.MoveMouse(*fight.StrokeTo);
      fight.StrokeTo.reset();
      return false;
    }
    ReleasePresses();
    VuldoPoint2 position;
    if (fight.Citizen) {
      // A fallen citizen is no longer among the living.
      const VuldoCitizenStateV01* victim = FindCitizen(play, fight.FoeId, 0);
      if (victim == nullptr) return true;
      position = {victim->X, victim->Y};
    } else {
      const VuldoActorRuntimeStateV01* foe = FindFoe(play, fight.FoeId, 0);
      if (foe == nullptr || !foe->Alive()) return true;
      position = foe->Position;
    }
    const Session& session = *play.Record;
    RequireOperation(session.HasState() && session.RequireState().Player.Alive, "SCRIPT_FIGHT_LOST:{}",
                     fight.FoeId);
    RequireOperation(++fight.Frames <= fight.Limit, "SCRIPT_FIGHT_TIMED_OUT:{}", fight.FoeId);
    if (fight.Wait > 0) --fight.Wait;
    if (fight.Approach) {
      try {
        if (walker_->Step(fmt::format("{} {}", fight.Approach->X, fight.Approach->Y), TakenGoal::Fail) ==
            ScriptCommandResult::CallAgain)
          return false;
      } catch (const Error&) {
        // A counter or a post on the way: another cell next time.
        fight.Blocked.push_back(*fight.Approach);
      }
      fight.Approach.reset();
      fight.OutOfReach = 0;
    }

    const VuldoPoint2 at = play.View->PlayerPoint();
    const std::int32_t heading = play.View->CameraHeading();
    const std::int32_t wanted = VuldoOriginalAiMath::Heading(at, position);
    const bool aligned = std::abs(TurnBetween(heading, wanted)) <= 12;
    fight.Turn.Toward(input_, by_keys_(), heading, wanted, 6);
    const std::int32_t distance = VuldoOriginalAiMath::ApproximateDistance(at, position);
    SetForward(aligned && distance > SwingRange);
    if (!aligned || distance > PlayerCombat::MeleeRangeStored || fight.Wait > 0) return false;
    if (!fight.Citizen && !InReach(play, fight.FoeId)) {
      if (++fight.OutOfReach < ReachWaitFrames) return false;
      SetForward(false);
      fight.Turn.Release(input_);
      fight.Approach = CellBeside(play, position, fight.Blocked);
      return false;
    }
    fight.OutOfReach = 0;
    if (session.RequireState().Player.WeaponState == VuldoWeaponState::Sheathed) {
      input_.Key("Q", true);
      fight.ReadyHeld = true;
      fight.Wait = 30;
      return false;
    }
    // A citizen is struck only once the blow would find it alone: a swing fells every citizen it reaches,
    // and one who walks past the foe, as citizens do before a drawn weapon, is let by.
    if (fight.Citizen && !AloneInReach(play, fight.FoeId)) return false;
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
  static bool InReach(const GameplayParts& play, std::string_view foe_id) {
    PlayerCombat* combat = play.Combat();
    if (combat == nullptr) return true;
    for (const VuldoActorRuntimeStatePtr& recipient :
         combat->AcquireMeleeStrikeRecipients(PlayerCombat::MeleeRangeStored))
      if (recipient != nullptr && recipient->StableInstanceId == foe_id) return true;
    return false;
  }

  // Whether a blow struck now would find the citizen of `id` and no other.
  static bool AloneInReach(const GameplayParts& play, std::string_view id) {
    PlayerCombat* combat = play.Combat();
    if (combat == nullptr) return true;
    const std::vector<VuldoCitizenRuntimeV01*> reached =
        combat->AcquireMeleeCitizenRecipients(PlayerCombat::MeleeRangeStored);
    return reached.size() == 1 && reached.front()->StableCitizenId() == id;
  }

  // The open cell beside the foe's (not the player's own, nor one found blocked) with the shortest way to it.
  static WalkCell CellBeside(const GameplayParts& play, VuldoPoint2 foe,
                             const std::vector<WalkCell>& blocked) {
    const BoundMap& map = *play.Map();
    const VuldoPoint2 at = play.View->PlayerPoint();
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

}  // namespace

void RegisterFightCommand(engine::InputScript& script, engine::ScriptedInput& input,
                          const std::shared_ptr<VuldoMapWorldSessionV01>& world, TurnByKeys by_keys,
                          std::shared_ptr<Walker> walker, JourneyControls controls) {
  auto fighter =
      std::make_shared<Fighter>(input, world, std::move(by_keys), std::move(walker), std::move(controls));
  script.Register("fight", [fighter](std::string_view rest) { return fighter->Step(rest); });
}

}  // namespace vuldo::journey
