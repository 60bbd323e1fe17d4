/*
 * Turns a choice in an item list into one change of the running game and tells the player the
 * outcome. An operation finds its row by clamping the shared selection to the list at hand, looks
 * the item's definition up in the catalog, and hands the work to the world interface. The result
 * code or telemetry that comes back is then turned into a sentence. The queries for list lines,
 * details and figures follow the same path from item to definition but change nothing. Nothing is
 * cached between calls, so whoever changes the items must clamp the selection again and refresh
 * the quick menu afterwards.
 */
#include "shell/items/item_actions.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/strings.h"
#include "newgame/game_state.h"
#include "newgame/portrait.h"
#include "rules/items/item_presentation.h"
#include "rules/items/item_projection.h"
#include "rules/items/item_transactions.h"
#include "rules/rpg/equipment.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/spellmaker/custom_spells.h"
#include "shell/items/item_texts.h"
#include "shell/items/paper_doll_registry.h"
#include "shell/panels/panel.h"

namespace vuldo {
namespace {

using Kind = VuldoItemTransactionKindV01;

// Told for an item without a definition and for one that is not equippable, and passed as the
// fallback for a refused equip or unequip.
constexpr std::string_view EquipFallback = "That item cannot be equipped.";

// `done` carries its own leading space and full stop, so "Torch" and " dropped." give "Torch
// dropped."; `name` goes unused when the transaction was refused.
std::string Committed(const VuldoItemTransactionResultV01& result, std::string_view name,
                      std::string_view done, std::string_view fallback) {
  if (result.Committed) return fmt::format("{}{}", name, done);
  return ItemTexts::PlayerVisibleItemTransactionFailure(result.Code, fallback);
}

}  // namespace

// Each call copies the whole list, so a row number is good only for the copy it was clamped
// against.
std::vector<VuldoItemInstanceV01> ItemActions::Inventory() const {
  const VuldoItemRuntimeStateV01* items = world_.Items();
  if (items == nullptr) return {};
  return items->Inventory.Items;
}

const VuldoItemDefinitionV01* ItemActions::Definition(const VuldoItemInstanceV01& item) const {
  const VuldoItemCatalogV01* catalog = world_.Catalog();
  return catalog != nullptr ? catalog->Find(item.ItemDefinitionId) : nullptr;
}

// Equipment is asked by instance id, so of two items with the same definition only the one worn
// counts. Without a runtime nothing is worn.
bool ItemActions::IsEquipped(std::string_view item_instance_id) const {
  const VuldoItemRuntimeStateV01* items = world_.Items();
  return items != nullptr && items->Equipment.IsEquipped(item_instance_id);
}

// The rows are a filtered subset in inventory order, so row 2 here may be row 5 of the inventory.
// Items without a definition are left out.
std::vector<VuldoItemInstanceV01> ItemActions::UsableItems() const {
  std::vector<VuldoItemInstanceV01> usable;
  // The loop owns this temporary copy, which is why its items can be moved into the result without
  // touching the runtime's inventory.
  for (VuldoItemInstanceV01& item : Inventory()) {
    const VuldoItemDefinitionV01* definition = Definition(item);
    if (definition != nullptr &&
        ItemTexts::IsSelectableUseItem(*definition, item, IsEquipped(item.ItemInstanceId)))
      usable.push_back(std::move(item));
  }
  return usable;
}

// The authority is built anew from the character's present state on each call, so a change to the
// character counts at once.
bool ItemActions::CanEquip(const VuldoItemDefinitionV01& definition, std::string& rejection) const {
  // Cleared first so that a caller's old text cannot pass for a refusal: `EquipRefusal` reads an
  // empty text as "no rule spoke".
  rejection.clear();
  if (!definition.IsEquippable()) return false;
  const VuldoNewGameStateV01* game = world_.Game();
  const VuldoGlobalRpgRegistryV01* registry = world_.Registry();
  if (game == nullptr || registry == nullptr) return false;
  const VuldoAcceptedRpgEquipmentPermissionAuthorityV01 permissions(*registry, game->Rpg);
  return permissions.CanEquip(definition, definition.EquipmentSlot, rejection);
}

bool ItemActions::MayEquip(const VuldoItemDefinitionV01& definition) const {
  std::string rejection;
  return CanEquip(definition, rejection);
}

// An empty answer does not mean that the item may be worn, since it also covers the cases where no
// rule could be asked. `MayEquip` tells them apart.
std::string ItemActions::EquipRefusal(const VuldoItemDefinitionV01& definition) const {
  std::string rejection;
  if (CanEquip(definition, rejection) || rejection.empty()) return {};
  return ItemTexts::EquipRefusalNote(rejection);
}

VuldoClassicInventoryLineV02 ItemActions::ItemPresentationLine(const VuldoItemInstanceV01& item) const {
  const VuldoItemDefinitionV01* definition = Definition(item);
  if (definition == nullptr) return {item.ItemDefinitionId, ItemTexts::SheetTextColor};
  const bool equipped = IsEquipped(item.ItemInstanceId);
  // The last flag is true only for an item that is not worn and could be; a worn item skips the
  // permission check.
  return ItemTexts::ItemPresentationLine(item, *definition, equipped, !equipped && MayEquip(*definition));
}

std::string ItemActions::CanonicalItemLine(const VuldoItemInstanceV01& item) const {
  const VuldoItemDefinitionV01* definition = Definition(item);
  if (definition == nullptr) return item.ItemDefinitionId;
  return ItemTexts::CanonicalItemLine(item, *definition, IsEquipped(item.ItemInstanceId));
}

std::string ItemActions::CanonicalItemInformation(const VuldoItemInstanceV01& item) const {
  const VuldoItemDefinitionV01* definition = Definition(item);
  if (definition == nullptr) return {};
  const VuldoNewGameStateV01* game = world_.Game();
  // Stays null without a game or when no RPG record carries this instance id; the text is then
  // built without a record.
  const VuldoRpgItemStateV01* rpg_item = nullptr;
  if (game != nullptr)
    for (const VuldoRpgItemStateV01& candidate : game->Rpg.Items)
      if (candidate.StableInstanceId == item.ItemInstanceId) rpg_item = &candidate;
  return ItemTexts::CanonicalItemInformation(item, *definition, rpg_item, world_.Registry());
}

// An item in stock need not be in the player's inventory, so there may be no RPG record to look
// up. One is made by projecting a throwaway inventory that holds this item alone, which leaves the
// running game untouched.
std::string ItemActions::CounterItemFigures(const VuldoItemInstanceV01& item) const {
  const VuldoItemDefinitionV01* definition = Definition(item);
  const VuldoItemCatalogV01* catalog = world_.Catalog();
  if (definition == nullptr || catalog == nullptr) return {};
  // The item's RPG figures as the projection would give them in the character's hands.
  VuldoItemRuntimeStateV01 alone;
  alone.Inventory.Items.push_back(item);
  VuldoGlobalRpgStateV01 rpg;
  try {
    VuldoItemRpgProjectionV01::Project(alone, *catalog, rpg);
  } catch (const Error&) {
    // A projection that fails costs only the figures drawn from the record; the line is still
    // built from the definition.
    return ItemTexts::CounterItemFigures(*definition, nullptr, world_.Registry());
  }
  return ItemTexts::CounterItemFigures(*definition, rpg.Items.empty() ? nullptr : &rpg.Items.front(),
                                       world_.Registry());
}

// The lists share one selection, so a row left by a longer list may lie beyond this one: with 3
// rows, 5 becomes 2 and -1 becomes 0. The clamped value is stored as well as returned.
std::int32_t ItemActions::ClampedSelection(std::size_t count) {
  // Without this return the upper bound would be -1, below the lower bound 0, which `std::clamp`
  // does not allow.
  if (count == 0) return shared_.SelectedInventoryRow = 0;
  shared_.SelectedInventoryRow =
      std::clamp(shared_.SelectedInventoryRow, 0, static_cast<std::int32_t>(count) - 1);
  return shared_.SelectedInventoryRow;
}

void ItemActions::UseOrEquipCanonicalItem(const VuldoItemInstanceV01& item_in, bool toggle_equipped) {
  if (world_.Items() == nullptr || world_.Game() == nullptr) return;
  const VuldoItemInstanceV01 item = item_in;
  const VuldoItemDefinitionV01* definition = Definition(item);
  if (definition == nullptr) {
    world_.AddMessage(EquipFallback);
    return;
  }
  // Asked before the equip test, so an item that is both activated from the inventory and
  // equippable is used, not worn.
  if (ItemTexts::ShouldActivateMagicItemFromInventory(*definition, item)) {
    ActivateCanonicalItem(item, *definition);
    return;
  }
  if (!definition->IsEquippable()) {
    world_.AddMessage(EquipFallback);
    return;
  }
  const bool equipped = IsEquipped(item.ItemInstanceId);
  // Without the toggle, choosing a worn item changes nothing and tells nothing.
  if (equipped && !toggle_equipped) return;
  // Declared out here because `Execute` gets a pointer to it. Without a registry it stays empty
  // and null is passed.
  std::optional<VuldoAcceptedRpgEquipmentPermissionAuthorityV01> permissions;
  if (const VuldoGlobalRpgRegistryV01* registry = world_.Registry())
    permissions.emplace(*registry, world_.Game()->Rpg);
  const VuldoItemTransactionResultV01 result =
      world_.Execute(equipped ? Kind::Unequip : Kind::Equip, item.ItemInstanceId, item.Quantity,
                     permissions ? &*permissions : nullptr);
  world_.AddMessage(
      Committed(result, definition->SourceName, equipped ? " unequipped." : " equipped.", EquipFallback));
  world_.RefreshQuickMenu();
}

void ItemActions::UseOrEquipSelectedCanonicalItem() {
  // The copy is held until the call returns, so the reference into it stays good while the
  // transaction changes the runtime's list.
  const std::vector<VuldoItemInstanceV01> items = Inventory();
  if (items.empty()) return;
  UseOrEquipCanonicalItem(items[static_cast<std::size_t>(ClampedSelection(items.size()))], true);
}

// `usable` must be the list on display, since the selected row counts within it and not within the
// whole inventory.
void ItemActions::UseSelectedCanonicalItem(const std::vector<VuldoItemInstanceV01>& usable) {
  if (usable.empty()) return;
  const VuldoItemInstanceV01& item = usable[static_cast<std::size_t>(ClampedSelection(usable.size()))];
  if (const VuldoItemDefinitionV01* definition = Definition(item)) ActivateCanonicalItem(item, *definition);
}

void ItemActions::DropSelectedCanonicalItem() {
  const std::vector<VuldoItemInstanceV01> items = Inventory();
  if (items.empty()) return;
  const VuldoItemInstanceV01 item = items[static_cast<std::size_t>(ClampedSelection(items.size()))];
  const VuldoItemDefinitionV01* definition = Definition(item);
  const VuldoItemTransactionResultV01 result =
      world_.Execute(Kind::Drop, item.ItemInstanceId, item.Quantity, nullptr);
  // An item that the catalog does not know can still be dropped; the message then names it by its
  // definition id.
  const std::string name = definition != nullptr ? definition->SourceName : item.ItemDefinitionId;
  world_.AddMessage(Committed(result, name, " dropped.", "That item cannot be dropped."));
  // The inventory is read again: dropping the last of 4 rows moves the selection from 3 to 2,
  // while a refused drop leaves it where it was.
  ClampedSelection(Inventory().size());
  world_.RefreshQuickMenu();
}

bool ItemActions::TransferSelectedContainerItem() {
  const VuldoContainerInstanceV01* container = world_.ActiveContainer();
  if (world_.Items() == nullptr || container == nullptr || container->Contents.empty()) return false;
  // Copied out of the container because the id, the quantity and the name are needed during and
  // after the move.
  const VuldoItemInstanceV01 item =
      container->Contents[static_cast<std::size_t>(ClampedSelection(container->Contents.size()))];
  const VuldoItemTransactionResultV01 result =
      world_.TransferFromActiveContainer(item.ItemInstanceId, item.Quantity);
  const VuldoItemDefinitionV01* definition = Definition(item);
  const std::string name = definition != nullptr
                               ? VuldoSourceItemPresentationV01::DisplayName(item, *definition)
                               : item.ItemDefinitionId;
  world_.AddMessage(Committed(result, name, " taken.", "You cannot carry that item."));
  shared_.SelectedItemInformation.clear();
  // The container is asked for again, since the pointer from before the move may no longer hold;
  // none open counts as 0 items left.
  const VuldoContainerInstanceV01* left = world_.ActiveContainer();
  const std::size_t remaining = left != nullptr ? left->Contents.size() : 0;
  ClampedSelection(remaining);
  world_.RefreshQuickMenu();
  // Both halves are needed: a refused take returns false even if no container is open any more.
  return result.Committed && remaining == 0;
}

void ItemActions::ActivateCanonicalItem(const VuldoItemInstanceV01& item,
                                        const VuldoItemDefinitionV01& definition) {
  const std::string name = definition.SourceName;
  const VuldoMagicItemUseResultV01 result = world_.UseMagicItem(item.ItemInstanceId);
  // Comes before the result is looked at, so the menu is also rebuilt after a refused use.
  world_.RefreshQuickMenu();
  // Tested before `Used`, so opening the allocation sheet takes the place of the "used." message
  // whichever way that flag stands.
  if (result.Telemetry == "ULMARA_ALLOCATION_REQUIRED") {
    shared_.SelectedItemInformation.clear();
    world_.OpenSourceUlmaraAllocation();
    return;
  }
  if (result.Used) {
    world_.AddMessage(name + " used.");
    return;
  }
  // From here the use was refused, and the telemetry picks the reason. A code not listed ends in
  // the general sentence, so a new one needs its own branch to be explained.
  const std::string& telemetry = result.Telemetry;
  if (telemetry == "MAGIC_ITEM_TARGET_REQUIRED")
    world_.AddMessage("That magic item requires a target.");
  else if (telemetry == "DIRECT_CHARGE_FAMILY_EMPTY")
    world_.AddMessage("That magic item has no charges remaining.");
  else if (telemetry == "COFFER_ALREADY_USED_TODAY" || telemetry == "SKELETON_KEY_ALREADY_USED_TODAY")
    world_.AddMessage("That artifact has already been used today.");
  else if (telemetry == "COFFER_EXHAUSTED")
    world_.AddMessage(name + " is exhausted.");
  else if (telemetry == "ATTRIBUTE_ALLOCATION_ALREADY_PENDING")
    world_.AddMessage("Finish the current attribute allocation first.");
  else
    world_.AddMessage("That item cannot be used.");
}

bool ItemActions::IsFavoriteItem(std::string_view item_instance_id) const {
  const VuldoNewGameStateV01* game = world_.Game();
  return game != nullptr && game->Rpg.FavoriteItemInstanceIds.contains(std::string(item_instance_id));
}

// A `spell_id` decides alone, and the item id is then ignored. An unknown spell or an item not in
// the inventory returns before any change or message.
void ItemActions::ToggleQuickFavorite(std::string_view item_instance_id,
                                      std::optional<std::uint8_t> spell_id) {
  VuldoNewGameStateV01* game = world_.Game();
  if (game == nullptr) return;
  VuldoGlobalRpgStateV01& rpg = game->Rpg;
  std::string label;
  bool added = false;
  if (spell_id) {
    const VuldoGlobalRpgRegistryV01* registry = world_.Registry();
    if (registry == nullptr) return;
    const std::vector<VuldoSpellDefinitionV01> known = VuldoSpellmakerRuntimeV01::KnownSpells(*registry, rpg);
    const auto spell = std::find_if(
        known.begin(), known.end(),
        [&](const VuldoSpellDefinitionV01& candidate) { return candidate.OriginalId == *spell_id; });
    if (spell == known.end()) return;
    label = spell->OriginalName;
    // Read before the set changes, as it both picks insert or erase and words the message at the
    // end.
    added = !rpg.FavoriteSpellIds.contains(*spell_id);
    if (added)
      rpg.FavoriteSpellIds.insert(*spell_id);
    else
      rpg.FavoriteSpellIds.erase(*spell_id);
  } else {
    if (world_.Items() == nullptr) return;
    const VuldoItemInstanceV01* item = world_.Items()->Inventory.Find(item_instance_id);
    if (item == nullptr) return;
    label = CanonicalItemLine(*item);
    const std::string id(item_instance_id);
    added = !rpg.FavoriteItemInstanceIds.contains(id);
    if (added)
      rpg.FavoriteItemInstanceIds.insert(id);
    else
      rpg.FavoriteItemInstanceIds.erase(id);
  }
  world_.RefreshQuickMenu();
  world_.AddMessage(label + (added ? " added to favorites." : " removed from favorites."));
}

// Needs the catalog as well as the game and the items; the stored portrait id is turned into an
// index before the registry is asked.
std::optional<VuldoPaperDollCompositionV01> ItemActions::CurrentPaperDoll() const {
  const VuldoItemRuntimeStateV01* items = world_.Items();
  const VuldoNewGameStateV01* game = world_.Game();
  const VuldoItemCatalogV01* catalog = world_.Catalog();
  if (items == nullptr || game == nullptr || catalog == nullptr) return std::nullopt;
  return VuldoPaperDollPresentationRegistryV01::Resolve(
      game->SexVariant, game->Rpg.RaceId, VuldoCharacterCreationRuntimeV01::PortraitIndex(game->PortraitId),
      *items, *catalog);
}

}  // namespace vuldo
