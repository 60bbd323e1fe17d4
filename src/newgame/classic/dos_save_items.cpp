// Classic inventory items as rule-state items.
#include <algorithm>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/case.h"
#include "newgame/classic/dos_save_converter.h"
#include "rules/rpg/equipment.h"

namespace vuldo::VuldoDosSaveConverterV01 {

// ConvertItem indexes this table by SlotId when no catalog definition is found, so the order is
// part of the mapping: SlotId 9 must stay the katana. The fallback tests SlotId against 18, the
// length of the table, so the two have to change together.
const std::array<std::string_view, 18> WeaponItemIds = {
    "VULDO-ITEM-WEAPON-00-STAFF",      "VULDO-ITEM-WEAPON-01-DAGGER",     "VULDO-ITEM-WEAPON-02-SHORTSWORD",
    "VULDO-ITEM-WEAPON-03-BROADSWORD", "VULDO-ITEM-WEAPON-04-SABER",      "VULDO-ITEM-WEAPON-05-LONGSWORD",
    "VULDO-ITEM-WEAPON-06-CLAYMORE",   "VULDO-ITEM-WEAPON-07-TANTO",      "VULDO-ITEM-WEAPON-08-WAKIZASHI",
    "VULDO-ITEM-WEAPON-09-KATANA",     "VULDO-ITEM-WEAPON-10-DAI-KATANA", "VULDO-ITEM-WEAPON-11-MACE",
    "VULDO-ITEM-WEAPON-12-FLAIL",      "VULDO-ITEM-WEAPON-13-WAR-HAMMER", "VULDO-ITEM-WEAPON-14-WAR-AXE",
    "VULDO-ITEM-WEAPON-15-BATTLE-AXE", "VULDO-ITEM-WEAPON-16-SHORT-BOW",  "VULDO-ITEM-WEAPON-17-LONG-BOW",
};

// Indexed by the low three bits of an item's Material, so there must be eight entries: 5 gives
// MITHRIL, and 13 does too, since 13 & 7 is 5.
const std::array<std::string_view, 8> MaterialNames = {"IRON",    "STEEL",   "SILVER",     "ELVEN",
                                                       "DWARVEN", "MITHRIL", "ADAMANTIUM", "EBONY"};

namespace {

using Candidates = std::vector<const VuldoItemDefinitionV01*>;

// Keeps the candidates that pass, unless none does.
template <typename Pass>
void Narrow(Candidates& candidates, Pass pass) {
  // Filtering goes into a second list so that the first is still whole when nothing passes. A list
  // that enters with an entry therefore leaves with one, which Resolve needs when it dereferences
  // the minimum at its end.
  Candidates kept;
  std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(kept), pass);
  if (!kept.empty()) candidates = std::move(kept);
}

// Armour and shields carry their class (plate, chain, leather) as the subtype; other items a metal.
bool ArmourClassed(const VuldoDosInventoryItemV01& item) {
  // The bound of 3 also keeps the subtype inside the three-entry table in MaterialWanted.
  return item.ItemClass() == 0 && item.ItemSubtype() < 3;
}

// The armour class goes before the metal: an item of class 0 and subtype 1 asks for CHAIN whatever
// its Material says. The metal is not lost, as ConvertItem stores it in ExplicitQualityId when
// HasMaterial is true.
std::string_view MaterialWanted(const VuldoDosInventoryItemV01& item) {
  static constexpr std::string_view kArmourClasses[] = {"PLATE", "CHAIN", "LEATHER"};
  return ArmourClassed(item) ? kArmourClasses[item.ItemSubtype()] : MaterialNames[item.Material & 7];
}

// Category and original id must match; family, material and subtype are preferences applied one
// after another through Narrow, so a mismatch there never loses the item. The result points into
// the catalog's definitions and must not be used after the catalog is gone.
const VuldoItemDefinitionV01* Resolve(const VuldoDosInventoryItemV01& item,
                                      const VuldoItemCatalogV01& catalog) {
  Candidates candidates;
  for (const VuldoItemDefinitionV01& definition : catalog.Definitions())
    if (definition.OriginalCategory == item.ItemClass() && definition.OriginalItemId == item.SlotId)
      candidates.push_back(&definition);
  // Null lets ConvertItem choose between the weapon fallback and an error.
  if (candidates.empty()) return nullptr;
  // Gold and the keys share the numbers of the first potions.
  if (item.ItemClass() == 3)
    Narrow(candidates, [](const auto* d) { return d->Family == VuldoItemFamilyV01::Potion; });
  if (item.HasMaterial() || ArmourClassed(item)) {
    const std::string_view wanted = MaterialWanted(item);
    Narrow(candidates, [&](const auto* d) { return EqualsIgnoreCase(d->Material, wanted); });
  }
  // Subtypes are compared just for class 2 and when several definitions are still left; subtype 0
  // prefers "A" and 1 prefers "B".
  if (candidates.size() > 1 && item.ItemClass() == 2) {
    const std::string_view subtype = item.ItemSubtype() == 0 ? "A" : item.ItemSubtype() == 1 ? "B" : "";
    Narrow(candidates, [&](const auto* d) { return EqualsIgnoreCase(d->Subtype, subtype); });
  }
  // A remaining tie goes to the smallest ItemDefinitionId, so the choice does not depend on the
  // catalog's order.
  return *std::min_element(candidates.begin(), candidates.end(), [](const auto* a, const auto* b) {
    return a->ItemDefinitionId < b->ItemDefinitionId;
  });
}

// Zero and negative counts become 1; 256 is an error rather than a wrap to 0 in the cast.
std::uint8_t Hands(std::int32_t hands) {
  const std::int32_t value = std::max(1, hands);
  Require(value <= 255, ErrorKind::Overflow, "DOS_SAVE_ITEM_HANDS_OVERFLOW");
  return static_cast<std::uint8_t>(value);
}

}  // namespace

