/*
 * Places quest actors and captives in the bound map's dynamic population, mirrors them into the
 * map's persistent state, and removes them once the quest flow accepts a capture or rescue. For an
 * actor the order is fixed: the population makes the runtime object, the session gets its state
 * and corpse container, and the persistent entries are then written from those. Interactions ask
 * the quest handler first and remove only after it says yes, so a refusal leaves the map as it
 * was. MutationSequence moves on after each projection or removal.
 */
#include "gameplay/quests/quest_projection.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/error.h"
#include "base/json/writer.h"
#include "engine/scene/node.h"
#include "gameplay/combat/defeats.h"
#include "scene/actors/population_runtime.h"
#include "scene/actors/quests/quest_projection.h"

namespace vuldo {
namespace {

// The result is a text snapshot: later changes to the record do not reach the saved entry until it
// is written again.
template <typename T>
std::string Stored(const T& record) {
  return json::Write(record, MapStateStore::PersistentMapJsonOptions);
}

// The same key finds the corpse in the session's containers and in the persistent
// ContainerStateById, so both sides must build it here.
std::string CorpseId(std::string_view actor_id) {
  return std::string(actor_id) + std::string(MapStateStore::CorpseSuffix);
}

}  // namespace

QuestProjection::QuestProjection(Session& session, const std::optional<BoundMap>& map,
                                 const MapStateStore& store, Hooks hooks)
    : session_(session), map_(map), store_(store), hooks_(std::move(hooks)) {}

void QuestProjection::Refresh() {
  if (hooks_.RefreshActiveActorBindings) hooks_.RefreshActiveActorBindings();
}

VuldoPopulationActorRuntime& QuestProjection::ProjectQuestActor(
    const VuldoQuestActorSpawnRequestV01& request) {
  // An unbound map gives a null population, and the check below then stops before it dereferences
  // map_.
  VuldoPopulationCompilerRuntimeV01* population = map_ ? map_->Population.Get() : nullptr;
  RequireOperation(population != nullptr && map_->Persistent != nullptr && map_->Package != nullptr,
                   "QUEST_ACTOR_ACTIVE_MAP_RUNTIME_REQUIRED");
  std::optional<std::uint8_t> level;
  if (session_.Rpg != nullptr) level = session_.Rpg->StoredLevel;
  VuldoPopulationActorRuntime& actor =
      VuldoQuestProjectionV01::ProjectQuestActor(*population, *map_->Package, request, level);
  Refresh();
  const std::string id = actor.StableInstanceId();
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  // A second projection of the same id finds the first state here, which keeps the actor from
  // being admitted twice. Null entries in Actors are skipped.
  const bool known = std::any_of(state.Actors.begin(), state.Actors.end(),
                                 [&](const auto& a) { return a != nullptr && a->StableInstanceId == id; });
  // A known actor gets a corpse container only when it has none; an existing one stays as it is,
  // with whatever it holds.
  if (!known) {
    store_.AdmitActor(*map_, actor);
  } else if (state.ItemRuntime.FindContainer(CorpseId(id)) == nullptr) {
    state.ItemRuntime.Containers.push_back(store_.RestoreOrCreateCorpseContainer(*map_, actor, false));
  }

  // Each entry is written only when its source exists, and replaces the one from an earlier
  // projection. The container is looked up again because the step above may just have added it.
  VuldoPersistentMapStateV01& persistent = *map_->Persistent;
  if (const VuldoActorInstance* blueprint = population->FindDynamicActorBlueprint(id))
    persistent.DynamicActorBlueprintById.insert_or_assign(id, Stored(*blueprint));
  if (actor.FoundationState() != nullptr)
    persistent.ActorStateById.insert_or_assign(id, Stored(*actor.FoundationState()));
  if (const VuldoContainerInstanceV01* corpse = state.ItemRuntime.FindContainer(CorpseId(id)))
    persistent.ContainerStateById.insert_or_assign(CorpseId(id), Stored(*corpse));
  ++persistent.MutationSequence;
  // An actor that joins while the simulation is frozen has to start frozen too, or it would move
  // among halted ones.
  actor.SetFrozen(session_.SimulationFrozen);
  return actor;
}

VuldoPopulationInteractionRuntime& QuestProjection::ProjectQuestNpc(
    const VuldoQuestActorSpawnRequestV01& request) {
  VuldoPopulationCompilerRuntimeV01* population = map_ ? map_->Population.Get() : nullptr;
  RequireOperation(population != nullptr && map_->Persistent != nullptr && map_->Package != nullptr,
                   "QUEST_NPC_ACTIVE_MAP_RUNTIME_REQUIRED");
  VuldoPopulationInteractionRuntime& npc =
      VuldoQuestProjectionV01::ProjectQuestNpc(*population, *map_->Package, request);
  // A captive gets only a blueprint entry, with no actor state or corpse. InteractWithQuestNpc
  // insists on this entry, so a captive without one cannot be set free later.
  const auto& blueprints = population->DynamicEntityBlueprints();
  if (const auto found = blueprints.find(npc.StableInstanceId); found != blueprints.end())
    map_->Persistent->DynamicEntityBlueprintById.insert_or_assign(npc.StableInstanceId,
                                                                  Stored(found->second));
  ++map_->Persistent->MutationSequence;
  return npc;
}

bool QuestProjection::InteractWithQuestActor(VuldoPopulationActorRuntime& actor,
                                             VuldoQuestActorProductBindingV01& binding,
                                             bool damage_committed) {
  // Without a handler, or once the objective is committed, nothing is told and nothing changes.
  if (!session_.Quests.QuestActorInteractionHandler || binding.ObjectiveCommitted) return false;
  const std::string map_id = map_ ? map_->MapId : std::string();
  if (!session_.Quests.QuestActorInteractionHandler(
          Defeats::QuestActorInteraction(actor, binding, map_id, false, damage_committed)))
    return false;
  // Marked before the removal, so that a failure inside ConsumeQuestActor cannot let the same
  // objective be reported twice.
  binding.ObjectiveCommitted = true;
  // Copied out now because the binding may not outlive the actor that is removed next.
  const VuldoGeneratedQuestObjectiveKindV01 objective = binding.ObjectiveKind;
  ConsumeQuestActor(actor.StableInstanceId());
  session_.Status = objective == VuldoGeneratedQuestObjectiveKindV01::CaptureTargetActor
                        ? GameplayStatus::QuestTargetCaptured
                        : GameplayStatus::QuestTargetRescued;
  return true;
}

void QuestProjection::ConsumeQuestActor(std::string_view stable_id) {
  VuldoPopulationCompilerRuntimeV01* population = map_ ? map_->Population.Get() : nullptr;
  RequireOperation(population != nullptr && map_->Persistent != nullptr,
                   "QUEST_ACTOR_CONSUMPTION_RUNTIME_REQUIRED");
  // The view may point into the actor about to be removed; the copy still serves the lookup and
  // the failure text.
  const std::string id(stable_id);
  // The saved state goes first. If the population then does not know the id, the failure comes
  // with that state already forgotten.
  store_.ForgetActor(*map_, id);
  RequireOperation(population->RemoveDynamicActor(id), "QUEST_ACTOR_DYNAMIC_PREIMAGE_MISSING:{}", id);
  ++map_->Persistent->MutationSequence;
  Refresh();
}

bool QuestProjection::InteractWithQuestNpc(VuldoPopulationInteractionRuntime& npc) {
  if ((hooks_.PlayerActionsSuppressed && hooks_.PlayerActionsSuppressed()) ||
      !session_.Quests.QuestActorInteractionHandler)
    return false;
  auto* binding = npc.GetNode().GetComponent<VuldoQuestActorProductBindingV01>();
  if (binding == nullptr || binding->ObjectiveCommitted ||
      binding->ObjectiveKind != VuldoGeneratedQuestObjectiveKindV01::RescueTargetActor)
    return false;
  VuldoPopulationCompilerRuntimeV01* population = map_ ? map_->Population.Get() : nullptr;
  const std::string id = npc.StableInstanceId;
  // Both blueprints are checked before the handler is called, so a missing one fails while the
  // quest flow still knows nothing of the rescue.
  RequireOperation(population != nullptr && map_->Persistent != nullptr &&
                       population->DynamicEntityBlueprints().contains(id) &&
                       map_->Persistent->DynamicEntityBlueprintById.contains(id),
                   "QUEST_NPC_CANONICAL_PREIMAGE_REQUIRED");

  // Only identity, objective and map are filled in; Defeated stays false, OriginalClassId -1 and
  // the health values 0.
  VuldoQuestActorProductInteractionV01 rescue;
  rescue.QuestId = binding->QuestId;
  rescue.SemanticActorId = binding->SemanticActorId;
  rescue.ObjectiveKind = binding->ObjectiveKind;
  rescue.RuntimeStableActorId = id;
  rescue.MapId = map_->MapId;
  if (!session_.Quests.QuestActorInteractionHandler(rescue)) return false;

  // The binding belongs to the captive's node, so it is marked before RemoveDynamicEntity takes
  // the captive away.
  binding->ObjectiveCommitted = true;
  map_->Persistent->DynamicEntityBlueprintById.erase(id);
  RequireOperation(population->RemoveDynamicEntity(id), "QUEST_NPC_DYNAMIC_PREIMAGE_MISSING");
  ++map_->Persistent->MutationSequence;
  session_.Status = GameplayStatus::QuestTargetRescued;
  return true;
}

}  // namespace vuldo
