// The character's possessions in the game: the item runtime's inventory built from the character's item
// list, the inventory panel's transactions, and a dropped item lying in the world to be picked up again.
//
// The character's item list (which the rules and the save use) and the item runtime's inventory (on which
// every transaction works) are two views of the same things; the inventory is rebuilt from the list when a
// game starts or a save without one is loaded, and projected back after every change.
//
// A dropped item is always made anew as the classic dropped-equipment flat at its cell's walking height.
// A map's own dropped-equipment flat is never copied: it is a container that hides once looted, so a copy
// may be invisible and without a collider, and the item would be lost. Keys, quest items and gold cannot be
// dropped, nor anything while standing in water unless the map has a dropped-equipment flat of its own.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/containers/ordered_map.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/session.h"
#include "rules/items/item_transactions.h"
#include "scene/actors/interaction_runtime.h"

namespace vuldo {

class Inventory {
 public:
  static constexpr std::string_view DroppedEquipmentSourceRecord = "EQUIPMEN.IMG#flat:8";
  static constexpr std::string_view DropObjectPrefix = "PLAYER_DROP__";
  static constexpr std::string_view DropPresentationUnresolved = "DROP_PRESENTATION_AUTHORITY_UNRESOLVED";

  struct Hooks {
    // The walking height of a cell, in world units.
    std::function<float(std::int32_t cell_x, std::int32_t cell_y)> SurfaceElevation;
    // After the inventory or equipment changed.
    std::function<void()> SynchronizeProductProjection;
    // The character was bound anew: runtimes built over the old one go.
    std::function<void()> CharacterRebound;
    // Makes the map-independent services (the item catalog among them) where they are missing.
    std::function<void()> EnsureRootIndependentRuntime;
  };

  Inventory(Session& session, const std::optional<BoundMap>& map, Hooks hooks);

  // The classic name of a quality byte, "IRON" to "EBONY"; empty for any other.
  static std::string QualityName(std::uint8_t quality);
  // The inventory item of a character's item; the catalog must know its id.
  static VuldoItemInstanceV01 InventoryItem(const VuldoRpgItemStateV01& item,
                                            const VuldoItemCatalogV01& catalog);

  // Binds the character and rebuilds the item runtime's inventory and equipment from its item list.
  // "LOOT_RUNTIME_GENERATION_REQUIRED" for a generation below 1; gold beyond 32 bits overflows.
  void HydrateCanonicalInventory(VuldoGlobalRpgStateV01& rpg, std::int64_t game_session_generation_id,
                                 std::int64_t character_generation_id);
  // After a load: rebuilds only a missing inventory of a character who has items, else re-projects.
  void BindLoadedProductInventory(VuldoGlobalRpgStateV01& rpg, std::int64_t game_session_generation_id,
                                  std::int64_t character_generation_id);

  // One transaction of the inventory panel; a drop also lays the item on the ground at the player's feet.
  // Without an authority the character's class and race judge what may be worn.
  VuldoItemTransactionResultV01 ExecuteProductItemTransaction(
      VuldoItemTransactionKindV01 kind, std::string_view item_instance_id, std::int32_t amount,
      const IVuldoEquipmentPermissionAuthorityV01* permissions = nullptr);
  bool CanMaterializeDroppedItem(const VuldoItemInstanceV01& item) const;
  // A dropped-equipment flat placed by the map itself, or null.
  VuldoPopulationInteractionRuntime* FindLocalDropPresentation() const;
  // Lays a dropped item into the scene; nothing for a collected one or one already there.
  // "DROPPED_EQUIPMENT_SOURCE_PRESENTATION_MISSING" when the map cannot show dropped equipment.
  void MaterializeDroppedWorldItem(const VuldoWorldItemInstanceV01& dropped);
  // Removes the dropped items' objects; the drops stay in the item runtime.
  void ClearDroppedWorldPresentation();
  // Removes the dropped items' objects and lays every live drop of the item runtime again.
  void RebuildDroppedWorldPresentation();
  std::size_t MaterializedDropCount() const { return materialized_.size(); }

 private:
  void BindCharacter(VuldoGlobalRpgStateV01& rpg, std::int64_t game_session_generation_id,
                     std::int64_t character_generation_id);
  void Synchronize();

  Session& session_;
  const std::optional<BoundMap>& map_;
  Hooks hooks_;
  OrderedMap<std::string, engine::Handle<engine::Node>> materialized_;
};

}  // namespace vuldo
