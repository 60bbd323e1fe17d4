// What the item panels say about an item: its list line and colour, its loot line and category, which items
// are used rather than equipped, which appear in the use-item list, the player's wording of a refused item
// transaction, the rows under the pointer, and the STATUS pop-up's text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/color.h"
#include "classic_ui/screens/inventory_layout.h"
#include "rules/items/item_state.h"

namespace vuldo {
struct VuldoGlobalRpgRegistryV01;
struct VuldoRpgItemStateV01;
}  // namespace vuldo

namespace vuldo::ItemTexts {

// The sheet's plain text, in which lines of items that no slot takes are drawn.
inline constexpr VuldoColor32 SheetTextColor{199, 199, 199, 255};

// "*" for an equipped item, else a blank; the name; then its figures.
std::string CanonicalItemLine(const VuldoItemInstanceV01& item, const VuldoItemDefinitionV01& definition,
                              bool equipped);
// The end of the item's line after its name, perhaps empty: " x5" for a stack, " 12/20" for condition,
// " Ch 3" for charges.
std::string CanonicalItemFigures(const VuldoItemInstanceV01& item);
// The colour of an inventory line: magic, equipped, equippable and allowed, forbidden, or plain.
VuldoColor32 ItemLineColor(const VuldoItemInstanceV01& item, const VuldoItemDefinitionV01& definition,
                           bool equipped, bool may_equip);
VuldoClassicInventoryLineV02 ItemPresentationLine(const VuldoItemInstanceV01& item,
                                                  const VuldoItemDefinitionV01& definition, bool equipped,
                                                  bool may_equip);
// "1 gold piece", "Bag of 40 gold pieces", "Arrow (5)", "Dagger".
std::string SourceLootItemLine(const VuldoItemInstanceV01& item, const VuldoItemDefinitionV01& definition);
std::string_view CanonicalItemCategory(const VuldoItemDefinitionV01& definition);
// The line of damage or armour with the weight, "-9 to AR   Weight: 5 kg"; empty when none applies. The
// weapon's range and the armour's figure follow the rules only with `rpg_item` and `registry`.
std::string ItemFigures(const VuldoItemDefinitionV01& definition, const VuldoRpgItemStateV01* rpg_item,
                        const VuldoGlobalRpgRegistryV01* registry);
// The same figures as a store's counter gives them under its list, where its row keeps the condition: "-9 to
// AR, 16 kg". The detail box is wrapped, where runs of blanks read as one: commas keep the figures apart, and
// the weight goes without its label so that the line fits the box beside the list's title, the bargaining
// line and a refusal.
std::string CounterItemFigures(const VuldoItemDefinitionV01& definition, const VuldoRpgItemStateV01* rpg_item,
                               const VuldoGlobalRpgRegistryV01* registry);
// Up to three lines: condition (its band when the character's item is known), damage or armour with the
// weight, and charges; the category when none applies. `rpg_item` is the character's item of the same
// instance id, null when there is none; the weapon's range follows the rules only with it and `registry`.
std::string CanonicalItemInformation(const VuldoItemInstanceV01& item,
                                     const VuldoItemDefinitionV01& definition,
                                     const VuldoRpgItemStateV01* rpg_item,
                                     const VuldoGlobalRpgRegistryV01* registry);

// Used, not equipped, from the inventory: a potion, magic item, charged item or artifact that no slot
// takes, or anything with charges left.
bool ShouldActivateMagicItemFromInventory(const VuldoItemDefinitionV01& definition,
                                          const VuldoItemInstanceV01& item);
// Listed by the use-item panel.
bool IsSelectableUseItem(const VuldoItemDefinitionV01& definition, const VuldoItemInstanceV01& item,
                         bool equipped);

// The player's sentence for a refused item transaction's code, else `fallback`.
std::string PlayerVisibleItemTransactionFailure(std::string_view code, std::string_view fallback);

// The line under a piece that the character's rules refuse, short enough for a line of the detail box:
// "Thy class may not use it." for a class's refusal code, "Thy race may not use it." for a race's, else
// the player's sentence for the code.
std::string EquipRefusalNote(std::string_view code);

// `value` wrapped into minimum..maximum; the minimum when the span does not fit 32 bits.
std::int32_t Wrap(std::int32_t value, std::int32_t minimum, std::int32_t maximum);
// The rows under a logical y of the equipment list (7 rows of 10 from y 56) and of the loot list (7 rows of
// 9 from y 34), scrolled to keep `selected` in view; clamped to the rows.
std::int32_t InventoryRowAt(float y, std::int32_t count, std::int32_t selected);
std::int32_t LootRowAt(float y, std::int32_t count, std::int32_t selected);

// What the STATUS pop-up reads. Argument error "location" when it is blank; argument-out-of-range for a
// negative weight or health.
struct StatusTextInput {
  std::string Location;
  std::int64_t WorldMinutes = 0;
  std::int32_t CarriedWeight = 0;
  std::int32_t MaximumWeight = 0;
  // The gameplay status's cause subtypes: 0 diseased, 1 poisoned, 2 paralyzed, 3 cursed.
  std::vector<std::uint8_t> CauseSubtypes;
  // What the disease wears down, told under "You are diseased." and above where it is cured; blank says
  // nothing of the wear.
  std::string DiseaseWear;
  bool Intoxicated = false;
  std::int32_t Health = 0;
  std::int32_t MaximumHealth = 0;
};
std::string SourceStatusText(const StatusTextInput& input);

}  // namespace vuldo::ItemTexts
