#include "gameplay/actors/encounters.h"

#include <algorithm>

#include "base/error.h"
#include "gameplay/actors/melee_sight.h"
#include "rules/combat/ai_geometry.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/population_runtime.h"

namespace vuldo {
namespace {

bool Alive(const VuldoPopulationActorRuntime& actor) {
  const auto& state = actor.FoundationState();
  return state != nullptr && state->Alive();
}

std::int32_t DistanceTo(const VuldoPopulationActorRuntime& actor, VuldoPoint2 player) {
  return VuldoOriginalAiMath::ApproximateDistance(player, actor.FoundationState()->Position);
}

}  // namespace

Encounters::Encounters(Session& session, BoundMap& map, Navigation& navigation, const PlayerView& view)
    : session_(session), map_(map), navigation_(navigation), view_(view) {
  slots_.reserve(SourceDungeonCreatureCapacity);
}

bool Encounters::UsesDungeonCreatureSlots() const {
  if (map_.Package == nullptr) return false;
  const std::string& family = map_.Package->Identity.MapFamily;
  return family == "FIXED_STARTING_DUNGEON" || family == "FIXED_STORY_DUNGEON" ||
         family == "RANDOM_DUNGEON_INSTANCE";
}

bool Encounters::HoldsSlot(const VuldoPopulationActorRuntime& actor) const {
  return std::any_of(slots_.begin(), slots_.end(), [&](const auto& held) { return held.Get() == &actor; });
}

bool Encounters::WantsSlot(VuldoPopulationActorRuntime& actor) const {
  if (actor.FoundationState()->TargetAcquired) return true;
  const engine::Vec3 point = MeleeSight::MeleeTargetPoint(actor);
  return MeleeSight::IsInsideMeleeViewport(view_, point) &&
         MeleeSight::HasClearMeleeLine(view_, actor.GetScene(), actor.GetNode(), point);
}

void Encounters::SortCandidates(std::vector<Candidate>& candidates) {
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.AcquisitionRank != b.AcquisitionRank) return a.AcquisitionRank < b.AcquisitionRank;
    if (a.Distance != b.Distance) return a.Distance < b.Distance;
    return a.Actor->StableInstanceId() < b.Actor->StableInstanceId();
  });
}

void Encounters::RefreshDungeonCreatureSlots(VuldoPoint2 player) {
  std::erase_if(slots_, [&](const auto& held) {
    const VuldoPopulationActorRuntime* actor = held.Get();
    return actor == nullptr || !Alive(*actor) || DistanceTo(*actor, player) > SlotRange;
  });

  candidates_.clear();
  // A capture can destroy actors inside a refresh's callers; the roster is walked as a copy of handles.
  const ActorRoster roster = map_.Actors;
  if (slots_.size() < SourceDungeonCreatureCapacity) {
    for (const auto& handle : roster) {
      VuldoPopulationActorRuntime* actor = handle.Get();
      if (actor == nullptr || HoldsSlot(*actor) || !Alive(*actor) ||
          !actor->FoundationState()->HostileBehavior)
        continue;
      const std::int32_t distance = DistanceTo(*actor, player);
      if (distance > SlotRange || !WantsSlot(*actor)) continue;
      candidates_.push_back({actor, actor->FoundationState()->TargetAcquired ? 0 : 1, distance});
    }
    SortCandidates(candidates_);
    for (const Candidate& candidate : candidates_) {
      if (slots_.size() >= SourceDungeonCreatureCapacity) break;
      slots_.emplace_back(*candidate.Actor);
    }
  }

  for (const auto& handle : roster) {
    VuldoPopulationActorRuntime* actor = handle.Get();
    if (actor == nullptr || actor->FoundationState() == nullptr || !actor->FoundationState()->HostileBehavior)
      continue;
    actor->SetDungeonCreatureSlot(HoldsSlot(*actor));
  }
}

std::int32_t Encounters::EncounterActorSlotsInUse() {
  if (!UsesDungeonCreatureSlots()) return LiveDynamicEncounterActorCount();
  RefreshDungeonCreatureSlots(view_.PlayerPoint());
  return HeldSlotCount();
}

std::int32_t Encounters::LiveDynamicEncounterActorCount() const {
  const VuldoPopulationCompilerRuntimeV01* population = map_.Population.Get();
  if (population == nullptr) return 0;
  std::int32_t count = 0;
  for (const auto& [id, blueprint] : population->DynamicActorBlueprints()) {
    for (const auto& handle : map_.Actors) {
      const VuldoPopulationActorRuntime* actor = handle.Get();
      if (actor != nullptr && actor->StableInstanceId() == id && Alive(*actor)) {
        ++count;
        break;
      }
    }
  }
  return count;
}

void Encounters::CommitSourceEncounterRng(const VuldoRandEncounterRngV01& source_rng,
                                          std::string_view status) {
  VuldoPersistentMapStateV01* persistent = map_.Persistent;
  RequireOperation(persistent != nullptr, "RAND_ENCOUNTER_PERSISTENT_MAP_STATE_REQUIRED");
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  const bool moved =
      source_rng.State != state.RngState || source_rng.ConsumptionCount != state.RngConsumptionCount;
  state.RngState = source_rng.State;
  state.RngConsumptionCount = source_rng.ConsumptionCount;
  persistent->RngState = source_rng.State;
  persistent->RngConsumptionCount = source_rng.ConsumptionCount;
  if (moved) ++persistent->MutationSequence;
  session_.ReseedFromState();
  session_.Status = std::string(status);
}

}  // namespace vuldo
