/*
 * Turns the built scene into a first playable record, walking interactions, then live actors, then
 * doors. The map id, level id and one new generation are settled first in an Origin, which is
 * stamped on the item records. Containers and loose items are written twice, as a lean entry in
 * the state and as a full instance in its item runtime, joined by the same stable id. The roster
 * must have been refreshed beforehand, since actors come from it and not from a search of the
 * scene.
 */
#include "gameplay/controller/initial_state.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/text/strings.h"
#include "gameplay/controller/map_state_store.h"
#include "gameplay/controller/playable_controller.h"
#include "gameplay/controller/session.h"
#include "rules/items/door_keys.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/interaction_runtime.h"
#include "scene/builder/door_set.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"

namespace vuldo {
namespace {

using Controller = VuldoStartingDungeonPlayableController;

// Where the records are made: the map and level ids and the generation of their provenance.
struct Origin {
  std::string MapId;
  std::string LevelId;
  std::int64_t Generation = 0;
};

// The builder's level wins when it names one; a blank id falls through to the package's starting
// level, and a missing package to a fixed id.
std::string InitialLevelId(const NormalizedMapPrismGenerator* builder,
                           const VuldoNormalizedMapPackage* package) {
  if (builder != nullptr && !IsBlank(builder->GeneratedLevelId())) return builder->GeneratedLevelId();
  if (package == nullptr) return "L000";
  std::string level_id;
  std::int32_t starting = 0;
  for (const VuldoNormalizedLevel& level : package->Levels) {
    if (!level.IsStartingLevel) continue;
    ++starting;
    level_id = level.LevelId;
  }
  // Counting on instead of stopping at the first hit lets two starting levels fail here just as
  // none does.
  RequireOperation(starting == 1, "PLAYABLE_RUNTIME_STARTING_LEVEL_REQUIRED");
  return level_id;
}

// No item is put into either record here: the lean entry carries the first-interaction marker, and
// the instance carries the loot table and the seed.
void AddContainer(VuldoStartingDungeonStateV01& state, const VuldoPopulationInteractionRuntime& interaction,
                  const Origin& origin) {
  const std::string& id = interaction.StableInstanceId;
  VuldoContainerStateV01 lean;
  lean.StableInstanceId = id;
  lean.LootTableReference = interaction.LootTableReference;
  lean.RandomLoot = std::string(VuldoContainerStateV01::RandomLootOnFirstInteraction);
  state.Containers.push_back(std::move(lean));
  VuldoContainerInstanceV01 container;
  container.StableInstanceId = id;
  container.WorldGenerationId = origin.Generation;
  container.MapGenerationId = origin.Generation;
  container.MapId = origin.MapId;
  container.LevelId = origin.LevelId;
  container.Kind = VuldoContainerKindV01::FixedContainer;
  container.SourceRecord = interaction.SourceRecordId;
  container.LootTableId = interaction.LootTableReference;
  // The seed is made from the container's id and the generation, both stored in the same record,
  // so it can be worked out again from them.
  container.LootSeed = StableSeed(id, origin.Generation, 0);
  state.ItemRuntime.Containers.push_back(std::move(container));
}

void AddLooseItem(VuldoStartingDungeonStateV01& state, const VuldoPopulationInteractionRuntime& interaction,
                  const Origin& origin) {
  const std::string& id = interaction.StableInstanceId;
  // Zero counts as a key id, so the test is for a negative one: 0 makes a door key, -1 an ordinary
  // item.
  const std::optional<std::int32_t> key =
      interaction.DoorKeyId >= 0 ? std::optional<std::int32_t>(interaction.DoorKeyId) : std::nullopt;
  VuldoWorldItemStateV01 lean;
  lean.StableInstanceId = id;
  lean.ItemId = key ? std::string() : interaction.ItemId;
  lean.DoorKeyId = key;
  lean.Quantity = 1;
  state.WorldItems.push_back(std::move(lean));
  VuldoWorldItemInstanceV01 item;
  item.StableInstanceId = id;
  item.WorldGenerationId = origin.Generation;
  item.MapGenerationId = origin.Generation;
  item.MapId = origin.MapId;
  item.LevelId = origin.LevelId;
  item.SourceRecord = interaction.SourceRecordId;
  item.DoorKeyId = key;
  // A key has no item behind it: its instance keeps the default Item, and its lean entry has an
  // empty ItemId. Otherwise an interaction "a7" yields the item instance "a7:item" with quantity
  // 1.
  if (!key) {
    item.Item.ItemInstanceId = id + ":item";
    item.Item.ItemDefinitionId = interaction.ItemId;
    item.Item.Quantity = 1;
  }
  state.ItemRuntime.WorldItems.push_back(std::move(item));
}

// The corpse container is made together with the actor's record, before any death, so its loot
// seed is fixed from the start. Its id is the actor's plus CorpseSuffix, and the seed is taken
// from that longer id, not from the actor's own.
void AddActor(VuldoStartingDungeonStateV01& state, VuldoPopulationActorRuntime& actor, const Origin& origin) {
  state.Actors.push_back(actor.FoundationState());
  VuldoContainerInstanceV01 corpse;
  corpse.StableInstanceId = actor.StableInstanceId() + std::string(MapStateStore::CorpseSuffix);
  corpse.WorldGenerationId = origin.Generation;
  corpse.MapGenerationId = origin.Generation;
  corpse.MapId = origin.MapId;
  corpse.LevelId = origin.LevelId;
  corpse.Kind = VuldoContainerKindV01::EnemyCorpse;
  corpse.SourceRecord = actor.Simulation.ActorTemplateId;
  corpse.LootTableId = std::string(MapStateStore::CreatureLootPrefix) + actor.Simulation.ActorTemplateId;
  corpse.LootSeed = StableSeed(corpse.StableInstanceId, origin.Generation, 0);
  state.ItemRuntime.Containers.push_back(std::move(corpse));
}

void AddDoors(VuldoStartingDungeonStateV01& state, const NormalizedMapPrismGenerator& builder,
              const VuldoNormalizedMapPackage* package) {
  const NormalizedMapDoorSet* doors = DoorSetOf(builder);
  if (doors == nullptr) return;
  // Keys and values point into the package, which must stay unchanged while this index is in use.
  std::map<std::string_view, const VuldoNormalizedDoor*, std::less<>> descriptors;
  if (package != nullptr) {
    for (const VuldoNormalizedDoor& door : package->DoorDescriptors)
      RequireOperation(descriptors.emplace(door.DoorId, &door).second,
                       "ACTIVE_MAP_DOOR_DESCRIPTOR_DUPLICATE:{}", door.DoorId);
  }
  for (const NormalizedMapDoorRecord& built : doors->Doors()) {
    VuldoDoorStateV01 door;
    door.StableDoorId = built.DoorId;
    // A built door without a descriptor still gets its record, with the default lock fields.
    if (const auto found = descriptors.find(built.DoorId); found != descriptors.end()) {
      door.LockLevel = found->second->LockLevel;
      // Having a lock level at all means locked, even a level of 0; a descriptor without one
      // leaves the door unlocked and sets no key id.
      door.Locked = door.LockLevel.has_value();
      if (door.LockLevel) door.RequiredKeyId = VuldoDoorKeyRuntimeV01::ResolveKeyId(*door.LockLevel);
    }
    state.Doors.push_back(std::move(door));
  }
}

}  // namespace

VuldoStartingDungeonStateV01 BuildInitialPlayableState(const BoundMap* map,
                                                       const InitialPlayableStateOptions& options) {
  const NormalizedMapPrismGenerator* builder = map != nullptr ? map->Builder.Get() : nullptr;
  const VuldoNormalizedMapPackage* package = builder != nullptr ? builder->LoadedPackage().get() : nullptr;
  Origin origin;
  origin.MapId = package != nullptr ? package->Identity.MapId : std::string(Controller::StartingDungeonMapId);
  origin.LevelId = InitialLevelId(builder, package);

  VuldoStartingDungeonStateV01 state;
  state.ReviewOnlyLoadoutEnabled = options.ReviewOnlyLoadoutEnabled;
  state.Player.Position = options.PlayerPoint;
  state.Player.FacingHeading = options.PlayerHeading;
  // Taken after the level lookup, so a failure there uses up no generation, and before the Add
  // helpers, which copy it into their records.
  origin.Generation = NextWorldGeneration();
  state.ItemRuntime.GameSessionGenerationId = origin.Generation;
  state.ItemRuntime.CharacterGenerationId = origin.Generation;
  state.ItemRuntime.WorldGenerationId = origin.Generation;
  state.ItemRuntime.MapGenerationId = origin.Generation;
  state.ItemRuntime.RngState = Session::InitialRngState;

  if (map != nullptr) {
    for (VuldoPopulationInteractionRuntime* interaction : map->Interactions()) {
      // The player's own drops are rebuilt from the item runtime, never read back from the scene.
      if (interaction->GetNode().Name().starts_with(Controller::PlayerDropPrefix)) continue;
      // An interaction of any other kind leaves no record.
      if (interaction->Kind == VuldoPopulationInteractionKind::Container)
        AddContainer(state, *interaction, origin);
      else if (interaction->Kind == VuldoPopulationInteractionKind::FixedItem)
        AddLooseItem(state, *interaction, origin);
    }
    for (VuldoPopulationActorRuntime* actor : map->LiveActors()) AddActor(state, *actor, origin);
  }
  if (builder != nullptr) AddDoors(state, *builder, package);
  if (options.ReviewOnlyLoadoutEnabled) {
    state.Player.Add(Controller::ReviewWeaponId, 1, std::nullopt, true);
    state.Player.EquipWeapon(Controller::ReviewWeaponId);
    // Set last, so the weapon starts sheathed whatever EquipWeapon left in this field.
    state.Player.WeaponState = VuldoWeaponState::Sheathed;
  }
  return state;
}

}  // namespace vuldo
