/*
 * Turns an item instance and its definition into the strings, colours and yes-or-no answers the
 * item panels need, and keeps no state between calls. The instance supplies what varies from piece
 * to piece, such as quantity, condition and charges, while the definition supplies family, slot,
 * damage and weight. Small helpers feed the public functions, so the list line, the figure lines
 * and the detail text build on the same pieces and agree with each other. The pointer rows, the
 * wrapping of a selection and the STATUS text stand apart from items and work from plain numbers
 * and text.
 */
#include "shell/items/item_texts.h"

#include <algorithm>
#include <array>
#include <limits>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/hex.h"
#include "base/text/strings.h"
#include "classic_ui/screens/inventory_layout.h"
#include "rules/items/item_presentation.h"
#include "rules/rpg/equipment.h"
#include "world/calendar/world_clock.h"

namespace vuldo::ItemTexts {
namespace {

using Family = VuldoItemFamilyV01;

// Goes by family alone. Charges are a separate question, since an item of another family may carry
// them too; the use tests below ask both.
bool IsMagicFamily(Family family) {
  return family == Family::Potion || family == Family::MagicalItem || family == Family::ChargedItem ||
         family == Family::Artifact;
}

// A missing count reads as zero, so a true answer also means that the optional holds a value.
// CanonicalItemFigures relies on this when it dereferences the count.
bool HasCharges(const VuldoItemInstanceV01& item) { return item.CurrentCharges.value_or(0) > 0; }

// Every name shown from here passes through this one call, which takes the instance as well as the
// definition.
std::string Name(const VuldoItemInstanceV01& item, const VuldoItemDefinitionV01& definition) {
  return VuldoSourceItemPresentationV01::DisplayName(item, definition);
}

// A weight of 1/256 kg units in kilograms, to two decimals at most: "4 kg", "0.5 kg", "1.17 kg".
std::string Kilograms(std::int32_t raw) {
  // The two fixed decimals guarantee a point, which stops the stripping of zeros before it reaches
  // the whole number: 2560 gives "10.00", then "10.", then "10". 300 gives "1.17" and 128 gives
  // "0.5". A negative weight counts as 0.
  std::string text = fmt::format("{:.2f}", std::max(0, raw) / 256.0);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text + " kg";
}

// Finds the row on screen, then adds the first row scrolled into view. With top 56 and height 10,
// a y of 77 is visible row 2; if the list starts at row 3, the answer is 5.
std::int32_t RowAt(float y, float top, float row_height, std::int32_t count, std::int32_t selected) {
  // An empty list must leave here, because std::clamp has no defined result when its upper bound,
  // here -1, lies below its lower one.
  if (count <= 0) return 0;
  const auto row = static_cast<std::int32_t>((y - top) / row_height) +
                   VuldoClassicInventoryLayoutV01::InventoryFirstVisibleRow(selected, count);
  // A y above or below the list lands on the first or last row instead of on none.
  return std::clamp(row, 0, count - 1);
}

// The damage or armour figure, when one applies, then the weight after `weight_label`.
std::vector<std::string> FigureParts(const VuldoItemDefinitionV01& definition,
                                     const VuldoRpgItemStateV01* rpg_item,
                                     const VuldoGlobalRpgRegistryV01* registry,
                                     std::string_view weight_label) {
  std::vector<std::string> parts;
  // A weapon with a damage maximum takes this branch even if its character item also has an armour
  // contribution, so a line never holds both figures.
  if (definition.Family == Family::Weapon && definition.DamageMaximum.value_or(0) > 0) {
    std::int32_t low = definition.DamageMinimum.value_or(0);
    std::int32_t high = *definition.DamageMaximum;
    // Without both pointers the definition's own range stands, unadjusted by the rules.
    if (rpg_item != nullptr && registry != nullptr)
      std::tie(low, high) =
          VuldoEquipmentRuntimeV01::CalculateWeaponDamageRange(*registry, *rpg_item, low, high);
    // The printed top is one below `high`: a range of 2 and 9 reads "2 - 8". The std::max keeps
    // the top from falling under the bottom, so 3 and 3 reads "3 - 3".
    parts.push_back(fmt::format("Damage: {} - {}", low, std::max(low, high - 1)));
  } else if (rpg_item != nullptr && rpg_item->ArmorContribution >= 1) {
    // In the units of the equipment screen's regional ratings, which the piece lowers: a plate helm's 45
    // points take 9 off its region's figure. A quality counts as it does there, up to its cap.
    const std::int32_t contribution = registry != nullptr
                                          ? VuldoEquipmentRuntimeV01::EffectiveArmorContribution(
                                                *registry, *rpg_item, rpg_item->ArmorContribution)
                                          : rpg_item->ArmorContribution;
    // Whole-number division drops the remainder, and a contribution too small for one rating point
    // comes to 0, which the next test leaves out instead of printing "-0 to AR".
    const std::int32_t rating_points =
        contribution / VuldoClassicInventoryLayoutV01::ArmorContributionPerRatingPoint;
    if (rating_points >= 1) parts.push_back(fmt::format("-{} to AR", rating_points));
  }
  // The test is for a weight being present, not for its size, so a stored weight of 0 still reads
  // "0 kg".
  if (definition.WeightRaw) parts.push_back(std::string(weight_label) + Kilograms(*definition.WeightRaw));
  return parts;
}

}  // namespace

// Both marks are one character long, so names start at the same position whether or not the item
// is equipped.
std::string CanonicalItemLine(const VuldoItemInstanceV01& item, const VuldoItemDefinitionV01& definition,
                              bool equipped) {
  std::string line = equipped ? "*" : " ";
  line += Name(item, definition);
  return line + CanonicalItemFigures(item);
}

// Each part brings its own leading blank, so the result can be appended straight to a name. A
// stack of 5 at 12 of 20 with 3 charges gives " x5 12/20 Ch 3"; a single item without condition or
// charges gives an empty string.
std::string CanonicalItemFigures(const VuldoItemInstanceV01& item) {
  std::string figures;
  if (item.Quantity >= 2) figures += fmt::format(" x{}", item.Quantity);
  if (item.MaximumCondition.value_or(0) > 0)
    figures += fmt::format(" {}/{}", item.CurrentCondition.value_or(0), *item.MaximumCondition);
  if (HasCharges(item)) figures += fmt::format(" Ch {}", *item.CurrentCharges);
  return figures;
}

// The order of the tests decides. Identified magic comes first, so such an item keeps its magic
// colour even when the character may not equip it. `may_equip` matters only for an equippable item
// that is neither magic nor worn.
VuldoColor32 ItemLineColor(const VuldoItemInstanceV01& item, const VuldoItemDefinitionV01& definition,
                           bool equipped, bool may_equip) {
  if (VuldoSourceItemPresentationV01::IsIdentifiedMagic(item, definition))
    return equipped ? VuldoColor32{80, 255, 255, 255} : VuldoColor32{25, 175, 205, 255};
  if (equipped) return {190, 113, 0, 255};
  if (definition.IsEquippable())
    return may_equip ? VuldoColor32{85, 44, 20, 255} : VuldoColor32{190, 45, 35, 255};
  return SheetTextColor;
}

// The figures go in twice, at the end of the full line and alone as the last member. Both come
// from CanonicalItemFigures, so the second matches the tail of the first exactly.
VuldoClassicInventoryLineV02 ItemPresentationLine(const VuldoItemInstanceV01& item,
                                                  const VuldoItemDefinitionV01& definition, bool equipped,
                                                  bool may_equip) {
  return {CanonicalItemLine(item, definition, equipped),
          ItemLineColor(item, definition, equipped, may_equip),
          {},
          CanonicalItemFigures(item)};
}

// Gold is worded by its family and never by its name. For other items a count is added only from 2
// upwards.
std::string SourceLootItemLine(const VuldoItemInstanceV01& item, const VuldoItemDefinitionV01& definition) {
  if (definition.Family == Family::Gold)
    return item.Quantity == 1 ? std::string("1 gold piece")
                              : fmt::format("Bag of {} gold pieces", item.Quantity);
  const std::string name = Name(item, definition);
  return item.Quantity >= 2 ? fmt::format("{} ({})", name, item.Quantity) : name;
}

// The views point at string literals and stay valid after the call. Families without a case of
// their own, gold among them, read "Item".
std::string_view CanonicalItemCategory(const VuldoItemDefinitionV01& definition) {
  switch (definition.Family) {
    case Family::Weapon:
      return definition.Hands > 1 ? "Heavy Weapon" : "Light Weapon";
    case Family::Armor:
      return "Armor";
    case Family::Shield:
      return "Shield";
    case Family::Potion:
      return "Potion";
    case Family::Key:
      return "Key";
    case Family::Artifact:
      return "Artifact";
    case Family::MagicalItem:
    case Family::ChargedItem:
      return "Magic Item";
    default:
      return "Item";
  }
}

// Shares its parts with CounterItemFigures; only the weight's label and the separator differ.
std::string ItemFigures(const VuldoItemDefinitionV01& definition, const VuldoRpgItemStateV01* rpg_item,
                        const VuldoGlobalRpgRegistryV01* registry) {
  return Join(FigureParts(definition, rpg_item, registry, "Weight: "), "   ");
}

std::string CounterItemFigures(const VuldoItemDefinitionV01& definition, const VuldoRpgItemStateV01* rpg_item,
                               const VuldoGlobalRpgRegistryV01* registry) {
  return Join(FigureParts(definition, rpg_item, registry, ""), ", ");
}

std::string CanonicalItemInformation(const VuldoItemInstanceV01& item,
                                     const VuldoItemDefinitionV01& definition,
                                     const VuldoRpgItemStateV01* rpg_item,
                                     const VuldoGlobalRpgRegistryV01* registry) {
  std::vector<std::string> lines;
  const std::int32_t maximum_condition = item.MaximumCondition.value_or(0);
  // A maximum of 0 or none means the item has no condition to report. The band needs the
  // character's item, so without it the raw numbers stand in.
  if (maximum_condition > 0)
    lines.push_back(
        rpg_item != nullptr
            ? fmt::format("Condition: {}", VuldoEquipmentRuntimeV01::ConditionBand(*rpg_item))
            : fmt::format("Condition: {}/{}", item.CurrentCondition.value_or(0), maximum_condition));
  if (std::string figures = ItemFigures(definition, rpg_item, registry); !figures.empty())
    lines.push_back(std::move(figures));
  // The maximum decides whether the line appears, so an emptied item still reports "0 charge(s)
  // left".
  if (item.MaximumCharges.value_or(0) > 0) {
    const std::int32_t charges = item.CurrentCharges.value_or(0);
    lines.push_back(charges == 1 ? std::string("1 use left") : fmt::format("{} charge(s) left", charges));
  }
  if (lines.empty()) lines.emplace_back(CanonicalItemCategory(definition));
  return Join(lines, "\n");
}

// Charges outweigh the slot: an equippable item with charges left is used, and once they reach 0
// it is no longer picked out here.
bool ShouldActivateMagicItemFromInventory(const VuldoItemDefinitionV01& definition,
                                          const VuldoItemInstanceV01& item) {
  return (!definition.IsEquippable() && IsMagicFamily(definition.Family)) || HasCharges(item);
}

bool IsSelectableUseItem(const VuldoItemDefinitionV01& definition, const VuldoItemInstanceV01& item,
                         bool equipped) {
  // Artifacts are settled by their id alone and never reach the family and charge test below.
  if (definition.Family == Family::Artifact) {
    const std::string_view id = item.ArtifactId;
    // Requires exactly the form "0x8D", with the prefix in either case. The length check also
    // ensures that two digits remain for the parse.
    if (id.size() != 4 || !StartsWithIgnoreCase(id, "0x")) return false;
    const std::optional<std::vector<std::uint8_t>> bytes = TryParseHex(id.substr(2));
    if (!bytes || bytes->size() != 1) return false;
    const std::uint8_t value = bytes->front();
    if (value >= 0x8D && value <= 0x8F) return true;
    // Must come before the range test that includes this value, which would otherwise list it when
    // equipped. So 0x8E is listed worn or carried, 0x83 only when worn, and 0x88 not at all.
    if (value == 0x88) return false;
    if (value >= 0x80 && value <= 0x8C) return equipped;
    return false;
  }
  // What a slot can take must be worn to be listed; what no slot takes is listed straight from the
  // inventory.
  if (IsMagicFamily(definition.Family) || HasCharges(item)) return equipped || !definition.IsEquippable();
  return false;
}

std::string PlayerVisibleItemTransactionFailure(std::string_view code, std::string_view fallback) {
  // Codes match whole and by case. The size must equal the number of rows: a spare row would hold
  // an empty key, and an empty code would then find it and return blank text instead of
  // `fallback`.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> Texts{{
      {"INVENTORY_FULL", "Your inventory is full."},
      {"CLASS_NOT_ALLOWED", "Thy class may not use that item."},
      {"CLASS_FORBIDDEN", "Thy class may not use that item."},
      {"CLASS_SHIELD_RESTRICTION", "Thy class may not use that item."},
      {"CLASS_ARMOR_RESTRICTION", "Thy class may not use that item."},
      {"CLASS_WEAPON_RESTRICTION", "Thy class may not use that item."},
      {"RACE_NOT_ALLOWED", "Thy race may not use that item."},
      {"RACE_FORBIDDEN", "Thy race may not use that item."},
      {"ITEM_BROKEN", "That item is broken and cannot be equipped."},
      {"ITEM_NOT_EQUIPPED", "That item is not equipped."},
      {"DROP_PRESENTATION_AUTHORITY_UNRESOLVED", "That item cannot be dropped here."},
      {"WORLD_ITEM_NOT_AVAILABLE", "That item is no longer available."},
      {"CONTAINER_ITEM_NOT_FOUND", "That item is no longer available."},
      {"SLOT_NOT_ALLOWED", "That item cannot be equipped there."},
      {"TWO_HANDED_WEAPON_CONFLICT", "You cannot use a shield with a two-handed weapon."},
      {"ITEM_NOT_USABLE", "That item cannot be used."},
  }};
  for (const auto& [key, text] : Texts)
    if (key == code) return std::string(text);
  return std::string(fallback);
}

