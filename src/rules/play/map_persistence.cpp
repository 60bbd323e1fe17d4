/*
 * Turns the map state into JSON text and back by way of `SavedMapState`, which holds by value the
 * actors that the live state holds through shared pointers. `Save` validates before it writes, and
 * `Load` validates after it has settled the key inventory version and the doors, so both
 * directions pass the same checks. Loot records must carry the item runtime's generation ids, and
 * `RebindLootProvenance` therefore moves both to new ids in one call.
 */
#include "rules/play/map_persistence.h"

#include <optional>
#include <set>

#include "base/error.h"
#include "base/json/document.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"
#include "rules/items/door_keys.h"
#include "rules/items/item_persistence.h"

namespace vuldo {
namespace {

// The state with its actors by value, which is how the document holds them. A new one holds the values of a
// new state, so that a member missing from a document keeps them.
struct SavedMapState {
  // Both constructors set every field from a state, so the initialisers at the fields below do not
  // decide what a missing member gets: without a saved generator state, `RngState` is that of a
  // new state, not the 0 written there.
  SavedMapState() : SavedMapState(VuldoStartingDungeonStateV01{}) {}
  explicit SavedMapState(const VuldoStartingDungeonStateV01& state)
      : SchemaId(state.SchemaId),
        ProfileVersion(state.ProfileVersion),
        Player(state.Player),
        WorldItems(state.WorldItems),
        Containers(state.Containers),
        Doors(state.Doors),
        RngState(state.RngState),
        RngConsumptionCount(state.RngConsumptionCount),
        ExitActivated(state.ExitActivated),
        CompletionDestinationId(state.CompletionDestinationId),
        RandomLootGenerationEvents(state.RandomLootGenerationEvents),
        ReviewOnlyLoadoutEnabled(state.ReviewOnlyLoadoutEnabled),
        ItemRuntime(state.ItemRuntime),
        RestCamp(state.RestCamp),
        LootGenerationProvenance(state.LootGenerationProvenance) {
    Actors.reserve(state.Actors.size());
    for (const auto& actor : state.Actors) {
      // Checked before the dereference, with the message `Validate` uses for a null actor.
      RequireOperation(actor != nullptr, "Runtime stable IDs are missing or duplicated.");
      Actors.push_back(*actor);
    }
  }

