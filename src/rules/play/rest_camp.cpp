/*
 * Runs a rest as a small state machine whose only end is `Complete`, which writes the map's record
 * of the last rest and sets `result_`. The constructor takes the starting values and may already
 * complete the sequence with a refusal; otherwise `AdvanceHour` is called until a death, an
 * encounter or the hour limit ends it. The character state is the source of health, magicka and
 * fatigue, and the map's player receives copies of them.
 */
#include "rules/play/rest_camp.h"

#include <fmt/format.h>

#include "base/error.h"
#include "rules/rpg/magic/timed_effects.h"
#include "rules/rpg/recovery_runtime.h"

namespace vuldo {
namespace {

constexpr const char* Interrupted = "Your rest has been interrupted.";

}  // namespace

// The starting values are taken before `RefuseAtBegin`, because a refusal already reports them in
// its result. The hour limit reads the member `request_`, as the parameter has been moved from by
// then.
VuldoRestCampSequenceV01::VuldoRestCampSequenceV01(const VuldoGlobalRpgRegistryV01& registry,
                                                   VuldoGlobalRpgStateV01& rpg,
                                                   VuldoStartingDungeonStateV01& dungeon,
                                                   VuldoRestCampRequestV02 request)
    : registry_(registry),
      rpg_(rpg),
      dungeon_(dungeon),
      request_(std::move(request)),
      starting_world_minutes_(dungeon.RestCamp.WorldMinutes),
      starting_health_(rpg.Health),
      starting_magicka_(rpg.Magicka),
      starting_fatigue_(rpg.FatigueStored),
      requested_recovery_hours_(request_.Mode == VuldoRestModeV02::UntilFullyHealed
                                    ? VuldoRestCampRuntimeV02::MaximumFullRecoveryHours
                                    : request_.RequestedHours) {
  RefuseAtBegin();
}

// The order decides which answer is given when several apply: cancelling wins even for a dead
// player, and death wins over the city and hostile checks. Refusals also overwrite the last-rest
// fields of the map state, but leave its clock alone.
void VuldoRestCampSequenceV01::RefuseAtBegin() {
  if (request_.Mode == VuldoRestModeV02::Cancel)
    return Complete(VuldoRestOutcomeV02::Cancelled, false, "Rest cancelled.");
  if (DeathCheck()) return;
  if (request_.InCityWithoutRoom)
    return Complete(VuldoRestOutcomeV02::RestDeniedCityNoRoom, false,
                    "You must secure a room before resting here.");
  if (request_.HostileNearby)
    return Complete(VuldoRestOutcomeV02::RestDeniedHostileNearby, false,
                    "You cannot rest while enemies are nearby.");
  if (request_.Mode == VuldoRestModeV02::CampForAWhile &&
      (request_.RequestedHours < 1 || request_.RequestedHours > 24))
    return Complete(VuldoRestOutcomeV02::InvalidDuration, false,
                    std::string(VuldoRestCampRuntimeV02::InvalidDurationMessage));
}

VuldoRestCampStepV01 VuldoRestCampSequenceV01::AdvanceHour() {
  RequireOperation(!IsComplete(), "REST_SEQUENCE_ALREADY_COMPLETE");
  // Reads the members when it is called, so it has to run after any `Complete` of this step to
  // report the result.
  const auto step = [this](bool advanced) {
    return VuldoRestCampStepV01{advanced, completed_hours_, IsComplete(), result_};
  };
  if (DeathCheck()) return step(false);
  // This interruption comes before the hour is rested. With hour 3 requested, the third call stops
  // with 2 completed hours and records 3 as the interruption hour; with hour 1 nothing was rested
  // and `Executed` is false.
  if (request_.AuthorityInterruptionHour == completed_hours_ + 1) {
    CopyVitalsToPlayer();
    Complete(VuldoRestOutcomeV02::RestInterruptedByRandomEncounter, completed_hours_ > 0, Interrupted,
             completed_hours_ + 1);
    return step(false);
  }

  VuldoRestCampStateV02& camp = dungeon_.RestCamp;
  const std::int64_t hour_start = camp.WorldMinutes;
  VuldoRecoveryRuntimeV01::Advance(registry_, rpg_, VuldoRestCampRuntimeV02::RecoveryTicksPerHour, 0);
  VuldoMagicRuntimeV01::AdvanceEffects(rpg_, VuldoRestCampRuntimeV02::MinutesPerHour);
  ++completed_hours_;
  camp.WorldMinutes += VuldoRestCampRuntimeV02::MinutesPerHour;
  CopyVitalsToPlayer();
  // The hour that killed the character is already counted, so such a rest is reported as executed.
  DeathCheck();
  // The callback gets the hour just rested, for example minutes 600 and 660. That hour stays
  // counted, so the recorded interruption hour equals the completed hours, unlike the check before
  // the hour. An empty callback is skipped, since calling it would throw.
  if (!IsComplete() && request_.SourceEncounterInterruption &&
      request_.SourceEncounterInterruption(hour_start, camp.WorldMinutes)) {
    Complete(VuldoRestOutcomeV02::RestInterruptedByRandomEncounter, true, Interrupted, completed_hours_);
  }
  // Comes after the death and encounter checks: an interruption in the last hour wins, and then no
  // corpses are cleared and no completed rest is counted. Recovery is tested only after an hour,
  // so a character who is already healthy still rests one.
  if (!IsComplete() && (completed_hours_ >= requested_recovery_hours_ ||
                        (request_.Mode == VuldoRestModeV02::UntilFullyHealed &&
                         VuldoRecoveryRuntimeV01::IsRestComplete(registry_, rpg_)))) {
    CompleteSuccessfully();
  }
  return step(true);
}

// Ends because every `AdvanceHour` either completes the sequence or adds an hour towards the
// limit. A sequence refused at the beginning skips the loop and returns its refusal.
VuldoRestCampResultV02 VuldoRestCampSequenceV01::RunToCompletion() {
  while (!IsComplete()) AdvanceHour();
  RequireOperation(result_.has_value(), "REST_SEQUENCE_RESULT_MISSING");
  return *result_;
}

// Either sign of death is enough: no health left on the character, or a map player no longer
// alive. `CopyVitalsToPlayer` does not touch `Alive`, so it is cleared here.
bool VuldoRestCampSequenceV01::DeathCheck() {
  if (rpg_.Health > 0 && dungeon_.Player.Alive) return false;
  CopyVitalsToPlayer();
  dungeon_.Player.Alive = false;
  Complete(VuldoRestOutcomeV02::RestInterruptedByDeath, completed_hours_ > 0, Interrupted);
  return true;
}

void VuldoRestCampSequenceV01::CopyVitalsToPlayer() {
  VuldoPlayerStateV01& player = dungeon_.Player;
  player.Health = rpg_.Health;
  player.Magicka = rpg_.Magicka;
  player.Fatigue = rpg_.FatigueStored;
  player.MaximumHealth = rpg_.Derived.MaximumHealth;
  player.MaximumMagicka = rpg_.Derived.MaximumMagicka;
  player.MaximumFatigue = rpg_.Derived.MaximumFatigueStored;
}

void VuldoRestCampSequenceV01::CompleteSuccessfully() {
  std::vector<std::string> removed;
  for (const VuldoActorRuntimeStatePtr& actor : dungeon_.Actors) {
    // Empty entries and actors in another state are passed over, so a corpse removed by an earlier
    // rest is not reported again.
    if (!actor || actor->State != VuldoAiState::CorpseOrRemnant) continue;
    actor->State = VuldoAiState::Removed;
    actor->TargetAcquired = false;
    actor->ImpactCommitted = false;
    dungeon_.RestCamp.RemovedCorpseActorIds.insert(actor->StableInstanceId);
    removed.push_back(actor->StableInstanceId);
  }
  ++dungeon_.RestCamp.CompletedRestCount;
  if (request_.Mode == VuldoRestModeV02::UntilFullyHealed) {
    Complete(VuldoRestOutcomeV02::RestCompletedFullyHealed, true, "You have rested until fully healed.",
             std::nullopt, std::move(removed));
  } else {
    Complete(
        VuldoRestOutcomeV02::RestCompletedRequestedDuration, true,
        fmt::format("You have rested for {} hour{}.", completed_hours_, completed_hours_ == 1 ? "" : "s"),
        std::nullopt, std::move(removed));
  }
}

void VuldoRestCampSequenceV01::Complete(VuldoRestOutcomeV02 outcome, bool executed, std::string message,
                                        std::optional<std::int32_t> interruption_hour,
                                        std::vector<std::string> removed_corpses) {
  VuldoRestCampStateV02& camp = dungeon_.RestCamp;
  camp.LastOutcome = outcome;
  // The saved record holds 0 for a rest until fully healed, while the result below keeps the
  // number as requested.
  camp.LastRequestedHours = request_.Mode == VuldoRestModeV02::UntilFullyHealed ? 0 : request_.RequestedHours;
  camp.LastCompletedHours = completed_hours_;
  camp.LastMessage = message;
  camp.LastInterruptionHour = outcome == VuldoRestOutcomeV02::RestInterruptedByRandomEncounter
                                  ? interruption_hour.value_or(completed_hours_ + 1)
                                  : -1;

  VuldoRestCampResultV02 result;
  result.Outcome = outcome;
  result.Executed = executed;
  result.RequestedHours = request_.RequestedHours;
  result.CompletedHours = completed_hours_;
  result.StartingWorldMinutes = starting_world_minutes_;
  result.EndingWorldMinutes = camp.WorldMinutes;
  result.StartingHealth = starting_health_;
  result.EndingHealth = rpg_.Health;
  result.StartingMagicka = starting_magicka_;
  result.EndingMagicka = rpg_.Magicka;
  result.StartingFatigue = starting_fatigue_;
  result.EndingFatigue = rpg_.FatigueStored;
  result.RemovedCorpseActorIds = std::move(removed_corpses);
  result.Message = std::move(message);
  // From here on `IsComplete` answers true, so this stays the last step.
  result_ = std::move(result);
}

namespace VuldoRestCampRuntimeV02 {

VuldoRestCampSequenceV01 Begin(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& rpg,
                               VuldoStartingDungeonStateV01& dungeon,
                               const VuldoRestCampRequestV02& request) {
  return VuldoRestCampSequenceV01(registry, rpg, dungeon, request);
}

VuldoRestCampResultV02 Execute(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& rpg,
                               VuldoStartingDungeonStateV01& dungeon,
                               const VuldoRestCampRequestV02& request) {
  return Begin(registry, rpg, dungeon, request).RunToCompletion();
}

}  // namespace VuldoRestCampRuntimeV02

}  // namespace vuldo