std::string EquipRefusalNote(std::string_view code) {
  // The prefixes are tested before the table, so a class or race code gets the short wording even
  // if the table has no row for it.
  if (code.starts_with("CLASS_")) return "Thy class may not use it.";
  if (code.starts_with("RACE_")) return "Thy race may not use it.";
  return PlayerVisibleItemTransactionFailure(code, "That item cannot be equipped.");
}

std::int32_t Wrap(std::int32_t value, std::int32_t minimum, std::int32_t maximum) {
  // Widened to 64 bits first, because the distance between two 32-bit limits may not fit in 32
  // bits. A maximum below the minimum gives no positive span and returns the minimum.
  const std::int64_t span = static_cast<std::int64_t>(maximum) - minimum + 1;
  if (span <= 0 || span > std::numeric_limits<std::int32_t>::max()) return minimum;
  std::int64_t offset = (static_cast<std::int64_t>(value) - minimum) % span;
  // The remainder of a negative number is negative in C++. In 1..3, a value of 0 gives offset -1,
  // then 2, and so wraps to 3; a value of 4 gives offset 0 and wraps to 1.
  if (offset < 0) offset += span;
  return static_cast<std::int32_t>(minimum + offset);
}

std::int32_t InventoryRowAt(float y, std::int32_t count, std::int32_t selected) {
  return RowAt(y, 56.0f, 10.0f, count, selected);
}