  std::string SchemaId;
  std::string ProfileVersion;
  VuldoPlayerStateV01 Player;
  std::vector<VuldoActorRuntimeStateV01> Actors;
  std::vector<VuldoWorldItemStateV01> WorldItems;
  std::vector<VuldoContainerStateV01> Containers;
  std::vector<VuldoDoorStateV01> Doors;
  std::uint32_t RngState = 0;
  std::uint64_t RngConsumptionCount = 0;
  bool ExitActivated = false;
  std::string CompletionDestinationId;
  std::int32_t RandomLootGenerationEvents = 0;
  bool ReviewOnlyLoadoutEnabled = false;
  VuldoItemRuntimeStateV01 ItemRuntime;
  VuldoRestCampStateV02 RestCamp;
  std::vector<VuldoLootGenerationProvenanceV02> LootGenerationProvenance;
};
// A new saved field has to be added to the constructor, the members, this list and `FromSaved`. If
// it is left out of `FromSaved`, it is read from the document and then dropped.
VULDO_FIELDS(SavedMapState, SchemaId, ProfileVersion, Player, Actors, WorldItems, Containers, Doors, RngState,
             RngConsumptionCount, ExitActivated, CompletionDestinationId, RandomLootGenerationEvents,
             ReviewOnlyLoadoutEnabled, ItemRuntime, RestCamp, LootGenerationProvenance)

VuldoStartingDungeonStateV01 FromSaved(SavedMapState&& saved) {
  VuldoStartingDungeonStateV01 state;
  state.SchemaId = std::move(saved.SchemaId);
  state.ProfileVersion = std::move(saved.ProfileVersion);
  state.Player = std::move(saved.Player);
  // Each loaded actor becomes a new shared object, so a pointer to an actor of an earlier state
  // does not reach the loaded one.
  for (auto& actor : saved.Actors)
    state.Actors.push_back(std::make_shared<VuldoActorRuntimeStateV01>(std::move(actor)));
  state.WorldItems = std::move(saved.WorldItems);
  state.Containers = std::move(saved.Containers);
  state.Doors = std::move(saved.Doors);
  state.RngState = saved.RngState;
  state.RngConsumptionCount = saved.RngConsumptionCount;
  state.ExitActivated = saved.ExitActivated;
  state.CompletionDestinationId = std::move(saved.CompletionDestinationId);
  state.RandomLootGenerationEvents = saved.RandomLootGenerationEvents;
  state.ReviewOnlyLoadoutEnabled = saved.ReviewOnlyLoadoutEnabled;
  state.ItemRuntime = std::move(saved.ItemRuntime);
  state.RestCamp = std::move(saved.RestCamp);
  state.LootGenerationProvenance = std::move(saved.LootGenerationProvenance);
  return state;
}

// The version selects the rule for the keys; the capacity applies to both. Version 1 asks
// `IsValidKeyId` about each key and lets a key occur twice. Version 0 takes only distinct numbers
// from 0 to `DoorKeyCount` - 1, so a list with the same key twice fails there.
bool DoorKeysValid(const VuldoPlayerStateV01& player) {
  const auto& keys = player.DoorKeyInventory;
  if (player.DoorKeyInventoryVersion != 0 && player.DoorKeyInventoryVersion != 1) return false;
  if (keys.size() > VuldoPlayerStateV01::DoorKeyCapacity) return false;
  if (player.DoorKeyInventoryVersion == 1) {
    for (const std::int32_t key : keys)
      if (!VuldoDoorKeyRuntimeV01::IsValidKeyId(key)) return false;
    return true;
  }
  std::set<std::int32_t> distinct;
  for (const std::int32_t key : keys)
    if (key < 0 || key >= VuldoDoorKeyRuntimeV01::DoorKeyCount || !distinct.insert(key).second) return false;
  return true;
}

// Checks one record by itself and against the item runtime it is saved with. A generator state of
// 0 after the generation is refused, as is an item without ids, with a quantity below 1 or with an
// instance id already seen in this record.
bool LootRecordValid(const VuldoLootGenerationProvenanceV02& record, const VuldoItemRuntimeStateV01& items) {
  if (IsBlank(record.SpawnInstanceId) || IsBlank(record.GeneratingTableId) || record.RngPoststate == 0)
    return false;
  if (record.GeneratedItems.size() != record.GeneratedItemDefinitionIds.size()) return false;
  std::set<std::string_view> item_ids;
  for (const auto& item : record.GeneratedItems) {
    if (item.ItemInstanceId.empty() || item.ItemDefinitionId.empty() || item.Quantity < 1) return false;
    if (!item_ids.insert(item.ItemInstanceId).second) return false;
  }
  // Equality is required, not just a positive id: a record of session 3 fails beside an item
  // runtime of session 4.
  if (record.GameSessionGenerationId <= 0 || record.GameSessionGenerationId != items.GameSessionGenerationId)
    return false;
  if (record.MapGenerationId <= 0 || record.MapGenerationId != items.MapGenerationId) return false;
  // The origin ids come as a pair. Neither is set until the first rebind, and one without the
  // other is refused.
  if (record.OriginGameSessionGenerationId.has_value() != record.OriginMapGenerationId.has_value())
    return false;
  if (record.OriginGameSessionGenerationId &&
      (*record.OriginGameSessionGenerationId <= 0 || *record.OriginMapGenerationId < 1))
    return false;
  return true;
}

}  // namespace

namespace VuldoStartingDungeonPersistenceV01 {

std::string Save(const VuldoStartingDungeonStateV01& state, bool production_validation) {
  // Runs first, so a state that is both invalid and review-only reports the validation failure.
  Validate(state);
  RequireOperation(
      !production_validation || (!state.ReviewOnlyLoadoutEnabled && !state.Player.HasProductionSaveLeak()),
      "Review-only loadout cannot enter an accepted production save.");
  return json::Write(SavedMapState(state), json::Save);
}

VuldoStartingDungeonStateV01 Load(std::string_view text) {
  const json::Document document(text, {.Names = json::KeyCase::Camel});
  RequireOperation(!document.IsNull(), "Save payload was empty.");
  VuldoStartingDungeonStateV01 state = FromSaved(document.Read<SavedMapState>());

  // Whether the version was in the document can't be told from the state, where a missing member
  // already has its constructor value, so the text is searched instead. The brace test limits this
  // to a player that is an object. A player with one key and no version gets 0, one with no keys
  // gets 1; this must come before `Validate`, which picks the key rule by that version.
  const std::optional<std::string_view> player = document.Find({"player"});
  if (player && player->starts_with('{') && !document.Find({"player", "doorKeyInventoryVersion"}))
    state.Player.DoorKeyInventoryVersion = state.Player.DoorKeyInventory.empty() ? 1 : 0;
  for (auto& door : state.Doors) VuldoDoorKeyRuntimeV01::ReconcileDoorIdentity(door);
  Validate(state);
  return state;
}

void Validate(const VuldoStartingDungeonStateV01& state) {
  RequireOperation(state.SchemaId == VuldoStartingDungeonStateV01::Schema, "Persistence schema mismatch.");
  RequireOperation(state.RandomLootGenerationEvents >= 0, "Random loot generation count is invalid.");
  VuldoItemPersistenceV01::ValidateShape(state.ItemRuntime, false);
  RequireOperation(state.RestCamp.WorldMinutes >= 0 && state.RestCamp.CompletedRestCount >= 0,
                   "Rest/camp persistence state is invalid.");
  RequireOperation(DoorKeysValid(state.Player), "Door-key inventory is invalid.");
  ValidateLootProvenance(state);
  for (const auto& actor : state.Actors) {
    // A generator state of 0 is accepted only while nothing has been drawn: 0 with a count of 0
    // passes, 0 with a count of 5 fails. A null actor passes here and is refused by the id check
    // below.
    RequireOperation(actor == nullptr || actor->RngState != 0 || actor->RngConsumptionCount == 0,
                     "Actor RNG state is inconsistent.");
  }

  // One set serves all three lists, so a container and an actor with the same id clash just as two
  // actors do. The views point into the strings of `state`, which does not change during the
  // check.
  std::set<std::string_view> ids;
  const auto unique = [&ids](std::string_view id) { return !IsBlank(id) && ids.insert(id).second; };
  bool valid = true;
  for (const auto& item : state.WorldItems) valid = valid && unique(item.StableInstanceId);
  for (const auto& container : state.Containers) valid = valid && unique(container.StableInstanceId);
  for (const auto& actor : state.Actors) valid = valid && actor != nullptr && unique(actor->StableInstanceId);
  RequireOperation(valid, "Runtime stable IDs are missing or duplicated.");
}

void ValidateLootProvenance(const VuldoStartingDungeonStateV01& state) {
  for (const auto& record : state.LootGenerationProvenance) {
    RequireOperation(LootRecordValid(record, state.ItemRuntime),
                     "Loot-generation provenance is incomplete or belongs to another session.");
  }
}

void RebindLootProvenance(VuldoStartingDungeonStateV01& state, std::int64_t game_session_generation_id,
                          std::int64_t map_generation_id) {
  RequireOperation(game_session_generation_id >= 1 && map_generation_id >= 1,
                   "LOOT_RUNTIME_GENERATION_REQUIRED");
  // Checks the records against the old ids before any of them changes, so a refusal leaves the
  // state as it was.
  ValidateLootProvenance(state);
  for (auto& record : state.LootGenerationProvenance) {
    // The origin must be taken before the current ids are overwritten, and only once. Loot made
    // under 1/1 and rebound to 2/5 keeps origin 1/1, and still does after a second rebind to 3/1.
    if (!record.OriginGameSessionGenerationId)
      record.OriginGameSessionGenerationId = record.GameSessionGenerationId;
    if (!record.OriginMapGenerationId) record.OriginMapGenerationId = record.MapGenerationId;
    record.GameSessionGenerationId = game_session_generation_id;
    record.MapGenerationId = map_generation_id;
  }
  // The item runtime gets the same ids as the records, even when there are none; otherwise the
  // next validation would refuse every record.
  state.ItemRuntime.GameSessionGenerationId = game_session_generation_id;
  state.ItemRuntime.MapGenerationId = map_generation_id;
}

}  // namespace VuldoStartingDungeonPersistenceV01

}  // namespace vuldo
