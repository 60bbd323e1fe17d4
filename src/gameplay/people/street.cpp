#include "gameplay/people/street.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "base/error.h"
#include "base/log/log.h"
#include "engine/collision/collision_world.h"
#include "gameplay/controller/status_texts.h"
#include "maps/model/package.h"
#include "population/citizens/citizen_authority.h"
#include "population/citizens/citizen_movement.h"
#include "population/citizens/citizen_pool.h"
#include "population/citizens/guard_response.h"
#include "rules/items/item_transactions.h"
#include "rules/rpg/magic/visibility.h"
#include "scene/actors/actor_collision.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/citizen_runtime.h"
#include "scene/actors/interaction_runtime.h"
#include "scene/actors/population_asset_catalog.h"
#include "scene/actors/population_collision.h"
#include "scene/actors/population_runtime.h"
#include "scene/builder/prism_generator.h"
#include "scene/presentation/prism_coordinate_bridge.h"
#include "source/coordinate_bridge.h"
#include "world/clock_projection_records.h"

namespace vuldo {
namespace {

namespace Citizens = VuldoCitizenAuthorityV01;
namespace Guards = VuldoGuardResponseAuthorityV01;

bool ById(const VuldoCitizenRuntimeV01* a, const VuldoCitizenRuntimeV01* b) {
  return a->StableCitizenId() < b->StableCitizenId();
}

bool Present(const engine::Component& component) { return component.GetNode().ActiveInHierarchy(); }

// Map id + ":L" + level in three digits + ":citizen-guard:" + event sequence in eight.
std::string TransientGuardId(std::string_view map_id, std::int32_t level_index, std::int64_t sequence) {
  return fmt::format("{}:L{:03}:citizen-guard:{:08}", map_id, level_index, sequence);
}

bool Alive(const VuldoPopulationActorRuntime& actor) {
  const auto& state = actor.FoundationState();
  return state != nullptr && state->Alive();
}

// Wilderness citizens are drawn at most twelve cells from the player along each axis, and guards within a
// cell of the crime; the walk to them may go round a wall, so the search reaches twice as far.
constexpr std::int32_t kReachCells = 24;

// A citizen standing within this approximate distance of the player is pressed against the player's body
// (the two bodies touch some 50 units apart).
constexpr std::int32_t kPressedDistance = 72;
// Half a second pressed by a player who walks on, and a citizen hemmed in across the player's line backs away
// along it for some 0.9 s. One free to step across it, out of the view, waits a second and a half: a newcomer
// who walks up to talk keeps the key down a moment after the bodies meet, and one who pushes on that long
// means to pass.
constexpr std::int32_t kYieldAfterSteps = 7;
constexpr std::int32_t kStepAsideAfterSteps = 21;
constexpr bool kBothWays[] = {true, false};
constexpr std::int32_t kYieldSteps = 12;
// Off the player's line by this much, the citizen is out of the way: the bodies pass with room to spare.
constexpr std::int32_t kOutOfTheWay = 80;

// A citizen that walks up behind another keeps at least this far from it, so that the two never read as one.
constexpr std::int32_t kQueueGap = 48;
// Having waited behind another for two seconds, a citizen turns away as at a wall.
constexpr std::int32_t kQueueSteps = 28;

// Whether the step of `citizen` (the state of `self`) to `next` brings it within the queue gap of another
// citizen of the street ahead of it that stands or walks its way. Citizens that meet head-on or cross pass
// through each other as ever.
bool StepsIntoAnother(const VuldoCitizenStateV01& citizen, const VuldoCitizenRuntimeV01& self,
                      VuldoPoint2 next, const std::vector<VuldoCitizenRuntimeV01*>& street) {
  return std::any_of(street.begin(), street.end(), [&](const VuldoCitizenRuntimeV01* other) {
    if (other == &self || !Present(*other) || !other->IsAlive()) return false;
    const VuldoCitizenStateV01& ahead = *other->State;
    const bool standing = (ahead.Flags & Citizens::IdleFlag) != 0;
    if (!standing && ahead.Angle != citizen.Angle) return false;
    const std::int64_t dx = std::int64_t{ahead.X} - citizen.X;
    const std::int64_t dy = std::int64_t{ahead.Y} - citizen.Y;
    const std::int64_t along = citizen.Angle == 0     ? dy
                               : citizen.Angle == 128 ? dx
                               : citizen.Angle == 256 ? -dy
                                                      : -dx;
    return along > 0 && Citizens::ApproximateDistance(next.X, next.Y, ahead.X, ahead.Y) < kQueueGap;
  });
}

// A walking citizen keeps at least this far from the player's axis, half a cell, so that one who walks up to
// a player it does not stand for (a weapon drawn, or unseen) is whole in the view and not a face at the eye.
constexpr std::int32_t kPlayerGap = 64;

// A box, in cells, that holds a citizen's sprite over the point where it stands, with room to spare.
constexpr float kSightHalfWidth = 0.5f;
constexpr float kSightHeight = 1.0f;

// Whether the step of `citizen` to `next` brings it nearer to the player and within the player gap. A step
// away, or past at the gap, is free.
bool StepsIntoPlayer(const VuldoCitizenStateV01& citizen, VuldoPoint2 next, VuldoPoint2 player) {
  const std::int32_t after = Citizens::ApproximateDistance(next.X, next.Y, player.X, player.Y);
  return after < kPlayerGap &&
         after < Citizens::ApproximateDistance(citizen.X, citizen.Y, player.X, player.Y);
}

// The heading 0 (+Y), 128 (+X), 256 (-Y) or 384 (-X) along one axis.
std::uint16_t HeadingAlong(bool x_axis, bool positive) {
  if (x_axis) return positive ? 128 : 384;
  return positive ? 0 : 256;
}

}  // namespace

Street::Street(Session& session, BoundMap& map, Navigation& navigation, const PlayerView& view,
               const MapStateStore& store, Hooks hooks)
    : session_(session),
      map_(map),
      navigation_(navigation),
      view_(view),
      store_(store),
      hooks_(std::move(hooks)) {}

std::vector<VuldoCitizenRuntimeV01*> Street::Citizens() const {
  std::vector<VuldoCitizenRuntimeV01*> citizens = map_.StreetCitizens();
  std::sort(citizens.begin(), citizens.end(), ById);
  return citizens;
}

VuldoCitizenPoolRequestV01 Street::PoolRequest(VuldoCitizenGenerationModeV01 mode, VuldoPoint2 player) {
  const VuldoNormalizedMapPackage& package = *map_.Package;
  const VuldoNormalizedLevel* level = nullptr;
  for (const VuldoNormalizedLevel& candidate : package.Levels) {
    if (candidate.LevelId != map_.LevelId) continue;
    RequireOperation(level == nullptr, "Sequence contains more than one matching element");
    level = &candidate;
  }
  RequireOperation(level != nullptr, "Sequence contains no matching element");
  VuldoCitizenPoolRequestV01 request;
  request.MapId = map_.MapId;
  request.LevelIndex = level->LevelIndex;
  request.Mode = mode;
  request.PlayerX = player.X;
  request.PlayerY = player.Y;
  request.MapWidthCells = level->Width;
  request.MapHeightCells = level->Height;
  request.ClimateFamily = package.Identity.DistantLandProfile
                              ? package.Identity.DistantLandProfile->ClimateFamily
                              : std::string("TEMPERATE");
  request.WeatherDisplayCode = session_.CitizenWeatherDisplayCode & 0xFF;
  // A citizen stands only where the player can walk to it. The wilderness holds the streets of the towns it
  // passes, behind their walls, so its citizens keep to the ground the player can walk to from where they
  // stand. A town's keep to the streets that join the town's arrival, never to a yard closed by hedges or
  // walls; the town's doors open onto those streets too.
  std::vector<std::pair<std::int32_t, std::int32_t>> starts;
  std::int32_t radius = kReachCells;
  if (mode == VuldoCitizenGenerationModeV01::Settlement) {
    for (const VuldoNormalizedAnchor& anchor : package.PlayerStartAnchors)
      if (anchor.LevelId == level->LevelId) starts.emplace_back(anchor.X, anchor.Y);
    radius = std::max(level->Width, level->Height);
  }
  if (starts.empty())
    starts.emplace_back(VuldoCoordinateBridgeV01::VuldoUnitsToCell(player.X),
                        VuldoCoordinateBridgeV01::VuldoUnitsToCell(player.Y));
  // Found at the first placement, as the steps of most ticks place nobody.
  auto reach = std::make_shared<std::vector<CellReach>>();
  request.CellAcceptsCitizen = [this, &package, reach, starts = std::move(starts), radius](std::int32_t x,
                                                                                           std::int32_t y) {
    if (reach->empty())
      for (const auto& [start_x, start_y] : starts)
        reach->push_back(navigation_.CitizenReachFrom(package, start_x, start_y, radius));
    return std::any_of(reach->begin(), reach->end(),
                       [x, y](const CellReach& from) { return from.Contains(x, y); }) &&
           navigation_.CitizenCellAcceptsActor(package, x, y);
  };
  request.SurfaceElevation = [this, &package](std::int32_t x, std::int32_t y) {
    return navigation_.EncounterSurfaceElevation(package, x, y);
  };
  return request;
}

bool Street::InPlayerSight(std::int32_t x, std::int32_t y) const {
  const engine::Node* root = map_.CoordinateRoot();
  if (root == nullptr || map_.Package == nullptr) return false;
  const float floor =
      navigation_.EncounterSurfaceElevation(*map_.Package, VuldoCoordinateBridgeV01::VuldoUnitsToCell(x),
                                            VuldoCoordinateBridgeV01::VuldoUnitsToCell(y));
  const engine::Vec3 at = VuldoPrismCoordinateBridgeV01::VuldoUnitsToPrismWorld(root, x, y, floor);
  for (const float dx : {-kSightHalfWidth, kSightHalfWidth})
    for (const float dz : {-kSightHalfWidth, kSightHalfWidth})
      for (const float dy : {0.0f, kSightHeight})
        if (view_.InView(at + engine::Vec3(dx, dy, dz))) return true;
  return false;
}

void Street::WriteGenerator(const VuldoCitizenRngV01& rng) {
  session_.Commit(rng);
  if (map_.Persistent != nullptr) {
    map_.Persistent->RngState = rng.State;
    map_.Persistent->RngConsumptionCount = rng.ConsumptionCount;
  }
}

void Street::MaterializeTransientCitizens(VuldoPoint2 player,
                                          const std::vector<VuldoCitizenStateV01>* handoff) {
  if (map_.Package == nullptr) return;
  const VuldoCitizenTimeProjectionV01 time =
      Citizens::ProjectTimeBand(map_.Package->Identity.MapFamily, session_.CanonicalWorldMinutes);
  time_band_ = time.TimeBand;
  VuldoPopulationCompilerRuntimeV01* population = map_.Population.Get();
  if (time.GenerationMode == VuldoCitizenGenerationModeV01::Suppressed || population == nullptr) return;

  VuldoCitizenRngV01 rng = session_.DrawCopy();
  // A package without its one active level is broken and fails the binding.
  const VuldoCitizenPoolRequestV01 request = PoolRequest(time.GenerationMode, player);
  VuldoCitizenMaterializationV01 made;
  try {
    made = Citizens::Generate(request, rng);
  } catch (const std::exception& error) {
    // A street that cannot be placed leaves the town playable without citizens rather than failing the
    // binding. Its draws are not taken: the next binding tries the same stream.
    LogWarning(fmt::format("CITIZEN_STREET_UNAVAILABLE: {}: {}", map_.MapId, error.what()));
    return;
  }

  if (time.GenerationMode == VuldoCitizenGenerationModeV01::WildernessStaticBranch && handoff != nullptr &&
      !handoff->empty()) {
    std::map<std::int32_t, const VuldoCitizenStateV01*> by_ordinal;
    for (const VuldoCitizenStateV01& state : *handoff) {
      RequireOperation(
          state.Identity != nullptr && by_ordinal.emplace(state.Identity->PoolOrdinal, &state).second,
          "Sequence contains more than one matching element");
    }
    std::vector<VuldoPoint2> taken;
    for (const VuldoCitizenStateV01& citizen : made.Citizens) taken.push_back({citizen.X, citizen.Y});
    for (std::size_t i = 0; i < made.Citizens.size(); ++i) {
      const auto found = by_ordinal.find(made.Citizens[i].Identity->PoolOrdinal);
      if (found == by_ordinal.end()) continue;
      const VuldoCitizenStateV01& carried = *found->second;
      const std::int32_t cell_x = VuldoCoordinateBridgeV01::VuldoUnitsToCell(carried.X);
      const std::int32_t cell_y = VuldoCoordinateBridgeV01::VuldoUnitsToCell(carried.Y);
      if (carried.X < 0 || carried.Y < 0 || carried.X >= request.MapWidthCells * Citizens::CellSize ||
          carried.Y >= request.MapHeightCells * Citizens::CellSize)
        continue;
      if (Citizens::ApproximateDistance(carried.X, carried.Y, player.X, player.Y) > 3071) continue;
      if (!request.CellAcceptsCitizen(cell_x, cell_y)) continue;
      const VuldoPoint2 own{made.Citizens[i].X, made.Citizens[i].Y};
      const VuldoPoint2 wanted{carried.X, carried.Y};
      taken.erase(std::find(taken.begin(), taken.end(), own));
      if (std::find(taken.begin(), taken.end(), wanted) != taken.end()) {
        taken.push_back(own);
        continue;
      }
      taken.push_back(wanted);
      made.Citizens[i] = carried;
      made.Elevations[i] = request.SurfaceElevation(cell_x, cell_y);
    }
  }

  std::vector<VuldoCitizenRuntimeV01*> created = population->CreateTransientCitizens(made);
  for (VuldoCitizenRuntimeV01* citizen : created) citizen->SetFrozen(session_.SimulationFrozen);
  WriteGenerator(rng);
  if (!made.Citizens.empty() && map_.Persistent != nullptr) ++map_.Persistent->MutationSequence;
  yields_ = {};
  last_player_ = player;
  travel_ = {};
}

void Street::AdvanceCitizenRuntime(double elapsed_seconds) {
  if (session_.SimulationFrozen || map_.Package == nullptr) return;
  if (guard_queue_.UpdatesRemaining == 0 && !owns_street_ && map_.StreetCitizens().empty()) return;
  accumulator_ += static_cast<float>(std::max(0.0, elapsed_seconds));
  if (accumulator_ < CitizenSimulationTickSeconds) return;

  VuldoCitizenRngV01 rng = session_.DrawCopy();
  const VuldoPoint2 player = view_.PlayerPoint();
  if (player.X != last_player_.X || player.Y != last_player_.Y) {
    travel_ = {player.X - last_player_.X, player.Y - last_player_.Y};
    last_player_ = player;
  }
  while (accumulator_ >= CitizenSimulationTickSeconds) {
    accumulator_ -= CitizenSimulationTickSeconds;
    RestoreStreetPopulationAfterGuardBatchIfComplete(player, rng);
    // Listed once for the replacement pass and the steps, and again only when the pass replaced some.
    std::vector<VuldoCitizenRuntimeV01*> citizens = Citizens();
    if (!owns_street_ && RematerializeOutOfRangeCitizens(citizens, player, rng)) citizens = Citizens();
    VuldoCitizenControlV01 control;
    control.InteractionCursorActive = true;
    control.PlayerWeaponDrawn =
        session_.HasState() && session_.State->Player.WeaponState != VuldoWeaponState::Sheathed;
    control.PlayerInvisible = VuldoVisibilityRuntimeV01::IsInvisible(session_.Rpg);
    for (VuldoCitizenRuntimeV01* citizen : citizens)
      if (Present(*citizen) && citizen->Enabled() && citizen->IsAlive())
        MoveCitizen(*citizen, citizens, player, control, rng);
    AdvanceGuardResponse(rng);
  }
  WriteGenerator(rng);
}

void Street::MoveCitizen(VuldoCitizenRuntimeV01& citizen, const std::vector<VuldoCitizenRuntimeV01*>& street,
                         VuldoPoint2 player, VuldoCitizenControlV01 control, VuldoCitizenRngV01& rng) {
  // A citizen stands for the player who comes near, and the player's body stops at its body: one standing in
  // the player's way would hold the player there. Pressed for a second and a half by a player who walks on
  // into it, it steps aside, and stands again once out of the way; a player who stops against it to talk
  // keeps it in front of them. It never steps into a cell that another citizen holds, and a player who draws
  // a weapon or goes unseen is passed by as ever. One that walks up behind another waits a little way behind
  // it, so that two never stand on one point, and after two seconds turns away, so that a street never lines
  // up behind one who stands. It waits so too before a player whom it does not stand for, half a cell off,
  // and never walks through the player.
  VuldoCitizenStateV01 state = *citizen.State;
  Yield* yield = state.Identity != nullptr && state.Identity->PoolOrdinal >= 0 &&
                         state.Identity->PoolOrdinal < Citizens::CitizenPoolCapacity
                     ? &yields_[static_cast<std::size_t>(state.Identity->PoolOrdinal)]
                     : nullptr;
  if (yield != nullptr && yield->Steps > 0 && (control.PlayerWeaponDrawn || control.PlayerInvisible))
    yield->Steps = 0;
  if (yield != nullptr && yield->Steps > 0) {
    const std::optional<std::uint16_t> aside = AsideHeading(state, citizen, street, player, yield->MetAlongX);
    if (aside) {
      --yield->Steps;
      control.InteractionCursorActive = false;
      control.PrimaryActionPressed = true;
      control.PlayerTargetMoveSpeed = 1;
      state.Angle = *aside;
    } else {
      // Hemmed in: it stands where it is, and those who stand in the cells it would step into give way first,
      // so that a crowd in a narrow lane never holds the player for good.
      yield->Steps = 0;
      PassYieldOn(state, citizen, street, player, yield->MetAlongX);
    }
  }
  const VuldoCitizenMovementDecisionV01 preview =
      Citizens::Move(state, player.X, player.Y, control, false, 0);
  const bool window = CitizenCollisionTurnWindow(state);
  bool collision = false;
  std::uint16_t draw = 0;
  if (window) {
    collision = CitizenDestinationBlocked(state, CitizenForwardCollisionProbe(state, preview));
    if (collision) draw = rng.NextUInt16();
  } else {
    collision = CitizenDestinationBlocked(state, {preview.X, preview.Y});
  }
  VuldoCitizenMovementDecisionV01 decision =
      Citizens::Move(state, player.X, player.Y, control, collision, draw);
  const bool walked = !decision.IsIdling && !decision.TurnedForObstacle;
  if (!window && collision && walked) {
    // It waits until the way clears.
    decision.X = state.X;
    decision.Y = state.Y;
    decision.Frame = state.Frame;
  } else if (walked && (decision.X != state.X || decision.Y != state.Y)) {
    if (!StepsIntoAnother(state, citizen, {decision.X, decision.Y}, street) &&
        !StepsIntoPlayer(state, {decision.X, decision.Y}, player)) {
      decision.Frame = Citizens::AdvanceWalkingFrame(state.Frame);
      if (yield != nullptr) yield->Queued = 0;
    } else if (yield == nullptr || ++yield->Queued < kQueueSteps) {
      // It waits behind the one ahead, or before the player, as at a wall.
      decision.X = state.X;
      decision.Y = state.Y;
      decision.Frame = state.Frame;
    } else if (window) {
      // Waited long enough, it turns as at a wall ahead, by the turn's own draw.
      decision = Citizens::Move(state, player.X, player.Y, control, true, rng.NextUInt16());
    } else {
      // Away from the middle of its cell, where it may not turn across, it turns round on its line.
      decision.X = state.X;
      decision.Y = state.Y;
      decision.Frame = state.Frame;
      decision.Angle = static_cast<std::uint16_t>((state.Angle + 256) & 511);
      decision.TurnedForObstacle = true;
    }
  } else if (yield != nullptr && decision.IsIdling) {
    yield->Queued = 0;
  }
  if (yield != nullptr) UpdateYield(*yield, state, citizen, street, player, decision);
  citizen.ApplyMovement(decision, navigation_.EncounterSurfaceElevation(
                                      *map_.Package, VuldoCoordinateBridgeV01::VuldoUnitsToCell(decision.X),
                                      VuldoCoordinateBridgeV01::VuldoUnitsToCell(decision.Y)));
}

void Street::UpdateYield(Yield& yield, const VuldoCitizenStateV01& state,
                         const VuldoCitizenRuntimeV01& citizen,
                         const std::vector<VuldoCitizenRuntimeV01*>& street, VuldoPoint2 player,
                         const VuldoCitizenMovementDecisionV01& decision) {
  if (yield.Steps > 0) {
    const bool across = ((decision.Angle & 0x80) != 0) != yield.MetAlongX;
    const std::int32_t off_line = std::abs(yield.MetAlongX ? decision.Y - player.Y : decision.X - player.X);
    if (across && off_line >= kOutOfTheWay) yield.Steps = 0;
  } else {
    const bool pressed =
        decision.IsIdling && view_.WalkingOn() &&
        Citizens::ApproximateDistance(state.X, state.Y, player.X, player.Y) < kPressedDistance;
    yield.Held = pressed ? yield.Held + 1 : 0;
    // The player met it along the way they were walking when they came against it; a player who came
    // without a step seen meets it along the line between them.
    if (yield.Held == 1)
      yield.MetAlongX = travel_.X != 0 || travel_.Y != 0 ? std::abs(travel_.X) >= std::abs(travel_.Y)
                                                         : std::llabs(std::int64_t{state.X} - player.X) >=
                                                               std::llabs(std::int64_t{state.Y} - player.Y);
    // One that would step across the player's line, out of the view, waits longer than one hemmed in, as in a
    // lane, which backs away in front of the player or hands its yield on.
    const bool across =
        yield.Held >= kYieldAfterSteps && yield.Held < kStepAsideAfterSteps &&
        std::any_of(std::begin(kBothWays), std::end(kBothWays), [&](bool positive) {
          return CellAheadOpen(state, citizen, street, HeadingAlong(!yield.MetAlongX, positive));
        });
    if (yield.Held >= kYieldAfterSteps && !across)
      yield = {.Held = 0, .Steps = kYieldSteps, .MetAlongX = yield.MetAlongX};
  }
}

void Street::PassYieldOn(const VuldoCitizenStateV01& citizen, const VuldoCitizenRuntimeV01& self,
                         const std::vector<VuldoCitizenRuntimeV01*>& street, VuldoPoint2 player,
                         bool met_along_x) {
  const std::int32_t cell_x = VuldoCoordinateBridgeV01::VuldoUnitsToCell(citizen.X);
  const std::int32_t cell_y = VuldoCoordinateBridgeV01::VuldoUnitsToCell(citizen.Y);
  // Away from the player along the line the player came, and to either side of it.
  const std::int64_t away =
      met_along_x ? std::int64_t{citizen.X} - player.X : std::int64_t{citizen.Y} - player.Y;
  const std::int32_t back = away > 0 ? 1 : -1;
  const std::pair<std::int32_t, std::int32_t> cells[] = {
      met_along_x ? std::pair{cell_x + back, cell_y} : std::pair{cell_x, cell_y + back},
      met_along_x ? std::pair{cell_x, cell_y - 1} : std::pair{cell_x - 1, cell_y},
      met_along_x ? std::pair{cell_x, cell_y + 1} : std::pair{cell_x + 1, cell_y},
  };
  for (VuldoCitizenRuntimeV01* other : street) {
    if (other == &self || !Present(*other) || !other->IsAlive() || other->State->Identity == nullptr)
      continue;
    const std::int32_t ordinal = other->State->Identity->PoolOrdinal;
    if (ordinal < 0 || ordinal >= Citizens::CitizenPoolCapacity) continue;
    const std::pair at{VuldoCoordinateBridgeV01::VuldoUnitsToCell(other->State->X),
                       VuldoCoordinateBridgeV01::VuldoUnitsToCell(other->State->Y)};
    if (std::find(std::begin(cells), std::end(cells), at) == std::end(cells)) continue;
    Yield& theirs = yields_[static_cast<std::size_t>(ordinal)];
    if (theirs.Steps == 0) theirs = {.Held = 0, .Steps = kYieldSteps, .MetAlongX = met_along_x};
  }
}

bool Street::CellAheadOpen(const VuldoCitizenStateV01& citizen, const VuldoCitizenRuntimeV01& self,
                           const std::vector<VuldoCitizenRuntimeV01*>& street, std::uint16_t heading) {
  VuldoCitizenStateV01 probe = citizen;
  probe.Angle = heading;
  const VuldoPoint2 centre{Citizens::CenterOnCell(citizen.X), Citizens::CenterOnCell(citizen.Y)};
  const VuldoPoint2 ahead = CitizenForwardCollisionProbe(probe, {centre.X, centre.Y});
  if (CitizenDestinationBlocked(citizen, ahead)) return false;
  const std::int32_t cell_x = VuldoCoordinateBridgeV01::VuldoUnitsToCell(ahead.X);
  const std::int32_t cell_y = VuldoCoordinateBridgeV01::VuldoUnitsToCell(ahead.Y);
  return std::none_of(street.begin(), street.end(), [&](const VuldoCitizenRuntimeV01* other) {
    return other != &self && Present(*other) && other->IsAlive() &&
           VuldoCoordinateBridgeV01::VuldoUnitsToCell(other->State->X) == cell_x &&
           VuldoCoordinateBridgeV01::VuldoUnitsToCell(other->State->Y) == cell_y;
  });
}

std::optional<std::uint16_t> Street::AsideHeading(const VuldoCitizenStateV01& citizen,
                                                  const VuldoCitizenRuntimeV01& self,
                                                  const std::vector<VuldoCitizenRuntimeV01*>& street,
                                                  VuldoPoint2 player, bool met_along_x) {
  const std::int64_t dx = std::int64_t{citizen.X} - player.X;
  const std::int64_t dy = std::int64_t{citizen.Y} - player.Y;
  // Out of the way is across the line the player came along, towards the side the citizen already leans to.
  const bool aside_along_x = !met_along_x;
  const bool walks_along_x = (citizen.Angle & 0x80) != 0;
  const auto open = [&](std::uint16_t heading) { return CellAheadOpen(citizen, self, street, heading); };
  // The heading back along its own line away from the player, when that way is open. Where the middle of
  // its cell lies that way, the next cell does not matter.
  const auto back = [&]() -> std::optional<std::uint16_t> {
    const bool backs_positive = (walks_along_x ? dx : dy) > 0;
    const std::uint16_t heading = HeadingAlong(walks_along_x, backs_positive);
    const std::int32_t within = (walks_along_x ? citizen.X : citizen.Y) & (Citizens::CellSize - 1);
    const bool middle_behind = backs_positive ? within < Citizens::CollisionWindowMinimum
                                              : within > Citizens::CollisionWindowMaximum;
    if (middle_behind || open(heading)) return heading;
    return std::nullopt;
  };
  if (aside_along_x != walks_along_x && !CitizenCollisionTurnWindow(citizen)) {
    // A citizen turns only near the middle of its cell: it first backs away from the player along its line,
    // unless the way back is shut.
    if (const std::optional<std::uint16_t> heading = back()) return heading;
  }
  const bool positive =
      aside_along_x ? dx > 0 || (dx == 0 && citizen.Angle == 128) : dy > 0 || (dy == 0 && citizen.Angle == 0);
  for (const bool side : {positive, !positive})
    if (const std::uint16_t heading = HeadingAlong(aside_along_x, side); open(heading)) return heading;
  // Hemmed in on both sides, as in a lane one cell wide, a citizen on the player's line backs along it away
  // from the player, and steps aside where the way opens.
  if (aside_along_x != walks_along_x) return back();
  return std::nullopt;
}

bool Street::CitizenCollisionTurnWindow(const VuldoCitizenStateV01& citizen) {
  const std::int32_t along = (citizen.Angle & 0x80) != 0 ? citizen.X : citizen.Y;
  const std::int32_t within = ((along % Citizens::CellSize) + Citizens::CellSize) % Citizens::CellSize;
  return within >= Citizens::CollisionWindowMinimum && within <= Citizens::CollisionWindowMaximum;
}

VuldoPoint2 Street::CitizenForwardCollisionProbe(const VuldoCitizenStateV01& citizen,
                                                 const VuldoCitizenMovementDecisionV01& preview) {
  const std::int32_t x = Citizens::CenterOnCell(citizen.X);
  const std::int32_t y = Citizens::CenterOnCell(citizen.Y);
  switch (citizen.Angle) {
    case 0:
      return {preview.X, y + Citizens::CellSize};
    case 128:
      return {x + Citizens::CellSize, preview.Y};
    case 256:
      return {preview.X, y - Citizens::CellSize};
    case 384:
      return {x - Citizens::CellSize, preview.Y};
    default:
      Citizens::ValidateCardinal(citizen.Angle);
      return {};
  }
}

bool Street::CitizenDestinationBlocked(const VuldoCitizenStateV01& citizen, VuldoPoint2 point) {
  const VuldoNormalizedMapPackage& package = *map_.Package;
  const std::int32_t x = VuldoCoordinateBridgeV01::VuldoUnitsToCell(point.X);
  const std::int32_t y = VuldoCoordinateBridgeV01::VuldoUnitsToCell(point.Y);
  return !navigation_.CitizenCellAcceptsActor(package, x, y) ||
         !navigation_.CitizenCanTraverse(package, VuldoCoordinateBridgeV01::VuldoUnitsToCell(citizen.X),
                                         VuldoCoordinateBridgeV01::VuldoUnitsToCell(citizen.Y), x, y);
}

bool Street::RematerializeOutOfRangeCitizens(const std::vector<VuldoCitizenRuntimeV01*>& citizens,
                                             VuldoPoint2 player, VuldoCitizenRngV01& rng) {
  VuldoPopulationCompilerRuntimeV01* population = map_.Population.Get();
  if (population == nullptr || map_.Persistent == nullptr || map_.Package == nullptr) return false;
  if (citizens.empty()) return false;
  const VuldoCitizenTimeProjectionV01 time =
      Citizens::ProjectTimeBand(map_.Package->Identity.MapFamily, session_.CanonicalWorldMinutes);
  if (time.GenerationMode == VuldoCitizenGenerationModeV01::Suppressed) return false;
  scratch_.clear();
  for (const VuldoCitizenRuntimeV01* citizen : citizens)
    if (Present(*citizen)) scratch_.push_back(*citizen->State);
  VuldoCitizenRngV01 drawn = rng;
  VuldoCitizenPoolRequestV01 request = PoolRequest(time.GenerationMode, player);
  // Nobody vanishes or appears before the player's eyes: one out of range in sight walks on until the player
  // looks away, and its successor is placed out of sight.
  request.InPlayerSight = [this](std::int32_t x, std::int32_t y) { return InPlayerSight(x, y); };
  VuldoCitizenRematerializationV01 replaced;
  try {
    // Citizens who cannot be placed again stay where they are rather than stopping the frame.
    replaced = Citizens::RematerializeOutOfRange(request, scratch_, drawn);
  } catch (const std::exception& error) {
    scratch_.clear();
    LogWarning(fmt::format("CITIZEN_REPLACEMENT_UNAVAILABLE: {}: {}", map_.MapId, error.what()));
    return false;
  }
  scratch_.clear();
  rng = drawn;
  if (replaced.Replacements.empty()) return false;
  for (std::size_t i = 0; i < replaced.Replacements.size(); ++i) {
    if (const std::int32_t ordinal = replaced.Replacements[i].Identity->PoolOrdinal;
        ordinal >= 0 && ordinal < Citizens::CitizenPoolCapacity)
      yields_[static_cast<std::size_t>(ordinal)] = {};
    VuldoCitizenRuntimeV01& fresh = population->ReplaceTransientCitizen(
        std::make_shared<VuldoCitizenStateV01>(replaced.Replacements[i]), replaced.Elevations[i]);
    fresh.SetFrozen(session_.SimulationFrozen);
  }
  ++map_.Persistent->MutationSequence;
  return true;
}

void Street::ApplyWorldClockProjection(const VuldoWorldClockProjectionV02& projection) {
  RequireInRange(projection.WorldMinutes >= 0, "worldMinutes");
  const std::int32_t previous_weather = session_.CitizenWeatherDisplayCode;
  session_.CanonicalWorldMinutes = projection.WorldMinutes;
  session_.CitizenWeatherDisplayCode = projection.WeatherPresentation.DisplayCode;
  VuldoPopulationCompilerRuntimeV01* population = map_.Population.Get();
  if (map_.Package == nullptr || population == nullptr || map_.Persistent == nullptr) return;
  const VuldoCitizenTimeBandV01 band =
      Citizens::ProjectTimeBand(map_.Package->Identity.MapFamily, projection.WorldMinutes).TimeBand;
  if (band != time_band_) {
    time_band_ = band;
    population->ClearTransientCitizens();
    if (!owns_street_) MaterializeTransientCitizens(view_.PlayerPoint(), nullptr);
    return;
  }
  const auto snowy = [](std::int32_t code) { return (code & 0x7F) == 2; };
  if (snowy(previous_weather) != snowy(session_.CitizenWeatherDisplayCode))
    RebindCitizenPresentationFamilies();
}

void Street::RebindCitizenPresentationFamilies() {
  VuldoPopulationCompilerRuntimeV01* population = map_.Population.Get();
  if (population == nullptr || population->AssetCatalog == nullptr || map_.Package == nullptr) return;
  const std::optional<std::string> climate = map_.Package->Identity.DistantLandProfile
                                                 ? map_.Package->Identity.DistantLandProfile->ClimateFamily
                                                 : std::string("TEMPERATE");
  for (VuldoCitizenRuntimeV01* citizen : Citizens()) {
    if (citizen->State->Identity == nullptr) continue;
    auto identity = std::make_shared<VuldoCitizenIdentityV01>(*citizen->State->Identity);
    identity->PresentationSourceAssetId = Citizens::ResolvePresentationSource(
        identity->Gender, climate, session_.CitizenWeatherDisplayCode & 0xFF);
    citizen->RebindLivingVisual(population->AssetCatalog->Resolve(identity->PresentationSourceAssetId));
    if (auto* interaction = citizen->GetNode().GetComponent<VuldoPopulationInteractionRuntime>())
      interaction->SourceRecordId = identity->PresentationSourceAssetId;
    citizen->State->Identity = std::move(identity);
  }
}

std::vector<VuldoCitizenStateV01> Street::CaptureWildernessCitizenHandoff(
    std::string_view destination_map_id, std::int32_t destination_level_index) const {
  const std::optional<WindowStep> step = AdjacentWildernessWindowStep(map_.MapId, destination_map_id);
  if (!step) return {};
  std::vector<VuldoCitizenStateV01> states;
  for (const VuldoCitizenRuntimeV01* citizen : Citizens()) states.push_back(*citizen->State);
  if (states.empty()) return {};
  return Citizens::RebaseAdjacentWildernessWindow(states, destination_map_id, destination_level_index,
                                                  step->DeltaX, step->DeltaY,
                                                  Citizens::WildernessWindowShiftVuldoUnits);
}

void Street::SetSimulationFrozen(bool frozen) {
  for (VuldoCitizenRuntimeV01* citizen : Citizens()) citizen->SetFrozen(frozen);
  if (!frozen && map_.Builder && map_.Builder->GeneratedRoot() != nullptr) accumulator_ = 0;
}

void Street::CommitCitizenCorpseGold(std::string_view citizen_id, std::int32_t amount) {
  if (amount < 1) return;
  RequireOperation(session_.ItemCatalog != nullptr, "ITEM_CATALOG_REQUIRED");
  VuldoItemRuntimeStateV01& items = session_.RequireState().ItemRuntime;
  VuldoItemTransactionRequestV01 request;
  request.TransactionId = fmt::format("CITIZEN_CORPSE_GOLD:{}:{}", items.GameSessionGenerationId, citizen_id);
  request.Kind = VuldoItemTransactionKindV01::GainGold;
  request.Amount = amount;
  const VuldoDefinitionEquipmentPermissionAuthorityV01 permissions;
  const VuldoInventoryTransactionRuntimeV01 runtime(*session_.ItemCatalog, permissions);
  const VuldoItemTransactionResultV01 result = runtime.Execute(items, request);
  RequireOperation(result.Committed, "CITIZEN_CORPSE_GOLD_TRANSACTION_FAILED:{}", result.Code);
  if (hooks_.SynchronizeProductProjection) hooks_.SynchronizeProductProjection();
}

// The guard response.

std::int32_t Street::ActiveTransientGuardCount() const {
  std::int32_t count = 0;
  for (const auto& handle : map_.Actors)
    if (const VuldoPopulationActorRuntime* actor = handle.Get();
        actor != nullptr && guard_ids_.contains(actor->StableInstanceId()) && Present(*actor) &&
        Alive(*actor))
      ++count;
  return count;
}

std::int32_t Street::SourceActiveGuardResponseActorCount() const {
  const std::int32_t encounters =
      hooks_.LiveDynamicEncounterActorCount ? hooks_.LiveDynamicEncounterActorCount() : 0;
  return encounters + ActiveTransientGuardCount();
}

void Street::ArmGuardResponse(GuardResponseCallbackKindV01 kind, std::int32_t origin_cell_x,
                              std::int32_t origin_cell_y) {
  guard_queue_ = Guards::ArmQueue();
  callback_kind_ = kind;
  origin_cell_x_ = origin_cell_x;
  origin_cell_y_ = origin_cell_y;
}

void Street::DropGuardResponse() {
  guard_queue_ = {};
  callback_kind_ = GuardResponseCallbackKindV01::None;
}

std::string Street::GuardFamily(GuardResponseCallbackKindV01 kind) const {
  if (map_.Package == nullptr) return {};
  if (kind == GuardResponseCallbackKindV01::NoticedTheft && hooks_.TheftGuardFamily)
    if (std::string parent = hooks_.TheftGuardFamily(); !parent.empty()) return parent;
  return map_.Package->Identity.MapFamily;
}

bool Street::GuardsAnswerTheft() const {
  return SupportsSourceGuardResponse(GuardFamily(GuardResponseCallbackKindV01::NoticedTheft));
}

void Street::AdvanceGuardResponse(VuldoCitizenRngV01& rng) {
  if (guard_queue_.UpdatesRemaining == 0 || map_.Package == nullptr) return;
  const std::string family = GuardFamily(callback_kind_);
  if (!SupportsSourceGuardResponse(family)) {
    DropGuardResponse();
    return;
  }
  const VuldoGuardQueueTickV01 tick = Guards::AdvanceQueue(guard_queue_);
  guard_queue_ = tick.State;
  if (!tick.InvokeCallback) return;
  EmitGuardResponseAudioEvent();
  ClearSourceStreetAndActorSlotsForGuardBatch();
  PlaceGuardBatch(family, rng);
}

void Street::EmitGuardResponseAudioEvent() {
  const std::string_view event = PendingGuardResponseAudioEventId();
  callback_kind_ = GuardResponseCallbackKindV01::None;
  if (!event.empty() && session_.GuardResponseAudioEventHandler)
    session_.GuardResponseAudioEventHandler(event);
}

void Street::ClearSourceStreetAndActorSlotsForGuardBatch() {
  VuldoPopulationCompilerRuntimeV01* population = map_.Population.Get();
  RequireOperation(population != nullptr && map_.Persistent != nullptr,
                   "GUARD_RESPONSE_COMPLETE_MAP_BINDING_REQUIRED");
  if (hooks_.CloseCitizenDialogue) hooks_.CloseCitizenDialogue();
  std::vector<std::string> removed;
  for (const auto& [id, blueprint] : population->DynamicActorBlueprints()) removed.push_back(id);
  for (const std::string& id : removed) store_.ForgetActor(map_, id);
  if (!removed.empty()) ++map_.Persistent->MutationSequence;
  for (const std::string& id : guard_ids_) store_.ForgetActor(map_, id);
  population->ClearDynamicActors();
  population->ClearTransientRuntimeObjects();
  guard_ids_ = {};
  owns_street_ = true;
  if (hooks_.RefreshActors) hooks_.RefreshActors();
}

void Street::PlaceGuardBatch(std::string_view family, VuldoCitizenRngV01& rng) {
  const VuldoNormalizedMapPackage& package = *map_.Package;
  const VuldoGuardBatchPlanV01 plan = Guards::CreateBatchPlan(SourceCityTypeIndex(family), rng);
  // Guards never stand in a cell that a living actor holds, nor two in one cell, nor in the player's own
  // cell: one placed there would stand inside the player. A guard in a cell beside it stands half a cell or
  // more from any point of the player's cell, clear of both bodies.
  const VuldoPoint2 player = view_.PlayerPoint();
  const std::int32_t player_x = VuldoCoordinateBridgeV01::VuldoUnitsToCell(player.X);
  const std::int32_t player_y = VuldoCoordinateBridgeV01::VuldoUnitsToCell(player.Y);
  std::vector<std::pair<std::int32_t, std::int32_t>> reserved{{player_x, player_y}};
  for (const VuldoPopulationActorRuntime* actor : map_.LiveActors())
    if (Alive(*actor))
      reserved.emplace_back(VuldoCoordinateBridgeV01::VuldoUnitsToCell(actor->FoundationState()->Position.X),
                            VuldoCoordinateBridgeV01::VuldoUnitsToCell(actor->FoundationState()->Position.Y));
  // Guards come for the player, so none stands behind a wall or hedge that it cannot walk round to them,
  // nor inside a tree, a fixture or a keeper, which the cells' floor plan leaves open.
  const CellReach reach = navigation_.CitizenReachFrom(package, player_x, player_y, kReachCells);
  const engine::Node* root = map_.CoordinateRoot();
  std::vector<VuldoActorInstance> guards;
  for (std::int32_t i = 0; i < plan.RequestedGuardCount; ++i) {
    const VuldoGuardPlacementResultV01 placement =
        Guards::SelectPlacement(origin_cell_x_, origin_cell_y_, [&](std::int32_t x, std::int32_t y) {
          return reach.Contains(x, y) && navigation_.CitizenCellAcceptsActor(package, x, y) &&
                 std::find(reserved.begin(), reserved.end(), std::pair{x, y}) == reserved.end() &&
                 (root == nullptr ||
                  ActorBodyFits(*root, x, y, navigation_.EncounterSurfaceElevation(package, x, y)));
        });
    if (!placement.Placed) break;
    reserved.emplace_back(placement.CellX, placement.CellY);
    const std::int64_t sequence = session_.NextGuardEventId([&](std::int64_t candidate) {
      const std::string id = TransientGuardId(map_.MapId, map_.LevelIndex, candidate);
      return session_.HasState() && std::any_of(session_.State->Actors.begin(), session_.State->Actors.end(),
                                                [&](const auto& actor) {
                                                  return actor != nullptr && actor->StableInstanceId == id;
                                                });
    });
    guards.push_back(Guards::CreateTransientGuard(
        map_.MapId, map_.LevelIndex, sequence, placement, plan, rng,
        navigation_.EncounterSurfaceElevation(package, placement.CellX, placement.CellY)));
  }
  if (guards.empty()) {
    RestoreStreetPopulationAfterGuardBatchIfComplete(view_.PlayerPoint(), rng);
    session_.Status = std::string(PlacementUnavailableStatus);
    return;
  }
  map_.RequirePopulation().CreateTransientActors(guards);
  if (hooks_.RefreshActors) hooks_.RefreshActors();
  for (const VuldoActorInstance& guard : guards) guard_ids_.insert(guard.StableInstanceId);
  for (VuldoPopulationActorRuntime* actor : map_.LiveActors()) {
    if (!guard_ids_.contains(actor->StableInstanceId())) continue;
    actor->SetFrozen(session_.SimulationFrozen);
    store_.AdmitActor(map_, *actor);
  }
  session_.Status =
      fmt::format(fmt::runtime(GameplayStatus::GuardsAdmitted), guards.size(), plan.RequestedGuardCount);
}

void Street::RestoreStreetPopulationAfterGuardBatchIfComplete(VuldoPoint2 player, VuldoCitizenRngV01& rng) {
  if (!owns_street_ || ActiveTransientGuardCount() > 0) return;
  owns_street_ = false;
  if (map_.Population.Get() == nullptr || map_.Persistent == nullptr) return;
  session_.Commit(rng);
  MaterializeTransientCitizens(player, nullptr);
  rng = session_.DrawCopy();
  session_.Status = std::string(StreetRestoredStatus);
}

bool Street::IsTransientGuard(const VuldoPopulationActorRuntime& actor) const {
  return guard_ids_.contains(actor.StableInstanceId());
}

bool Street::IsTransientGuardContainer(std::string_view container_id) const {
  constexpr std::string_view Suffix = ":corpse";
  if (!container_id.ends_with(Suffix)) return false;
  return guard_ids_.contains(std::string(container_id.substr(0, container_id.size() - Suffix.size())));
}

}  // namespace vuldo
