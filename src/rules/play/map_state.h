// The state of the map the player is playing: the player, the live actors, the loose items, containers and
// doors, the map's generator, the exit, the session's item runtime, the rest camp and the records of
// generated loot. Despite its name it serves every map; the seed state below starts every new game.
//
// Items live twice: as the lean map objects (`WorldItems`, `Containers` with inventory stacks) and as the
// item runtime's instances with the same stable ids. The operations here change both together, and the lean
// object alone where the item runtime holds no instance. Every operation answers false (or with its door
// outcome) and changes nothing when it fails. Ids compare exactly.
//
// The member order is the order of the saved document (map_persistence.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/combat/actor_state.h"
#include "rules/items/item_state.h"
#include "rules/play/doors.h"
#include "rules/play/loot_provenance.h"
#include "rules/play/player_state.h"
#include "rules/play/rest_camp_state.h"

namespace vuldo {

struct VuldoStartingDungeonStateV01 {
  static constexpr const char* Schema = "VULDO_STARTING_DUNGEON_PERSISTENCE_SCHEMA_V01";
  static constexpr std::uint32_t InitialRngState = 0x13579BDF;
  // Answer of a door id that the map does not hold.
  static constexpr const char* DoorIdNotRegistered = "DOOR_ID_NOT_REGISTERED";

  std::string SchemaId = Schema;
  std::string ProfileVersion = "V01";
  VuldoPlayerStateV01 Player;
  // Shared with the actor runtimes and impact records; a copy of the state copies them.
  VuldoActorRuntimeStateListV01 Actors;
  std::vector<VuldoWorldItemStateV01> WorldItems;
  std::vector<VuldoContainerStateV01> Containers;
  std::vector<VuldoDoorStateV01> Doors;
  // The map's runtime generator.
  std::uint32_t RngState = InitialRngState;
  std::uint64_t RngConsumptionCount = 0;
  bool ExitActivated = false;
  std::string CompletionDestinationId;
  // Never negative.
  std::int32_t RandomLootGenerationEvents = 0;
  // The player carries a review-only loadout: no production save.
  bool ReviewOnlyLoadoutEnabled = false;
  VuldoItemRuntimeStateV01 ItemRuntime;
  VuldoRestCampStateV02 RestCamp;
  std::vector<VuldoLootGenerationProvenanceV02> LootGenerationProvenance;

  // Picks up the first loose item of that id not yet picked up. A door key goes to the key inventory, and
  // stays on the floor when the player cannot take it; any other item becomes an ordinary stack.
  bool Pickup(std::string_view stable_instance_id);
  // Moves `quantity` of the first stack of the item that holds enough. Taking part of an item instance names
  // the taken part after the instance, ":transfer:" and the next transaction sequence.
  bool TransferFromContainer(std::string_view container_id, std::string_view item_id, std::int32_t quantity);
  // An unknown door is a special lock of kind "DOOR_ID_NOT_REGISTERED". Play does not open doors by id: the
  // controller opens the door that it has found at the player's aim (gameplay/interactions/doors.cpp).
  VuldoDoorOpenOutcomeV01 TryOpenDoorWithOutcome(std::string_view door_id);
  bool TryOpenDoor(std::string_view door_id) { return TryOpenDoorWithOutcome(door_id).Opened(); }
  // The exit is taken once, to a destination that is not blank.
  bool ActivateExit(std::string_view future_destination_id);
  // Damage below 1 and a dead player change nothing; health 0 kills.
  void ApplyPlayerDamage(std::int32_t damage);

  bool operator==(const VuldoStartingDungeonStateV01&) const = default;
};

namespace VuldoStartingDungeonTestFixtureV01 {

inline constexpr const char* MapId = "VULDO-MAP-STARTING-DUNGEON-0001";
inline constexpr const char* KeyItemId =
    "VULDO-MAP-STARTING-DUNGEON-0001:L000:anchor:item:03:20:flor:flat:05";
inline constexpr const char* EmptyContainerId = "STARTING-DUNGEON-CONTAINER-EMPTY-01";
inline constexpr const char* LockedDoorId = "VULDO-MAP-STARTING-DUNGEON-0001:L000:door:04:23";
inline constexpr std::int32_t KeyId = 9;
inline constexpr const char* ReviewWeaponId = "VULDO-ITEM-WEAPON-STAFF-V01";

// The state every new game starts from: the player at the entrance, the key, an empty container and the door
// the key opens, with item-runtime generations 1. `review_loadout` adds an equipped review-only staff.
VuldoStartingDungeonStateV01 Create(bool review_loadout);

}  // namespace VuldoStartingDungeonTestFixtureV01

}  // namespace vuldo