VuldoRpgItemStateV01 ConvertItem(const VuldoDosSaveSlotV01& slot, const VuldoDosInventoryItemV01& item,
                                 const VuldoItemCatalogV01* catalog) {
  const VuldoItemDefinitionV01* definition = catalog != nullptr ? Resolve(item, *catalog) : nullptr;
  // Without a definition, or without a catalog at all, class 1 items with a SlotId below 18 can
  // still be converted. From the check below on, a null definition means such a weapon.
  const bool fallbackWeapon = definition == nullptr && item.ItemClass() == 1 && item.SlotId < 18;
  Require(definition != nullptr || fallbackWeapon, ErrorKind::NotSupported,
          "DOS_SAVE_ITEM_DEFINITION_UNRESOLVED:{}:{}:{}:{}:{}", item.SlotIndex, item.ItemClass(), item.SlotId,
          item.ItemSubtype(), item.Material);
  // The record has one field for hands or charges. For class 2 it is read as charges and the
  // condition is fixed at 1 of 1; the weapon fallback reads the same field as hands.
  const bool magic = definition != nullptr && item.ItemClass() == 2;

  VuldoRpgItemStateV01 state;
  // Built from slot and item index alone, so importing the same record again gives the same id:
  // slot 3, index 7 is DOS-S03-ITEM-07.
  state.StableInstanceId = fmt::format("DOS-S{:02}-ITEM-{:02}", slot.SlotNumber, item.SlotIndex);
  state.ItemId =
      definition != nullptr ? definition->ItemDefinitionId : std::string(WeaponItemIds[item.SlotId]);
  state.CurrentCondition = magic ? 1 : item.Condition;
  state.MaximumCondition = magic ? 1 : item.MaximumCondition;
  state.Charges = magic ? item.HandsOrCharges : 0;
  if (item.HasMaterial()) state.ExplicitQualityId = static_cast<std::uint8_t>(item.Material & 7);
  state.OriginalCategory = static_cast<VuldoRpgItemCategoryV01>(item.ItemClass());
  state.OriginalTypeId = item.SlotId;
  state.Identified = !item.NotIdentified();
  state.Equipped = item.Flags >= 64;
  state.Hands = Hands(definition != nullptr ? definition->Hands : item.HandsOrCharges);
  // The armour and shield fields below are derived from the definition, so a fallback weapon ends
  // here.
  if (definition == nullptr) return state;

  const std::optional<std::string> material =
      definition->Material.empty() ? std::nullopt : std::optional<std::string>(definition->Material);
  if (definition->Family == VuldoItemFamilyV01::Shield) {
    Require(definition->OriginalItemId >= 0 && definition->OriginalItemId <= 255, ErrorKind::Overflow,
            "DOS_SAVE_SHIELD_TYPE_OVERFLOW");
    state.ShieldType = static_cast<std::uint8_t>(definition->OriginalItemId);
    state.ArmorContribution =
        VuldoEquipmentRuntimeV01::BaseArmorContribution(definition->OriginalItemId, material, true);
  } else if (definition->Family == VuldoItemFamilyV01::Armor && definition->OriginalItemId >= 0 &&
             definition->OriginalItemId <= 6) {
    // The codes follow the order of kArmourClasses: plate 0, chain 1, leather 2. A material that
    // is neither chain nor leather counts as 0.
    const std::string upper = ToUpper(definition->Material);
    state.ArmorRegion = definition->OriginalItemId;
    state.ArmorSubtype = upper == "CHAIN" ? 1 : upper == "LEATHER" ? 2 : 0;
    state.ArmorContribution =
        VuldoEquipmentRuntimeV01::BaseArmorContribution(definition->OriginalItemId, material, false);
  }
  return state;
}

}  // namespace vuldo::VuldoDosSaveConverterV01
