// What the player does with items during play: use, equip, unequip and drop what is carried, take from an
// open container, mark favourites, and the paper doll of what is worn.
//
// Every change is one all-or-nothing item transaction of the gameplay runtime; the result becomes one
// message to the player. The item panels and the quick menu act through these operations and share the
// list selection and the information line of the panel host. Item instances are copied before a
// transaction, since a committed one rebuilds the inventory. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/screens/inventory_layout.h"
#include "classic_ui/screens/paper_doll.h"
#include "rules/items/item_definition.h"
#include "rules/items/item_state.h"
#include "rules/items/item_transaction.h"
#include "rules/rpg/results.h"

namespace vuldo {

struct PanelSharedState;
struct VuldoGlobalRpgRegistryV01;
struct VuldoNewGameStateV01;
class IVuldoEquipmentPermissionAuthorityV01;

// The running game's items as the item operations reach them.
class IItemWorld {
 public:
  virtual ~IItemWorld() = default;
  // The running game, or null.
  virtual VuldoNewGameStateV01* Game() = 0;
  virtual const VuldoGlobalRpgRegistryV01* Registry() const = 0;
  virtual const VuldoItemCatalogV01* Catalog() const = 0;
  // The gameplay runtime's items; null without a runtime holding a record.
  virtual const VuldoItemRuntimeStateV01* Items() const = 0;
  // One item transaction of the runtime; `permissions` null judges by the character's class and race.
  virtual VuldoItemTransactionResultV01 Execute(VuldoItemTransactionKindV01 kind,
                                                std::string_view item_instance_id, std::int32_t amount,
                                                const IVuldoEquipmentPermissionAuthorityV01* permissions) = 0;
  // The open container, or null; and a move of an item out of it into the inventory.
  virtual const VuldoContainerInstanceV01* ActiveContainer() const = 0;
  virtual VuldoItemTransactionResultV01 TransferFromActiveContainer(std::string_view item_instance_id,
                                                                    std::int32_t amount) = 0;
  // The runtime uses a magic item, potion or artifact.
  virtual VuldoMagicItemUseResultV01 UseMagicItem(std::string_view item_instance_id) = 0;
  // An Item message from "SYSTEM" to "PLAYER".
  virtual void AddMessage(std::string_view text) = 0;
  // The shell's status line.
  virtual void SetStatus(std::string_view status) = 0;
  // The level-up tome's allocation sheet opens.
  virtual void OpenSourceUlmaraAllocation() = 0;
  // The quick menu's lists are rebuilt at their next draw.
  virtual void RefreshQuickMenu() = 0;
};

class ItemActions {
 public:
  // Both must outlive the actions.
  ItemActions(IItemWorld& world, PanelSharedState& shared) : world_(world), shared_(shared) {}

  // The runtime's inventory, in order; empty without a runtime.
  std::vector<VuldoItemInstanceV01> Inventory() const;
  // The inventory items that the use-item list shows.
  std::vector<VuldoItemInstanceV01> UsableItems() const;
  bool IsEquipped(std::string_view item_instance_id) const;
  // Whether the character's rules let them wear the definition in its slot.
  bool MayEquip(const VuldoItemDefinitionV01& definition) const;
  // Why the character's rules refuse the definition in its slot, in a line of the detail box ("Thy class
  // may not use it."); empty when they let them, or when there is nothing to wear.
  std::string EquipRefusal(const VuldoItemDefinitionV01& definition) const;
  // The definition of an item; null when the catalog does not know it or there is no catalog.
  const VuldoItemDefinitionV01* Definition(const VuldoItemInstanceV01& item) const;

  // The list line and its colour; the information lines of the detail box.
  VuldoClassicInventoryLineV02 ItemPresentationLine(const VuldoItemInstanceV01& item) const;
  std::string CanonicalItemLine(const VuldoItemInstanceV01& item) const;
  std::string CanonicalItemInformation(const VuldoItemInstanceV01& item) const;
  // The counter's line of an item in stock, carried for sale or left for repair, with the damage or armour
  // that the equipment screen gives it when carried: "-3 to AR, 5 kg".
  std::string CounterItemFigures(const VuldoItemInstanceV01& item) const;

  // A magic item is used; an equippable one is equipped, or unequipped when it is worn and
  // `toggle_equipped`; anything else cannot be equipped.
  void UseOrEquipCanonicalItem(const VuldoItemInstanceV01& item, bool toggle_equipped);
  // The same for the inventory row selected.
  void UseOrEquipSelectedCanonicalItem();
  // Uses the selected row of `usable`.
  void UseSelectedCanonicalItem(const std::vector<VuldoItemInstanceV01>& usable);
  // Drops the selected inventory row whole; the selection stays within what is left.
  void DropSelectedCanonicalItem();
  // Takes the selected row of the open container whole; true when the container is now empty after a
  // take, which closes its pop-up.
  bool TransferSelectedContainerItem();
  void ActivateCanonicalItem(const VuldoItemInstanceV01& item, const VuldoItemDefinitionV01& definition);

  // Adds the item or the known spell to the favourites, or removes it, and says so.
  void ToggleQuickFavorite(std::string_view item_instance_id, std::optional<std::uint8_t> spell_id);
  bool IsFavoriteItem(std::string_view item_instance_id) const;

  // The doll of the running game: sex, race, portrait and what is worn; none without a game or runtime.
  std::optional<VuldoPaperDollCompositionV01> CurrentPaperDoll() const;

 private:
  // The character's equipment permission for the definition in its slot; false with an empty `rejection`
  // when it cannot be asked (nothing to wear, or no game).
  bool CanEquip(const VuldoItemDefinitionV01& definition, std::string& rejection) const;
  // The selection clamped to `count` rows (0 with none).
  std::int32_t ClampedSelection(std::size_t count);

  IItemWorld& world_;
  PanelSharedState& shared_;
};

}  // namespace vuldo