std::int32_t LootRowAt(float y, std::int32_t count, std::int32_t selected) {
  return RowAt(y, 34.0f, 9.0f, count, selected);
}

std::string SourceStatusText(const StatusTextInput& input) {
  // All input is checked before any text is built, so a refused call produces no partial report.
  RequireArgument(!IsBlank(input.Location), "location");
  RequireInRange(input.CarriedWeight >= 0, "carriedWeight");
  RequireInRange(input.MaximumWeight >= 0, "maximumWeight");
  RequireInRange(input.Health >= 0, "health");
  RequireInRange(input.MaximumHealth >= 0, "maximumHealth");
  const auto has = [&](std::uint8_t subtype) {
    return std::find(input.CauseSubtypes.begin(), input.CauseSubtypes.end(), subtype) !=
           input.CauseSubtypes.end();
  };
  std::vector<std::string> lines{
      "You are in " + input.Location + ".",
      "It is " + VuldoOriginalWorldClockRuntimeV01::FormatTime(input.WorldMinutes) + ".",
      "The date is " + VuldoOriginalWorldClockRuntimeV01::FormatDate(input.WorldMinutes),
      fmt::format("You are currently carrying {} kg out of {} kg.", input.CarriedWeight,
                  input.MaximumWeight)};
  // Marks the end of the fixed lines. "You are healthy." appears only if nothing was added after
  // this point, so a new ailment's line belongs between here and that test.
  const std::size_t before = lines.size();
  if (has(0)) {
    lines.emplace_back("You are diseased.");
    if (!IsBlank(input.DiseaseWear)) lines.push_back(input.DiseaseWear);
    // Where to take it: a disease left uncured can kill on a journey of many days.
    lines.emplace_back("A temple can cure it.");
  }
  if (has(1)) lines.emplace_back("You are poisoned.");
  // The tenth is rounded down: with a maximum of 45, health 4 is critical and 5 is not. A maximum
  // of 0 is excluded, since health 0 would otherwise count as critical.
  if (input.MaximumHealth > 0 && input.Health <= input.MaximumHealth / 10)
    lines.emplace_back("You are in critical condition.");
  if (input.Intoxicated) lines.emplace_back("You are drunk.");
  if (has(2)) lines.emplace_back("You are paralyzed.");
  if (has(3)) lines.emplace_back("You are cursed.");
  if (lines.size() == before) lines.emplace_back("You are healthy.");
  return Join(lines, "\n");
}

}  // namespace vuldo::ItemTexts
