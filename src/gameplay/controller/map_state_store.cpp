/*
 * Turns the live session state of a bound map into JSON texts keyed by stable id, and rebuilds
 * that state from those texts when the map is bound again. Capture reads the scene and the session
 * and fills the persistent maps; the restore steps read those maps, push actors, containers, items
 * and doors onto the session's lists, and adjust the scene nodes to match. The restore steps
 * append without clearing, so they expect lists that start empty for the bind. Actors come before
 * interactions, because the container count at the end of the interactions includes the corpse
 * containers that the actor step adds. Between binds, actors are admitted, forgotten or carried to
 * another map, and the same lists and entries must be kept in step.
 */
#include "gameplay/controller/map_state_store.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "base/json/options.h"
#include "base/memory/lasting_records.h"
#include "rules/combat/ai_geometry.h"
#include "rules/items/door_keys.h"
#include "rules/play/map_persistence.h"
#include "scene/actors/population_runtime.h"
#include "scene/builder/door_set.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"
#include "scene/presentation/prism_coordinate_bridge.h"

namespace vuldo {
namespace {

// Gives every record written here the same write options, whether it comes from a capture, the
// migration or an admission. DeserializePersistent reads the result back, except for doors, which
// are read directly.
template <typename T>
std::string Encode(const T& record) {
  return json::Write(record, MapStateStore::PersistentMapJsonOptions);
}

// Writes a state that the map keeps for the rest of the game. Its id and text are copied into the lasting
// pool (lasting_records.h), apart from the passing blocks of their encoding and of the map's other work.
template <typename Id>
void Keep(VuldoTextStateMap& states, const Id& id, const std::string& text) {
  // Has a name so that it lives until the function returns; an unnamed temporary would end before
  // the assignment makes its copies. The text was encoded while the caller built the arguments,
  // before this scope opened.
  const LastingRecords lasting;
  states[id] = text;
}

// The one rule that ties a corpse container to its actor: "L1:rat" gives "L1:rat:corpse".
// IsTransientCorpse goes the other way by cutting the suffix off, so both must change together.
std::string CorpseId(std::string_view actor_id) {
  return std::string(actor_id) + std::string(MapStateStore::CorpseSuffix);
}

// Without a population the answer is false, which is why the corpse test below does not rely on
// this alone.
bool IsTransientActor(const BoundMap& map, std::string_view id) {
  const VuldoPopulationCompilerRuntimeV01* population = map.Population.Get();
  return population != nullptr && population->TransientActorObjects().contains(id);
}

// A guard's corpse is known by its id as well: the guards may be gone from the population while their
// corpses still lie in the item runtime, and a saved one would find no guard to belong to on a load.
bool IsTransientCorpse(const BoundMap& map, std::string_view id) {
  // The suffix test has to stay first: it guarantees that the id is at least as long as the
  // suffix, so the subtraction further down cannot wrap around. With the level prefix "L1:", the
  // id "L1:citizen-guard:2:corpse" matches by its start, while "L1:rat:corpse" matches only if the
  // population lists "L1:rat" as transient.
  return id.ends_with(MapStateStore::CorpseSuffix) &&
         (id.starts_with(map.LevelPrefix() + std::string(MapStateStore::GuardInfix)) ||
          IsTransientActor(map, id.substr(0, id.size() - MapStateStore::CorpseSuffix.size())));
}

void EraseLevelKeys(VuldoTextStateMap& records, std::string_view prefix) {
  // The keys are copied first and erased in a second pass, because erasing an entry while the loop
  // stands on it would invalidate the loop's iterator.
  std::vector<std::string> doomed;
  for (const auto& [key, text] : records)
    if (key.starts_with(prefix)) doomed.push_back(key);
  for (const std::string& key : doomed) records.erase(key);
}

// The level's entries, ordered by key.
std::vector<std::pair<std::string, std::string>> LevelEntries(const VuldoTextStateMap& records,
                                                              std::string_view prefix) {
  // Sorting makes the order in which dynamic actors and entities are created again depend on their
  // ids alone, not on how the map happens to iterate. The copies also leave the loop over them
  // independent of the map.
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& [key, text] : records)
    if (key.starts_with(prefix)) entries.emplace_back(key, text);
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Tells a level that has saved actors from one that was never captured; RestoreActors demands a
// record for each live actor only in the first case.
bool AnyKeyWithPrefix(const VuldoTextStateMap& records, std::string_view prefix) {
  return std::any_of(records.begin(), records.end(),
                     [&](const auto& entry) { return entry.first.starts_with(prefix); });
}

VuldoInventoryStackV01 StackOf(const VuldoItemInstanceV01& item) {
  VuldoInventoryStackV01 stack;
  stack.ItemId = item.ItemDefinitionId;
  stack.Quantity = item.Quantity;
  stack.Condition = item.CurrentCondition;
  return stack;
}

// Builds the short session entry that stands beside the full container in the item runtime. Kind,
// source record, loot seed and the generation ids are not carried over, so code that needs them
// has to look in the item runtime.
VuldoContainerStateV01 StateContainerOf(const VuldoContainerInstanceV01& container) {
  VuldoContainerStateV01 state;
  state.StableInstanceId = container.StableInstanceId;
  for (const VuldoItemInstanceV01& item : container.Contents) state.Contents.push_back(StackOf(item));
  state.Opened = container.Opened;
  state.Looted = container.Looted;
  state.LootTableReference = container.LootTableId;
  state.RandomLoot = std::string(VuldoContainerStateV01::RandomLootOnFirstInteraction);
  return state;
}

// Zero is a valid key id; only a negative number means that the interaction is no door key. So 0
// gives 0 and -1 gives no value.
std::optional<std::int32_t> DoorKeyOf(const VuldoPopulationInteractionRuntime& interaction) {
  if (interaction.DoorKeyId >= 0) return interaction.DoorKeyId;
  return std::nullopt;
}

}  // namespace

void ValidatePersistentStableId(std::string_view actual, std::string_view expected, std::string_view error) {
  RequireOperation(actual == expected, "{}:{}", error, expected);
}

void MapStateStore::Capture(const BoundMap& map, VuldoPersistentMapStateV01& persistent) const {
  // Returning here leaves an earlier save as it was, instead of replacing it with a level that has
  // no actors.
  if (!session_.HasState() || !map.PopulationRoot) return;
  // Checked before the first write, so a mismatch leaves the target state untouched.
  RequireOperation(map.MapId == persistent.MapId && map.LevelId == persistent.LastLevelId,
                   "CAPTURE_ACTIVE_MAP_RUNTIME_IDENTITY_MISMATCH");
  const VuldoStartingDungeonStateV01& state = *session_.State;
  for (const VuldoDoorStateV01& door : state.Doors)
    Keep(persistent.DoorStateById, door.StableDoorId, Encode(door));

  const std::string prefix = map.LevelPrefix();
  // Keep only adds or replaces, so a blueprint dropped from the population since the last capture
  // would stay saved and be built again on the next bind. The prefix confines the erasing to this
  // level; other levels of the map keep theirs.
  EraseLevelKeys(persistent.DynamicActorBlueprintById, prefix);
  EraseLevelKeys(persistent.DynamicEntityBlueprintById, prefix);
  if (const VuldoPopulationCompilerRuntimeV01* population = map.Population.Get()) {
    for (const auto& [key, blueprint] : population->DynamicActorBlueprints())
      Keep(persistent.DynamicActorBlueprintById, key, Encode(blueprint));
    for (const auto& [key, blueprint] : population->DynamicEntityBlueprints())
      Keep(persistent.DynamicEntityBlueprintById, key, Encode(blueprint));
  }

  std::vector<VuldoPopulationActorRuntime*> actors;
  // Inactive nodes are needed too: RestoreActors switches off the node of a removed actor, and
  // without a record for that actor the next restore would fail with
  // "PERSISTENT_ACTOR_STATE_MISSING".
  map.PopulationRoot->GetComponentsInChildren(actors, engine::Inactive::Include);
  for (const VuldoPopulationActorRuntime* actor : actors) {
    if (IsTransientActor(map, actor->StableInstanceId()) || actor->FoundationState() == nullptr) continue;
    Keep(persistent.ActorStateById, actor->StableInstanceId(), Encode(*actor->FoundationState()));
  }
  // Guards' corpses that an earlier save kept go too.
  std::vector<std::string> guard_corpses;
  for (const auto& [key, text] : persistent.ContainerStateById)
    if (IsTransientCorpse(map, key)) guard_corpses.push_back(key);
  for (const std::string& key : guard_corpses) persistent.ContainerStateById.erase(key);
  for (const VuldoContainerInstanceV01& container : state.ItemRuntime.Containers) {
    if (IsTransientCorpse(map, container.StableInstanceId)) continue;
    Keep(persistent.ContainerStateById, container.StableInstanceId, Encode(container));
  }
  for (const VuldoWorldItemInstanceV01& item : state.ItemRuntime.WorldItems)
    Keep(persistent.ItemStateById, item.StableInstanceId, Encode(item));

  // The generator's state and its draw count are saved as a pair from the same moment, so that
  // they describe the same position.
  persistent.RngState = state.RngState;
  persistent.RngConsumptionCount = state.RngConsumptionCount;
  // Goes up once for each completed capture, even when no record differs from the last one.
  ++persistent.MutationSequence;
}

void MapStateStore::PreserveLegacyMapStateForMigration(const BoundMap& map,
                                                       VuldoPersistentMapStateV01& persistent,
                                                       bool restore) const {
  // A single entry in one of the three maps is enough to stop the migration, since the map then
  // already has saved objects of its own, which the copies below could overwrite.
  if (!restore || !session_.HasState() || !persistent.ActorStateById.empty() ||
      !persistent.ContainerStateById.empty() || !persistent.ItemStateById.empty())
    return;
  const VuldoStartingDungeonStateV01& state = *session_.State;
  std::vector<VuldoPopulationActorRuntime*> actors;
  if (const engine::Node* root = map.PopulationRoot.Get())
    root->GetComponentsInChildren(actors, engine::Inactive::Include);
  std::unordered_set<std::string_view> live;
  for (const VuldoPopulationActorRuntime* actor : actors) live.insert(actor->StableInstanceId());
  // With no actors on either side the records may still be another level's; they carry its ids, and the
  // level's counts ignore them.
  if (live.size() != state.Actors.size()) return;
  for (const auto& actor : state.Actors)
    if (actor == nullptr || !live.contains(actor->StableInstanceId)) return;
  // Equal counts and membership do not rule out duplicates. With live actors A and B, a record
  // that lists A twice passes both tests above; the second insertion of A then fails here with the
  // duplicate error. Containers and items below have no such check: a later one with the same id
  // replaces the earlier.
  for (const auto& actor : state.Actors) {
    RequireOperation(persistent.ActorStateById.try_emplace(actor->StableInstanceId, Encode(*actor)).second,
                     "PERSISTENT_ACTOR_STATE_DUPLICATE:{}", actor->StableInstanceId);
  }
  for (const VuldoContainerInstanceV01& container : state.ItemRuntime.Containers)
    persistent.ContainerStateById[container.StableInstanceId] = Encode(container);
  for (const VuldoWorldItemInstanceV01& item : state.ItemRuntime.WorldItems)
    persistent.ItemStateById[item.StableInstanceId] = Encode(item);
}

void MapStateStore::RestoreDynamicActorBlueprints(const BoundMap& map, bool restore) const {
  VuldoPopulationCompilerRuntimeV01& population = map.RequirePopulation();
  // Runs even when nothing is restored, so that dynamic actors from an earlier bind do not stay in
  // the population.
  population.ClearDynamicActors();
  const VuldoPersistentMapStateV01& persistent = *map.Persistent;
  if (!restore || persistent.DynamicActorBlueprintById.empty()) return;
  std::vector<VuldoActorInstance> blueprints;
  for (const auto& [key, text] : LevelEntries(persistent.DynamicActorBlueprintById, map.LevelPrefix())) {
    VuldoActorInstance blueprint =
        DeserializePersistent<VuldoActorInstance>(text, "PERSISTENT_DYNAMIC_ACTOR_BLUEPRINT_INVALID:" + key);
    // The key says where the text was filed and the blueprint says what it belongs to. Both must
    // agree, or an actor would be built on the wrong level or under an id that its saved state
    // does not have.
    RequireOperation(blueprint.StableInstanceId == key && blueprint.MapId == map.MapId &&
                         blueprint.Level == map.LevelIndex,
                     "PERSISTENT_DYNAMIC_ACTOR_BLUEPRINT_IDENTITY_MISMATCH:{}", key);
    blueprints.push_back(std::move(blueprint));
  }
  // Creation waits until each blueprint of the level has been read and checked, so a bad one fails
  // the bind before any dynamic actor is made.
  if (!blueprints.empty()) population.CreateDynamicActors(blueprints);
}

// Takes the same course as the dynamic actors: clear, read in key order, check the identity, then
// create all at once. Only the blueprint of an entity is saved under its id here; there is no
// matching state record as there is for an actor.
void MapStateStore::RestoreDynamicEntityBlueprints(const BoundMap& map, bool restore) const {
  VuldoPopulationCompilerRuntimeV01& population = map.RequirePopulation();
  population.ClearDynamicEntities();
  const VuldoPersistentMapStateV01& persistent = *map.Persistent;
  if (!restore) return;
  std::vector<VuldoEntityInstance> blueprints;
  for (const auto& [key, text] : LevelEntries(persistent.DynamicEntityBlueprintById, map.LevelPrefix())) {
    VuldoEntityInstance blueprint =
        DeserializePersistent<VuldoEntityInstance>(text, "PERSISTENT_DYNAMIC_ENTITY_INVALID:" + key);
    RequireOperation(blueprint.StableInstanceId == key && blueprint.MapId == map.MapId &&
                         blueprint.Level == map.LevelIndex,
                     "PERSISTENT_DYNAMIC_ENTITY_IDENTITY_MISMATCH:{}", key);
    blueprints.push_back(std::move(blueprint));
  }
  if (!blueprints.empty()) population.CreateDynamicEntities(blueprints);
}

// Sets identity, source and loot table but puts nothing into the container. It serves both corpses
// and fixed containers, when there is no saved record to use or restoring is off.
VuldoContainerInstanceV01 MapStateStore::NewContainer(const BoundMap& map, std::string_view id,
                                                      VuldoContainerKindV01 kind,
                                                      std::string_view source_record,
                                                      std::string_view loot_table) const {
  const VuldoPersistentMapStateV01& persistent = *map.Persistent;
  VuldoContainerInstanceV01 container;
  container.StableInstanceId = std::string(id);
  container.WorldGenerationId = persistent.WorldGenerationId;
  container.MapGenerationId = persistent.MapGenerationId;
  container.MapId = map.MapId;
  container.LevelId = map.LevelId;
  container.Kind = kind;
  container.SourceRecord = std::string(source_record);
  container.LootTableId = std::string(loot_table);
  // The id is one of the inputs, so two containers made under the same map generation and
  // generator state still feed different values into the seed. The item runtime's generator is
  // used here, not the session's own.
  container.LootSeed =
      StableSeed(id, persistent.MapGenerationId, session_.RequireState().ItemRuntime.RngState);
  return container;
}

// Moves a saved container into the current generation of the world and map. Contents, flags and
// loot seed are left alone, so what the player took or opened stays that way.
void MapStateStore::RebindMapGeneration(const BoundMap& map, VuldoContainerInstanceV01& container) const {
  container.WorldGenerationId = map.Persistent->WorldGenerationId;
  container.MapGenerationId = map.Persistent->MapGenerationId;
  container.MapId = map.MapId;
  container.LevelId = map.LevelId;
}

VuldoContainerInstanceV01 MapStateStore::RestoreOrCreateCorpseContainer(
    const BoundMap& map, const VuldoPopulationActorRuntime& actor, bool restore) const {
  const std::string id = CorpseId(actor.StableInstanceId());
  const VuldoTextStateMap& saved = map.Persistent->ContainerStateById;
  // Both conditions count: with restoring off, a saved corpse is ignored even if it exists, and a
  // new container is made for the actor.
  if (const auto found = saved.find(id); restore && found != saved.end()) {
    VuldoContainerInstanceV01 container = DeserializePersistent<VuldoContainerInstanceV01>(
        found->second, "PERSISTENT_CORPSE_STATE_INVALID:" + id);
    ValidatePersistentStableId(container.StableInstanceId, id, "PERSISTENT_CORPSE_IDENTITY_MISMATCH");
    RebindMapGeneration(map, container);
    return container;
  }
  const std::string& template_id = actor.Simulation.ActorTemplateId;
  // The loot table is named after the template: a template id "7" gives "VULDO-CREATURE-LOOT-7".
  return NewContainer(map, id, VuldoContainerKindV01::EnemyCorpse, template_id,
                      std::string(CreatureLootPrefix) + template_id);
}

void MapStateStore::RestoreActors(const BoundMap& map, bool restore) const {
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  const VuldoTextStateMap& saved = map.Persistent->ActorStateById;
  // With restoring on but no saved actor for this level, as on a first visit, the actors stay as
  // the scene made them. One saved actor is enough to require a record for each of them.
  const bool restoring = restore && AnyKeyWithPrefix(saved, map.LevelPrefix());
  for (VuldoPopulationActorRuntime* actor : map.LiveActors()) {
    const std::string& id = actor->StableInstanceId();
    if (restoring) {
      const auto found = saved.find(id);
      RequireOperation(found != saved.end(), "PERSISTENT_ACTOR_STATE_MISSING:{}", id);
      const VuldoActorRuntimeStateV01 record = DeserializePersistent<VuldoActorRuntimeStateV01>(
          found->second, "PERSISTENT_ACTOR_STATE_INVALID:" + id);
      RequireOperation(
          record.StableInstanceId == id && record.TemplateId == actor->Simulation.ActorTemplateId,
          "PERSISTENT_ACTOR_IDENTITY_MISMATCH:{}", id);
      actor->RestoreFoundationState(&record);
      // A removed actor stays in the roster and in the record with its node switched off. Dropping
      // it instead would upset the match between saved and live actors.
      actor->GetNode().SetActive(record.State != VuldoAiState::Removed);
    }
    // Taken after the restore, so the list gets the state that the actor holds now. The pointer is
    // shared: later changes to the actor's state are seen through the session list too.
    state.Actors.push_back(actor->FoundationState());
    state.ItemRuntime.Containers.push_back(RestoreOrCreateCorpseContainer(map, *actor, restore));
  }
  if (!restoring) return;
  // Each live actor has found its record by now, so this count only has to catch saved records
  // with no live actor: 4 saved keys against 3 live actors fail.
  std::size_t level_keys = 0;
  for (const auto& [key, text] : saved)
    if (key.starts_with(map.LevelPrefix())) ++level_keys;
  // Every removal forgets its actor's record, so one left over means a save of another build of the map.
  RequireOperation(level_keys == map.LiveActors().size(), "PERSISTENT_ACTOR_STATE_CARDINALITY_MISMATCH");
}

void MapStateStore::BindContainer(const BoundMap& map, VuldoPopulationInteractionRuntime& interaction,
                                  bool restore) const {
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  const std::string& id = interaction.StableInstanceId;
  const VuldoTextStateMap& saved = map.Persistent->ContainerStateById;
  VuldoContainerInstanceV01 container;
  if (const auto found = saved.find(id); restore && found != saved.end()) {
    container = DeserializePersistent<VuldoContainerInstanceV01>(found->second,
                                                                 "PERSISTENT_CONTAINER_STATE_INVALID:" + id);
    ValidatePersistentStableId(container.StableInstanceId, id, "PERSISTENT_CONTAINER_IDENTITY_MISMATCH");
    RebindMapGeneration(map, container);
  } else {
    container = NewContainer(map, id, VuldoContainerKindV01::FixedContainer, interaction.SourceRecordId,
                             interaction.LootTableReference);
  }
  // The short entry and the projection both read the container, so they must come before the move
  // into the item runtime at the end.
  state.Containers.push_back(StateContainerOf(container));
  // The reset comes first so that the projection has the last word; in the other order it could
  // undo the opened or looted look just projected.
  interaction.ResetInteraction();
  interaction.ProjectContainer(container);
  state.ItemRuntime.Containers.push_back(std::move(container));
}

void MapStateStore::BindWorldItem(const BoundMap& map, VuldoPopulationInteractionRuntime& interaction,
                                  bool restore) const {
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  const VuldoPersistentMapStateV01& persistent = *map.Persistent;
  const std::string& id = interaction.StableInstanceId;
  const std::optional<std::int32_t> key = DoorKeyOf(interaction);
  VuldoWorldItemInstanceV01 item;
  if (const auto found = persistent.ItemStateById.find(id);
      restore && found != persistent.ItemStateById.end()) {
    item = DeserializePersistent<VuldoWorldItemInstanceV01>(found->second,
                                                            "PERSISTENT_WORLD_ITEM_STATE_INVALID:" + id);
    ValidatePersistentStableId(item.StableInstanceId, id, "PERSISTENT_WORLD_ITEM_IDENTITY_MISMATCH");
    item.WorldGenerationId = persistent.WorldGenerationId;
    item.MapGenerationId = persistent.MapGenerationId;
    item.MapId = map.MapId;
    item.LevelId = map.LevelId;
    // The scene decides that this is a door key and which one, whatever the save says. A key is no
    // inventory item, so any saved stack is blanked.
    if (key) {
      item.DoorKeyId = key;
      item.Item = VuldoItemInstanceV01{};
    }
  } else {
    item.StableInstanceId = id;
    item.WorldGenerationId = persistent.WorldGenerationId;
    item.MapGenerationId = persistent.MapGenerationId;
    item.MapId = map.MapId;
    item.LevelId = map.LevelId;
    item.SourceRecord = interaction.SourceRecordId;
    const VuldoCoordinateBridgePointV01 point = VuldoPrismCoordinateBridgeV01::PrismWorldToVuldoUnits(
        map.CoordinateRoot(), interaction.GetNode().Position());
    // The bridge returns a point on the map plane, whose Y is the item's Z. Only a new item takes
    // its position from the node; a restored one keeps the saved coordinates.
    item.X = point.X;
    item.Z = point.Y;
    item.DoorKeyId = key;
    if (!key) {
      // The item instance gets an id of its own, distinct from that of the world object:
      // "L1:torch" holds "L1:torch:item".
      item.Item.ItemInstanceId = id + ":item";
      item.Item.ItemDefinitionId = interaction.ItemId;
      item.Item.Quantity = 1;
    }
  }
  VuldoWorldItemStateV01 lean;
  lean.StableInstanceId = id;
  lean.ItemId = item.Item.ItemDefinitionId;
  // A key's item part is blank, so its quantity is given here instead of being read from it.
  lean.Quantity = key ? 1 : item.Item.Quantity;
  lean.Condition = item.Item.CurrentCondition;
  lean.DoorKeyId = item.DoorKeyId;
  lean.PickedUp = item.Collected;
  state.WorldItems.push_back(std::move(lean));
  interaction.ResetInteraction();
  // A collected item is only hidden. Its entries stay in both lists, because the cardinality check
  // needs each saved item of the level to be present.
  interaction.GetNode().SetActive(!item.Collected);
  state.ItemRuntime.WorldItems.push_back(std::move(item));
}

void MapStateStore::RestoreDroppedWorldItems(const BoundMap& map, bool restore) const {
  const VuldoPersistentMapStateV01& persistent = *map.Persistent;
  if (!restore || persistent.ItemStateById.empty()) return;
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  // Each item text of the map is decoded, not just this level's, because the level is known from
  // the record and not from the key. An unreadable item of another level therefore fails this bind
  // as well.
  for (const auto& [key, text] : persistent.ItemStateById) {
    VuldoWorldItemInstanceV01 item =
        DeserializePersistent<VuldoWorldItemInstanceV01>(text, "PERSISTENT_WORLD_ITEM_STATE_INVALID");
    // Fixed items that BindWorldItem has already added are passed over by the last test, so no id
    // enters the item runtime twice. This step adds records only and creates no scene node.
    if (item.LevelId != map.LevelId || item.SourceRecord != VuldoWorldItemInstanceV01::PlayerDropSource ||
        state.ItemRuntime.FindWorldItem(item.StableInstanceId) != nullptr)
      continue;
    item.MapId = map.MapId;
    item.WorldGenerationId = persistent.WorldGenerationId;
    item.MapGenerationId = persistent.MapGenerationId;
    VuldoWorldItemStateV01 lean;
    lean.StableInstanceId = item.StableInstanceId;
    lean.ItemId = item.Item.ItemDefinitionId;
    lean.Quantity = item.Item.Quantity;
    lean.Condition = item.Item.CurrentCondition.value_or(0);
    lean.PickedUp = item.Collected;
    state.WorldItems.push_back(std::move(lean));
    state.ItemRuntime.WorldItems.push_back(std::move(item));
  }
}

void MapStateStore::ValidatePersistentInteractionCardinality(const BoundMap& map, bool restore) const {
  if (!restore) return;
  const VuldoStartingDungeonStateV01& state = session_.RequireState();
  const VuldoPersistentMapStateV01& persistent = *map.Persistent;
  std::size_t saved_containers = 0;
  // Transient guards' corpses are left out of the saved count, but the live side below is not
  // filtered. The check therefore has to run before a guard is admitted: 2 saved containers
  // against 2 plus a guard's corpse would fail.
  for (const auto& [key, text] : persistent.ContainerStateById)
    if (key.starts_with(map.LevelPrefix()) && !IsTransientCorpse(map, key)) ++saved_containers;
  if (saved_containers > 0) {
    // The count alone is not enough: saved A, B, C against live A, B, D are three each, and only
    // the lookup of D shows the difference. With nothing saved for the level the check is skipped,
    // so a first visit passes.
    const bool all_saved = std::all_of(
        state.ItemRuntime.Containers.begin(), state.ItemRuntime.Containers.end(),
        [&](const auto& c) { return persistent.ContainerStateById.contains(c.StableInstanceId); });
    RequireOperation(saved_containers == state.ItemRuntime.Containers.size() && all_saved,
                     "PERSISTENT_CONTAINER_STATE_CARDINALITY_MISMATCH");
  }
  std::size_t saved_items = 0;
  for (const auto& [key, text] : persistent.ItemStateById) {
    const auto item =
        DeserializePersistent<VuldoWorldItemInstanceV01>(text, "PERSISTENT_WORLD_ITEM_STATE_INVALID");
    // Items are counted by the level in the record, the same test that RestoreDroppedWorldItems
    // uses, so dropped items are counted along with the fixed ones.
    if (item.LevelId == map.LevelId) ++saved_items;
  }
  if (saved_items > 0) {
    const bool all_saved =
        std::all_of(state.ItemRuntime.WorldItems.begin(), state.ItemRuntime.WorldItems.end(),
                    [&](const auto& i) { return persistent.ItemStateById.contains(i.StableInstanceId); });
    RequireOperation(saved_items == state.ItemRuntime.WorldItems.size() && all_saved,
                     "PERSISTENT_WORLD_ITEM_STATE_CARDINALITY_MISMATCH");
  }
}

void MapStateStore::RestoreInteractions(const BoundMap& map, bool restore) const {
  for (VuldoPopulationInteractionRuntime* interaction : map.Interactions()) {
    if (interaction->Kind == VuldoPopulationInteractionKind::Container) {
      BindContainer(map, *interaction, restore);
    } else if (interaction->Kind == VuldoPopulationInteractionKind::FixedItem) {
      BindWorldItem(map, *interaction, restore);
    }
  }
  // Has to follow the loop, because it skips ids that the loop has put into the item runtime. The
  // count comes last, when both fixed and dropped items are in place.
  RestoreDroppedWorldItems(map, restore);
  ValidatePersistentInteractionCardinality(map, restore);
}

// Takes no restore flag: a saved door record or open state is used whenever there is one.
void MapStateStore::RestoreDoors(const BoundMap& map) const {
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  const VuldoPersistentMapStateV01& persistent = *map.Persistent;
  std::map<std::string_view, const VuldoNormalizedDoor*, std::less<>> descriptors;
  for (const VuldoNormalizedDoor& door : map.Package->DoorDescriptors) {
    // Other levels are skipped before the duplicate check, so the same door id on two levels is no
    // error.
    if (door.LevelId != map.LevelId) continue;
    RequireOperation(descriptors.emplace(door.DoorId, &door).second,
                     "ACTIVE_MAP_DOOR_DESCRIPTOR_DUPLICATE:{}", door.DoorId);
  }
  const NormalizedMapDoorSet* doors = map.Builder ? DoorSetOf(*map.Builder.Get()) : nullptr;
  if (doors == nullptr) return;
  for (const NormalizedMapDoorRecord& built : doors->Doors()) {
    const std::string& id = built.DoorId;
    const auto descriptor = descriptors.find(id);
    RequireOperation(descriptor != descriptors.end(), "ACTIVE_MAP_DOOR_DESCRIPTOR_MISSING:{}", id);
    const auto saved_open = persistent.DoorOpenById.find(id);
    // The separate open flag wins over the builder's value, and below also over the saved door
    // record. A record saved as closed with an open flag of true comes back open; its other fields
    // stay as saved.
    const bool open = saved_open != persistent.DoorOpenById.end() ? saved_open->second : built.Open;
    if (const auto saved = persistent.DoorStateById.find(id); saved != persistent.DoorStateById.end()) {
      // Only an empty record is missing; a malformed one fails as the reader found it.
      std::optional<VuldoDoorStateV01> read = json::Read<std::optional<VuldoDoorStateV01>>(saved->second);
      RequireOperation(read.has_value(), "PERSISTENT_DOOR_STATE_MISSING:{}", id);
      VuldoDoorStateV01 door = *std::move(read);
      RequireOperation(door.StableDoorId == id, "PERSISTENT_DOOR_IDENTITY_MISMATCH:{}", id);
      door.Open = open;
      state.Doors.push_back(std::move(door));
      continue;
    }
    const std::optional<std::int32_t> lock = descriptor->second->LockLevel;
    VuldoDoorStateV01 door;
    door.StableDoorId = id;
    door.Open = open;
    // A lock holds only on a door that starts closed. With lock level 5, a closed door is locked;
    // an open one is not, yet it still keeps level 5 and its required key.
    door.Locked = !open && lock.has_value();
    door.LockLevel = lock;
    if (lock) door.RequiredKeyId = VuldoDoorKeyRuntimeV01::ResolveKeyId(*lock);
    state.Doors.push_back(std::move(door));
  }
}

// Call it once for each actor: an existing corpse container is detected, but the actor's state is
// added without a check and a second call would list it twice. A new corpse never comes from the
// save, since restoring is off.
void MapStateStore::AdmitActor(const BoundMap& map, VuldoPopulationActorRuntime& actor) const {
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  state.Actors.push_back(actor.FoundationState());
  if (state.ItemRuntime.FindContainer(CorpseId(actor.StableInstanceId())) == nullptr)
    state.ItemRuntime.Containers.push_back(RestoreOrCreateCorpseContainer(map, actor, false));
}

// The id must not point into the actor state that is being dropped: it is read again after the
// erase, which may have released that state. The mutation sequence is left to the caller.
void MapStateStore::ForgetActor(const BoundMap& map, std::string_view stable_instance_id) const {
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  const std::string corpse = CorpseId(stable_instance_id);
  std::erase_if(state.Actors, [&](const auto& actor) {
    return actor != nullptr && actor->StableInstanceId == stable_instance_id;
  });
  std::erase_if(state.ItemRuntime.Containers, [&](const auto& c) { return c.StableInstanceId == corpse; });
  if (map.Persistent == nullptr) return;
  map.Persistent->ActorStateById.erase(std::string(stable_instance_id));
  map.Persistent->ContainerStateById.erase(corpse);
  map.Persistent->DynamicActorBlueprintById.erase(std::string(stable_instance_id));
}

std::vector<CarriedCreature> MapStateStore::TakeCreaturesNear(const BoundMap& map, VuldoPoint2 player,
                                                              VuldoPoint2 offset,
                                                              std::int32_t distance) const {
  std::vector<CarriedCreature> carried;
  VuldoPopulationCompilerRuntimeV01* population = map.Population.Get();
  if (population == nullptr || !session_.HasState()) return carried;
  // Creatures are chosen and copied first and removed in a second loop, because the removal
  // changes the population and the session lists that this loop draws on.
  for (const VuldoPopulationActorRuntime* actor : map.LiveActors()) {
    const std::shared_ptr<VuldoActorRuntimeStateV01>& state = actor->FoundationState();
    const VuldoActorInstance* blueprint = population->FindDynamicActorBlueprint(actor->StableInstanceId());
    // An actor without a dynamic blueprint belongs to the scene itself and stays behind, as do the
    // dead.
    if (state == nullptr || blueprint == nullptr || !state->Alive()) continue;
    // The offset serves the distance test only; the copy taken along keeps its old coordinates,
    // and AdmitCarriedCreatures applies the offset itself. A creature at X 16000 with an X offset
    // of -16384 is measured from -384.
    const VuldoPoint2 at{state->Position.X + offset.X, state->Position.Y + offset.Y};
    // A creature at exactly the given distance stays behind.
    if (VuldoOriginalAiMath::ApproximateDistance(at, player) >= distance) continue;
    carried.push_back({*blueprint, *state});
  }
  for (const CarriedCreature& creature : carried) {
    // Refers to the copy in the result, so the id stays valid while the original state is being
    // erased.
    const std::string& id = creature.State.StableInstanceId;
    ForgetActor(map, id);
    RequireOperation(population->RemoveDynamicActor(id), "CARRIED_CREATURE_DYNAMIC_ACTOR_MISSING:{}", id);
  }
  if (!carried.empty() && map.Persistent != nullptr) ++map.Persistent->MutationSequence;
  return carried;
}

std::int32_t MapStateStore::AdmitCarriedCreatures(const BoundMap& map,
                                                  const std::vector<CarriedCreature>& creatures,
                                                  std::optional<VuldoPoint2> offset,
                                                  const std::function<void()>& refresh_actors) const {
  constexpr std::int32_t WindowUnits = 16384;
  VuldoPersistentMapStateV01& persistent = *map.Persistent;
  std::vector<VuldoActorInstance> blueprints;
  std::vector<VuldoActorRuntimeStateV01> states;
  for (const CarriedCreature& creature : creatures) {
    VuldoActorInstance blueprint = creature.Blueprint;
    VuldoActorRuntimeStateV01 state = creature.State;
    if (offset) {
      // An offset in whole cells keeps position and cell together: 16384 units move the cell by
      // 16384 / 128 = 128. The spawn point moves as well, so it keeps its place relative to the
      // creature.
      state.Position = {state.Position.X + offset->X, state.Position.Y + offset->Y};
      state.SpawnPosition = {state.SpawnPosition.X + offset->X, state.SpawnPosition.Y + offset->Y};
      // Valid coordinates run from 0 to 16383. The test looks at the current position only; the
      // spawn point may lie outside.
      if (state.Position.X < 0 || state.Position.X >= WindowUnits || state.Position.Y < 0 ||
          state.Position.Y >= WindowUnits)
        continue;
      // The cell steps with the position: 128 units a cell.
      blueprint.Cell = {blueprint.Cell.X + offset->X / 128, blueprint.Cell.Y + offset->Y / 128};
      blueprint.MapId = map.MapId;
      blueprint.Level = map.LevelIndex;
      // Numbering by the creatures kept so far leaves no gaps for those that stayed out. With
      // prefix "L1:" and event 7, the second one kept becomes
      // "L1:encounter:source-event-0000000007:actor:001".
      blueprint.StableInstanceId =
          fmt::format("{}encounter:source-event-{:010d}:actor:{:03}", map.LevelPrefix(),
                      persistent.NextEncounterEventSequence, blueprints.size());
      state.StableInstanceId = blueprint.StableInstanceId;
    }
    blueprints.push_back(std::move(blueprint));
    states.push_back(std::move(state));
  }
  // Leaves before anything has changed: no event number is used up and the mutation sequence
  // stays.
  if (blueprints.empty()) return 0;
  // The whole group shares one event number, so it goes up only after all the ids are built.
  // Creatures that keep their own ids use none.
  if (offset) ++persistent.NextEncounterEventSequence;
  map.RequirePopulation().CreateDynamicActors(blueprints);
  // Must run before the lookup below, which searches the roster and would otherwise not find the
  // new actors.
  if (refresh_actors) refresh_actors();
  for (std::size_t i = 0; i < blueprints.size(); ++i) {
    const std::string& id = blueprints[i].StableInstanceId;
    const auto actors = map.LiveActors();
    const auto found = std::find_if(actors.begin(), actors.end(),
                                    [&](const auto* actor) { return actor->StableInstanceId() == id; });
    RequireOperation(found != actors.end(), "CARRIED_CREATURE_DYNAMIC_ACTOR_MISSING:{}", id);
    (*found)->RestoreFoundationState(&states[i]);
    // Comes after the state has been restored, so the session list receives the carried state and
    // not that of a freshly made actor.
    AdmitActor(map, **found);
    // State, blueprint and corpse are saved at once, the same three entries that ForgetActor
    // erases. The state is taken from the actor itself, so the save shows what the actor really
    // holds.
    persistent.ActorStateById[id] = Encode(*(*found)->FoundationState());
    persistent.DynamicActorBlueprintById[id] = Encode(blueprints[i]);
    if (const VuldoContainerInstanceV01* corpse =
            session_.RequireState().ItemRuntime.FindContainer(CorpseId(id)))
      persistent.ContainerStateById[CorpseId(id)] = Encode(*corpse);
  }
  ++persistent.MutationSequence;
  return static_cast<std::int32_t>(blueprints.size());
}

}  // namespace vuldo
