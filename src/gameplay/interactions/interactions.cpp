/*
 * Finds what the player aims at and passes it to the handler that owns it, then keeps the
 * container and corpse records in step as loot is made and taken. Container contents are held
 * twice, as item instances in `ItemRuntime` and as plain stacks in the state's `Containers`, and a
 * committed transfer rewrites the second from the first. Opening a container or searching a corpse
 * leaves its id in `ActiveContainerId`, and later transfers start from that id. An unset hook is
 * passed over and is not an error.
 */
#include "gameplay/interactions/interactions.h"

#include <fmt/format.h>

#include "base/error.h"
#include "engine/scene/node.h"
#include "gameplay/controller/playable_controller.h"
#include "population/plans/palace_quest_cells.h"
#include "quests/quest_requests.h"
#include "rules/items/item_transactions.h"
#include "rules/play/loot_provenance.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/transition_runtime.h"

namespace vuldo {
namespace {

// The starting dungeon is the first hour's: its piles hold a little gold, and its creatures carry nothing but
// what they were given. By the dungeon zone's and the creatures' rules a new character would leave it with
// thousands in magic items and armour.
bool InStartingDungeon(const VuldoContainerInstanceV01& container) {
  // The container's own map id decides, not the bound map, so the answer does not depend on where
  // the player is.
  return container.MapId == VuldoStartingDungeonPlayableController::StartingDungeonMapId;
}

// Makes one stack for each instance and merges nothing: two instances of one item in different
// condition stay two stacks. Quality, magic and charges are not carried over.
std::vector<VuldoInventoryStackV01> Stacks(const std::vector<VuldoItemInstanceV01>& items) {
  std::vector<VuldoInventoryStackV01> stacks;
  stacks.reserve(items.size());
  for (const VuldoItemInstanceV01& item : items)
    stacks.push_back(
        {.ItemId = item.ItemDefinitionId, .Quantity = item.Quantity, .Condition = item.CurrentCondition});
  return stacks;
}

}  // namespace

// Everything but the hooks is held by reference and must outlive this object. `map_` refers to the
// optional itself, so a map bound or dropped later is seen here without a new `Interactions`.
Interactions::Interactions(Session& session, const std::optional<BoundMap>& map, const PlayerView& view,
                           Services& services, Doors& doors, Hooks hooks)
    : session_(session),
      map_(map),
      view_(view),
      services_(services),
      doors_(doors),
      hooks_(std::move(hooks)) {}

// The hook may be unset, and calling an empty `std::function` would throw.
void Interactions::Synchronize() {
  if (hooks_.SynchronizeProductProjection) hooks_.SynchronizeProductProjection();
}

// The order of the lookups sets the priority, and the first match ends the search even when its
// handler returns false. Each lookup climbs from the node that was hit to its parents, so a
// collider on a child part still finds the component above it.
bool Interactions::TryInteract() {
  if (Suppressed()) {
    session_.Status = GameplayStatus::Paralyzed;
    return false;
  }
  const std::optional<engine::Ray> eye = view_.EyeRay();
  if (!eye) return false;
  const std::optional<engine::RayHit> hit = view_.AimRay(ReviewRayLength, true);
  if (!hit || hit->Collider == nullptr) return false;
  engine::Node& node = hit->Collider->GetNode();
  if (auto* route = node.GetComponentInParent<VuldoUniversalProductRouteV02>())
    return hooks_.HandleUniversalProductRoute && hooks_.HandleUniversalProductRoute(*route);
  if (auto* interaction = node.GetComponentInParent<VuldoPopulationInteractionRuntime>())
    return HandleInteraction(*interaction);
  if (auto* actor = node.GetComponentInParent<VuldoPopulationActorRuntime>())
    return InteractWithActor(*actor);

  // Passages and doors are only tried with a bound map whose builder is present. The lookups above
  // do not need one.
  if (!map_ || map_->Builder.Get() == nullptr) return false;
  if (auto* transition = node.GetComponentInParent<VuldoMapTransitionRuntimeV01>()) {
    // The passage is given the player's body, not the collider that the ray hit. Without a body it
    // is not activated.
    const engine::Collider* body = hooks_.PlayerBody ? hooks_.PlayerBody() : nullptr;
    return body != nullptr && transition->TryActivateFromInteraction(body);
  }
  // The eye's origin is passed as the opener, the point that the door's leaf swings away from.
  if (const std::optional<std::int32_t> door = doors_.DoorIndexOf(*hit->Collider))
    return doors_.TryOpenDoorFromReview(*door, eye->Origin);
  return false;
}

bool Interactions::HandleInteraction(VuldoPopulationInteractionRuntime& interaction) {
  // The rescue action is tested before the kind, so an object of any kind that carries it goes to
  // the quest hook and never to the handler of its kind.
  if (interaction.RuntimeAction == QuestRescueAction)
    return hooks_.InteractWithQuestNpc && hooks_.InteractWithQuestNpc(interaction);
  switch (interaction.Kind) {
    case VuldoPopulationInteractionKind::Container:
      return OpenContainer(interaction);
    case VuldoPopulationInteractionKind::FixedItem:
      return PickUp(interaction);
    case VuldoPopulationInteractionKind::ServiceNpc:
    case VuldoPopulationInteractionKind::CitizenNpc:
      return Address(interaction);
    case VuldoPopulationInteractionKind::QuestItemAnchor:
      return TakeQuestItem(interaction);
    case VuldoPopulationInteractionKind::TriggerHook:
      // A trigger hook does nothing when it is used.
      return false;
  }
  return false;
}

// The state decides whether the item can be taken. If it refuses, the object in the world and the
// status line are left as they were here.
bool Interactions::PickUp(VuldoPopulationInteractionRuntime& interaction) {
  if (!session_.RequireState().Pickup(interaction.StableInstanceId)) return false;
  Synchronize();
  // Any `DoorKeyId` from 0 up marks a key, so key 0 counts as one; a negative value means an
  // ordinary item. Keys are reported by source record, other items by item id.
  const std::string message =
      interaction.DoorKeyId >= 0 ? std::string(GameplayStatus::KeyPickedUpPrefix) + interaction.SourceRecordId
                                 : std::string(GameplayStatus::PickedUpPrefix) + interaction.ItemId;
  interaction.ConsumeFromAuthority(message);
  session_.Status = message;
  return true;
}

// Offers the person to the quests first, and goes on to conversation or service only when they
// decline. The quest offer needs a city name, so it is skipped without a conversation or a bound
// world context.
bool Interactions::Address(VuldoPopulationInteractionRuntime& interaction) {
  const bool citizen = interaction.Kind == VuldoPopulationInteractionKind::CitizenNpc;
  CitizenTalk* talk = hooks_.Conversation ? hooks_.Conversation() : nullptr;
  const std::optional<std::string> city = talk != nullptr ? talk->WorldContextCityName() : std::nullopt;
  if (session_.Quests.QuestRoleInteractionHandler && city) {
    VuldoQuestRoleProductInteractionV01 role;
    role.SemanticRole = interaction.SemanticRole;
    role.CityName = *city;
    role.StableInstanceId = interaction.StableInstanceId;
    role.SourceRecordId = interaction.SourceRecordId;
    role.ServiceProfileId = interaction.ServiceProfileId;
    // `talk` cannot be null here, because `city` only has a value when `talk` supplied it.
    if (citizen) role.SpeakerName = talk->ResolveCitizenName(interaction);
    role.OriginalEntityIndex = interaction.OriginalEntityIndex;
    if (session_.Quests.QuestRoleInteractionHandler(role)) {
      interaction.ConsumeFromAuthority(GameplayStatus::QuestDialogueReady);
      session_.Status = GameplayStatus::QuestDialogueReady;
      return true;
    }
  }
  if (citizen) {
    const bool opened = talk != nullptr && talk->OpenCitizenDialogue(interaction);
    // When nothing opened, the object is given the session's current status in place of a success
    // code.
    interaction.ConsumeFromAuthority(opened ? std::string(GameplayStatus::CitizenDialogueReady)
                                            : session_.Status);
    return opened;
  }
  const bool opened = services_.OpenService(&interaction);
  interaction.ConsumeFromAuthority(opened ? std::string(GameplayStatus::ServiceReadyCodePrefix) +
                                                interaction.ServiceProfileId
                                          : session_.Status);
  return opened;
}

// The quest handler decides whether the item is taken. The object is consumed only after it
// accepts, so a refused item can be used again.
bool Interactions::TakeQuestItem(VuldoPopulationInteractionRuntime& interaction) {
  if (!session_.Quests.QuestItemInteractionHandler) {
    session_.Status = GameplayStatus::QuestItemRuntimeRequired;
    return false;
  }
  VuldoQuestAnchorProductInteractionV01 anchor;
  // Without a bound map the map and level ids are left empty, and the request still goes to the
  // handler.
  anchor.MapId = map_ ? map_->MapId : std::string();
  anchor.LevelId = map_ ? map_->LevelId : std::string();
  anchor.LevelIndex = interaction.SourceLevelIndex;
  anchor.CellX = interaction.SourceCellX;
  anchor.CellY = interaction.SourceCellY;
  anchor.SourceItemId = interaction.SourceItemId;
  anchor.SemanticItemId = interaction.ItemId;
  anchor.SourceRecordId = interaction.SourceRecordId;
  anchor.StableInstanceId = interaction.StableInstanceId;
  if (!session_.Quests.QuestItemInteractionHandler(anchor)) return false;
  interaction.ConsumeFromAuthority(GameplayStatus::QuestItemAcquired);
  session_.Status = GameplayStatus::QuestItemAcquired;
  return true;
}

// Counts runs of the loot compiler, not items: a run that yields five items adds 1, and so does a
// run that yields none.
void Interactions::CountLootGeneration() {
  // The count lives in the map state alone, where the save and the review telemetry read it; the controller
  // keeps no copy, and a reset's new state starts again at 0.
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  state.RandomLootGenerationEvents += 1;
}

// The plain record in `Containers` is required, the item instance is optional. Without an instance
// no loot is made and the existing stacks decide whether the container is empty.
bool Interactions::OpenContainer(VuldoPopulationInteractionRuntime& interaction) {
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  VuldoContainerStateV01* lean = nullptr;
  // This pointer is used until the end of the method, so nothing below may add to or remove from
  // `Containers`.
  for (VuldoContainerStateV01& container : state.Containers)
    if (container.StableInstanceId == interaction.StableInstanceId) lean = &container;
  if (lean == nullptr) return false;
  VuldoContainerInstanceV01* instance = state.ItemRuntime.FindContainer(interaction.StableInstanceId);

  if (instance != nullptr && !instance->LootGenerated) {
    RequireOperation(session_.LootCompiler != nullptr, "LOOT_COMPILER_REQUIRED");
    // Copied before the compiler gets the container, so the provenance keeps the seed from before
    // the draw whatever happens to the container's own.
    const std::uint64_t prestate = instance->LootSeed;
    const VuldoLootGenerationResultV01 result =
        InStartingDungeon(*instance)
            ? session_.LootCompiler->GenerateContainer(
                  *instance, VuldoSourceLootAuthorityV02::StartingDungeonZone(), 1, 1)
            : session_.LootCompiler->GenerateContainer(*instance, 1, 1);
    RecordLootProvenance(*instance, prestate, result);
    // New items are appended, so stacks that the record already listed stay in it.
    for (const VuldoItemInstanceV01& item : result.Generated)
      lean->Contents.push_back(
          {.ItemId = item.ItemDefinitionId, .Quantity = item.Quantity, .Condition = item.CurrentCondition});
    CountLootGeneration();
  }
  lean->Opened = true;
  // Worked out only after the new loot was appended; done earlier, a container with fresh loot
  // could be marked as looted.
  lean->Looted = lean->Contents.empty();
  if (instance != nullptr) instance->Opened = true;
  session_.ActiveContainerId = interaction.StableInstanceId;
  interaction.IsEmpty = instance == nullptr || instance->Contents.empty();
  interaction.ConsumeFromAuthority(lean->Contents.empty() ? GameplayStatus::ContainerEmpty
                                                          : GameplayStatus::ContainerHasItems);
  // Read back from the object, so this has to follow `ConsumeFromAuthority`.
  session_.Status = interaction.LastInteraction;
  if (instance != nullptr) interaction.ProjectContainer(*instance);
  return true;
}

bool Interactions::InteractWithActor(VuldoPopulationActorRuntime& actor) {
  // Checked here as well, because this method is public and can be reached without `TryInteract`.
  if (Suppressed()) {
    session_.Status = GameplayStatus::Paralyzed;
    return false;
  }
  const std::shared_ptr<VuldoActorRuntimeStateV01>& state = actor.FoundationState();
  auto* binding = actor.GetNode().GetComponent<VuldoQuestActorProductBindingV01>();
  // The quest flow takes only a living actor whose binding says it is to be taken alive. The
  // `false` tells it that this use committed no damage. Anything else goes on to the corpse
  // search, which refuses an actor that is not remains.
  if (binding != nullptr && state != nullptr && state->Alive() && binding->TakenAlive())
    return hooks_.InteractWithQuestActor && hooks_.InteractWithQuestActor(actor, *binding, false);
  return InteractWithCorpse(actor);
}

bool Interactions::InteractWithCorpse(VuldoPopulationActorRuntime& actor) {
  if (actor.FoundationState() == nullptr) {
    session_.Status = GameplayStatus::NotACorpse;
    return false;
  }
  return SearchCorpse(*actor.FoundationState());
}

// Runs in a fixed order: key, random loot, carried stacks, then the flags that depend on what the
// container now holds. An actor without a corpse container can still give its key, and the search
// still counts as done.
bool Interactions::SearchCorpse(VuldoActorRuntimeStateV01& actor) {
  if (actor.State != VuldoAiState::CorpseOrRemnant) {
    session_.Status = GameplayStatus::NotACorpse;
    return false;
  }
  VuldoActorRuntimeStateV01* state = &actor;
  // Tried on every search and before the container is looked up, so a key that the ring had no
  // room for can be taken on a later visit.
  GrantCreatureDefeatKey(*state);
  VuldoItemRuntimeStateV01& items = session_.RequireState().ItemRuntime;
  // The container's id is the actor's id with the suffix: "x7" gives "x7:corpse".
  // `TransferFromActiveContainer` cuts the suffix off again to find the actor, so both must use
  // the same form.
  VuldoContainerInstanceV01* corpse =
      items.FindContainer(state->StableInstanceId + std::string(CorpseSuffix));
  if (corpse != nullptr && !corpse->LootGenerated) {
    // Null stands both for the starting dungeon and for a creature without a profile; neither gets
    // random loot or needs the compiler.
    const VuldoCreatureLootProfileV01* profile =
        InStartingDungeon(*corpse) ? nullptr : CreatureLootProfile(state->TemplateId);
    if (profile != nullptr) {
      RequireOperation(session_.LootCompiler != nullptr, "LOOT_COMPILER_REQUIRED");
      const std::uint64_t prestate = corpse->LootSeed;
      const VuldoLootGenerationResultV01 result = session_.LootCompiler->GenerateCreature(*corpse, *profile);
      RecordLootProvenance(*corpse, prestate, result);
      CountLootGeneration();
    } else {
      // No compiler runs in this branch, so the flag is set by hand. `RemainsHoldNothing` reads it
      // to tell whether loot is still to come.
      corpse->LootGenerated = true;
      corpse->Looted = corpse->Contents.empty();
    }
  }
  // Without a catalogue the carried stacks stay on the actor, and a later search can still move
  // them.
  if (corpse != nullptr && session_.ItemCatalog != nullptr) {
    for (const VuldoInventoryStackV01& stack : state->FixedContents) {
      const VuldoItemDefinitionV01* definition = session_.ItemCatalog->Find(stack.ItemId);
      if (definition == nullptr) continue;
      VuldoItemInstanceV01 item;
      // The container's current size numbers the item. With two items already in "x7:corpse", the
      // next ids end in ":fixed:2" and ":fixed:3", because each push raises the size by one.
      item.ItemInstanceId = fmt::format("{}:fixed:{}", corpse->StableInstanceId, corpse->Contents.size());
      item.ItemDefinitionId = stack.ItemId;
      item.Quantity = stack.Quantity;
      // A stack that states no condition becomes an item at the definition's maximum.
      item.CurrentCondition = stack.Condition ? stack.Condition : definition->ConditionMaximum;
      item.MaximumCondition = definition->ConditionMaximum;
      item.QualityId = stack.QualityId.value_or("");
      item.MagicEffectId = stack.MagicEffectId.value_or("");
      item.CurrentCharges = stack.CurrentCharges;
      item.MaximumCharges = stack.MaximumCharges;
      corpse->Contents.push_back(std::move(item));
    }
    // Emptied once moved, or the next search would put the same items into the corpse again.
    state->FixedContents.clear();
  }
  if (corpse != nullptr) {
    corpse->Opened = true;
    corpse->Looted = corpse->Contents.empty();
    session_.ActiveContainerId = corpse->StableInstanceId;
  }
  // No container means nothing to take, so the corpse counts as looted.
  state->CorpseLooted = corpse == nullptr || corpse->Looted;
  session_.Status = GameplayStatus::SearchRemains;
  return true;
}

// Only answers and changes nothing, so `GrantCreatureDefeatKey` and `RemainsHoldNothing` can share
// it and agree on whether a key is due.
std::optional<std::int32_t> Interactions::DefeatKeyToGrant(const VuldoActorRuntimeStateV01& actor) const {
  if (actor.Alive() || actor.SourceDefeatKeyGranted) return std::nullopt;
  if (!map_ || map_->Builder.Get() == nullptr || map_->Package == nullptr) return std::nullopt;
  const std::optional<std::int32_t> key =
      VuldoPopulationCompilerV02::ResolveCreatureDefeatKey(*map_->Package, actor.StableInstanceId);
  // A key that cannot be added gives none here, but the actor is not marked, so the same key comes
  // up again once there is room.
  if (!key || !session_.RequireState().Player.CanAddDoorKey(*key)) return std::nullopt;
  return key;
}

void Interactions::GrantCreatureDefeatKey(VuldoActorRuntimeStateV01& actor) {
  const std::optional<std::int32_t> key = DefeatKeyToGrant(actor);
  if (!key) return;
  session_.RequireState().Player.AddDoorKey(*key);
  // Set only after the key was added; from then on `DefeatKeyToGrant` returns none for this actor.
  actor.SourceDefeatKeyGranted = true;
}

// Foretells a search without making loot or granting anything. It has to weigh the same sources as
// `SearchCorpse`: carried stacks, container contents, loot still to be made and the key. A new
// source added there must be added here too.
bool Interactions::RemainsHoldNothing(const VuldoActorRuntimeStateV01& actor) const {
  if (actor.State != VuldoAiState::CorpseOrRemnant || !actor.FixedContents.empty()) return false;
  const VuldoContainerInstanceV01* corpse =
      session_.RequireState().ItemRuntime.FindContainer(actor.StableInstanceId + std::string(CorpseSuffix));
  if (corpse == nullptr || !corpse->Contents.empty()) return false;
  // Loot still to be made may hold something; none is made for the starting dungeon's creatures.
  if (!corpse->LootGenerated && !InStartingDungeon(*corpse) &&
      CreatureLootProfile(actor.TemplateId) != nullptr)
    return false;
  // A key that the ring cannot take counts as nothing, since a search now would not hand it over.
  return !DefeatKeyToGrant(actor);
}

// A missing profile table gives the same null as an unknown template, and callers treat both as no
// random loot.
const VuldoCreatureLootProfileV01* Interactions::CreatureLootProfile(std::string_view template_id) const {
  return session_.CreatureLootProfiles != nullptr
             ? session_.CreatureLootProfiles->FindByTemplateId(template_id)
             : nullptr;
}

// Called after the generation, so `prestate` must be saved by the caller beforehand. The end state
// and the number of draws come from the result.
void Interactions::RecordLootProvenance(const VuldoContainerInstanceV01& container, std::uint64_t prestate,
                                        const VuldoLootGenerationResultV01& result) {
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  VuldoLootGenerationProvenanceV02 record;
  record.SpawnInstanceId = container.StableInstanceId;
  record.GeneratingTableId = container.LootTableId;
  record.SourceRecordId = container.SourceRecord;
  record.RngPrestate = prestate;
  record.RngPoststate = result.FinalRngState;
  record.RngConsumptionCount = result.RngConsumptionCount;
  // Both lists are filled in the same pass, so entry i of each is the same item, and its ordinal
  // is i, counted from 0.
  for (std::size_t i = 0; i < result.Generated.size(); ++i) {
    const VuldoItemInstanceV01& item = result.Generated[i];
    record.GeneratedItemDefinitionIds.push_back(item.ItemDefinitionId);
    record.GeneratedItems.push_back({.ItemInstanceId = item.ItemInstanceId,
                                     .ItemDefinitionId = item.ItemDefinitionId,
                                     .Quantity = item.Quantity,
                                     .CurrentCondition = item.CurrentCondition,
                                     .MaximumCondition = item.MaximumCondition,
                                     .MaterialOrQualityId = item.QualityId,
                                     .MagicEffectId = item.MagicEffectId,
                                     .CurrentCharges = item.CurrentCharges,
                                     .MaximumCharges = item.MaximumCharges,
                                     .GeneratedOrdinal = static_cast<std::int32_t>(i)});
  }
  // One failed slot is enough to lower the whole record to `ProvenBounded`.
  record.AuthorityStatus = result.FailClosedSlots.empty() ? VuldoLootGenerationProvenanceV02::Proven
                                                          : VuldoLootGenerationProvenanceV02::ProvenBounded;
  record.GameSessionGenerationId = state.ItemRuntime.GameSessionGenerationId;
  record.MapGenerationId = state.ItemRuntime.MapGenerationId;
  state.LootGenerationProvenance.push_back(std::move(record));
}

// Looks the container up by id on each call instead of keeping a pointer, so it follows whatever
// state the session holds. An id that is no longer known there has to be expected as null.
VuldoContainerInstanceV01* Interactions::ActiveContainer() const {
  if (session_.ActiveContainerId.empty() || !session_.HasState()) return nullptr;
  return session_.State->ItemRuntime.FindContainer(session_.ActiveContainerId);
}

// The transaction changes the item state first. Only when it commits are the plain record, the
// actor's flag and the object in the world brought into line; a refusal returns with none of them
// touched.
VuldoItemTransactionResultV01 Interactions::TransferFromActiveContainer(std::string_view item_instance_id,
                                                                        std::int32_t amount) {
  // No request is run in this case, so the result carries the id "NONE".
  if (ActiveContainer() == nullptr)
    return {.TransactionId = "NONE", .Committed = false, .Code = "NO_ACTIVE_CONTAINER"};
  RequireOperation(session_.ItemCatalog != nullptr, "ITEM_CATALOG_REQUIRED");
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  // A copy of its own, because `actor_id` below is a view into it and must not hang on
  // `ActiveContainerId` staying unchanged.
  const std::string container_id = session_.ActiveContainerId;
  const VuldoDefinitionEquipmentPermissionAuthorityV01 permissions;
  const VuldoInventoryTransactionRuntimeV01 runtime(*session_.ItemCatalog, permissions);
  VuldoItemTransactionRequestV01 request;
  // The id uses the number after the current sequence: at sequence 4 it ends in ":5".
  request.TransactionId = fmt::format("CONTAINER:{}:{}", state.ItemRuntime.GameSessionGenerationId,
                                      state.ItemRuntime.TransactionSequence + 1);
  request.Kind = VuldoItemTransactionKindV01::TransferFromContainer;
  request.OwnerInstanceId = container_id;
  request.ItemInstanceId = std::string(item_instance_id);
  request.Amount = amount;
  VuldoItemTransactionResultV01 result = runtime.Execute(state.ItemRuntime, request);
  if (!result.Committed) return result;

  // Looked up again after the transaction, so that the copies below are taken from its result.
  const VuldoContainerInstanceV01* container = state.ItemRuntime.FindContainer(container_id);
  RequireOperation(container != nullptr, "ACTIVE_CONTAINER_INSTANCE_MISSING:{}", container_id);
  for (VuldoContainerStateV01& lean : state.Containers)
    if (lean.StableInstanceId == container_id) {
      // The whole list is rebuilt from the instance instead of subtracting `amount`, so the two
      // cannot drift apart.
      lean.Contents = Stacks(container->Contents);
      lean.Opened = container->Opened;
      lean.Looted = container->Looted;
    }
  if (container_id.ends_with(CorpseSuffix)) {
    // ":corpse" has 7 characters, so the 9 of "x7:corpse" leave the first 2, "x7", as the actor's
    // id.
    const std::string_view actor_id =
        std::string_view(container_id).substr(0, container_id.size() - CorpseSuffix.size());
    for (const VuldoActorRuntimeStatePtr& actor : state.Actors)
      if (actor != nullptr && actor->StableInstanceId == actor_id) actor->CorpseLooted = container->Looted;
  }
  // The kind is compared as well as the id, so only container objects are redrawn. Without a bound
  // map there is no object to update and the transfer stands.
  if (map_)
    for (VuldoPopulationInteractionRuntime* interaction : map_->Interactions())
      if (interaction->Kind == VuldoPopulationInteractionKind::Container &&
          interaction->StableInstanceId == container_id)
        interaction->ProjectContainer(*container);
  // Runs last, when the records above already agree with the transaction.
  Synchronize();
  return result;
}

}  // namespace vuldo
