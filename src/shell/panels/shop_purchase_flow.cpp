/*
 * Turns transaction kinds and result codes into the prompts and outcome sentences that the player
 * reads. A trade is first checked for whether it needs a confirmation, and the prompt functions
 * word the question. Afterwards a failure goes through wording specific to its kind and then the
 * general service texts, while theft and sneaking have a lookup of their own. The functions work
 * from their arguments and constant texts alone, so they change no game state and can be called in
 * any order. Codes are matched as exact strings, so renaming one where it is produced silently
 * turns its message into a fallback.
 */
#include "shell/panels/shop_purchase_flow.h"

#include <array>

#include <fmt/format.h>
#include <utility>

namespace vuldo {
namespace {

using Kind = VuldoCommerceTransactionKindV01;

// Holds the sentences that need no name filled in. The declared size has to follow the list: one
// entry too many does not compile, and too large a size leaves blank pairs that the lookup would
// still scan.
constexpr std::array<std::pair<std::string_view, std::string_view>, 28> FixedServiceTexts{{
    {"PURCHASE_COMMITTED", "You purchase the item."},
    {"SALE_COMMITTED", "You sell the item."},
    {"INSUFFICIENT_GOLD", "You don't have enough money."},
    {"INVENTORY_FULL", "Your inventory is full."},
    {"GOLD_LIMIT_EXCEEDED", "You cannot carry any more gold."},
    {"ITEM_OR_QUANTITY_NOT_FOUND", "That item is no longer available."},
    {"PROTECTED_ITEM_NOT_SELLABLE", "That item cannot be sold."},
    {"EQUIPPED_ITEM_NOT_SELLABLE", "Confirm before selling an equipped item."},
    {"REPAIR_CUSTODY_COMMITTED", "Your item has been left for repair."},
    {"REPAIR_RETRIEVED", "You collect your repaired item."},
    {"REPAIR_NOT_READY", "Your item is not ready yet."},
    {"REPAIR_JOB_NOT_FOUND", "That repair could not be found."},
    {"REPAIR_CUSTODY_FULL", "No more items can be accepted for repair."},
    {"ITEM_NOT_REPAIRABLE", "That item cannot be repaired."},
    {"EQUIPPED_ITEM_NOT_REPAIRABLE", "Unequip that item before leaving it for repair."},
    {"ROOM_PURCHASE_COMMITTED", "You rent a room."},
    {"NO_CURABLE_STATUS_SELECTED", "There is no selected ailment to cure."},
    {"TEMPLE_BLESS_COMMITTED", "Receive our blessings..."},
    {"TEMPLE_BLESS_DONATION_COMMITTED_NO_INCREMENT", "Your donation is accepted."},
    {"BLESS_DONATION_BELOW_MINIMUM", "That donation is too small for a blessing."},
    {"ITEM_IDENTIFIED", "The item is now identified in your inventory."},
    {"ITEM_NOT_UNIDENTIFIED", "You already know what that is!"},
    {"SPELL_PURCHASE_COMMITTED", "The spell has been inscribed\rin your spellbook.\r"},
    {"CUSTOM_SPELL_CREATED", "The spell has been inscribed\rin your spellbook.\r"},
    {"SPELL_ALREADY_KNOWN", "You already know that spell."},
    {"CUSTOM_SPELL_CAPACITY_REACHED", "Not enough room to store spell."},
    {"CLASS_CANNOT_LEARN_SPELLS", "Your class cannot learn spells."},
    {"CLASS_CANNOT_CREATE_SPELLS", "Your class cannot create spells."},
}};

// The codes of a quote or state that went stale while the player looked.
constexpr std::array<std::string_view, 13> StaleCodes{
    "STALE_QUOTE",       "STALE_SALE_QUOTE",       "STALE_REPAIR_QUOTE",     "STALE_ROOM_QUOTE",
    "STALE_DRINK_QUOTE", "STALE_HEAL_QUOTE",       "STALE_CURE_QUOTE",       "STALE_IDENTIFY_QUOTE",
    "STALE_SPELL_QUOTE", "STALE_SPELLMAKER_QUOTE", "STALE_OR_MISSING_STOCK", "STALE_SERVICE_STATE",
    "STALE_PLAYER_STATE"};

// Kept apart from the service texts because PlayerVisibleTheftResult searches only this table. A
// code that both paths can return, such as INVENTORY_FULL, therefore needs an entry in each.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> FixedTheftTexts{{
    {"SHOP_THEFT_FAILED_UNNOTICED", "You are unsuccessful..."},
    {"SHOP_THEFT_FAILED_NOTICED", "You are caught trying to steal!"},
    {"SHOP_STOCK_NOT_STEALABLE", "That item cannot be stolen."},
    {"INN_ROOM_SNEAK_FAILED_UNNOTICED", "You are unsuccessful..."},
    {"INN_ROOM_SNEAK_FAILED_NOTICED", "You are caught trying to sneak in!"},
    {"INN_ROOM_SNEAK_NOT_AVAILABLE", "That room is not available."},
    {"INN_ROOM_INDEX_INVALID", "That room is not available."},
    {"INVENTORY_FULL", "Your inventory is full."},
    {"STALE_INN_OR_PLAYER_STATE", "The situation has changed. Please try again."},
}};

}  // namespace

// Whether the item is equipped matters only for a sale: an unequipped item is sold without a
// question, while the kinds listed as true ask regardless.
bool VuldoSourceShopPurchaseFlowV01::RequiresConfirmation(VuldoCommerceTransactionKindV01 kind,
                                                          bool equipped) {
  switch (kind) {
    case Kind::Sell:
      return equipped;
    case Kind::Buy:
    case Kind::BeginRepair:
    case Kind::InnDrink:
    case Kind::GuildIdentify:
    case Kind::GuildBuySpell:
      return true;
    // Kinds not listed, among them InnRoom, RetrieveRepair and the temple's, need no confirmation
    // from here. A newly added kind also lands here until it gets a case.
    default:
      return false;
  }
}

std::string VuldoSourceShopPurchaseFlowV01::EquippedSalePrompt(std::string_view item_name) {
  return fmt::format("Your {} is equipped.\rDo you still want to sell it?", item_name);
}

// The opening line appears only when the keeper holds to a price, and its wording depends on who
// pays. A held sale at 120 gold with 2 offers left reads "The keeper will pay no more.", "Offer:
// 120 gold." and "Offers remaining: 2." on three lines.
std::string VuldoSourceShopPurchaseFlowV01::CounterOfferDetail(VuldoCommerceTransactionKindV01 kind,
                                                               bool held, std::uint32_t offer,
                                                               std::uint32_t remaining) {
  // Stays empty when the offer is not held, so the format below needs no second form. The view
  // points only at string literals, which outlive the call.
  std::string_view last;
  if (held) last = kind == Kind::Sell ? "The keeper will pay no more.\n" : "The keeper will take no less.\n";
  return fmt::format("{}Offer: {} gold.\nOffers remaining: {}.", last, offer, remaining);
}

std::string VuldoSourceShopPurchaseFlowV01::ConfirmationPrompt(std::uint32_t price) {
  return fmt::format("The cost is {} gold\rDo you accept?\r", price);
}

std::string VuldoSourceShopPurchaseFlowV01::ConfirmationPrompt(VuldoCommerceTransactionKindV01 kind,
                                                               std::uint32_t price,
                                                               std::uint16_t duration_days) {
  // Only leaving an item for repair mentions time; for the other kinds duration_days is ignored
  // and the plain cost question is used.
  if (kind != Kind::BeginRepair) return ConfirmationPrompt(price);
  // Only exactly 1 drops the plural: 1 day at 50 gold gives "Repairs will take 1 day" and "cost 50
  // gold", while 0 and 2 both give "days".
  return fmt::format("Repairs will take {} day{}\rand cost {} gold.\rDo you accept?\r", duration_days,
                     duration_days == 1 ? "" : "s", price);
}

// Gives wording that suits the kind of trade where there is some, and leaves the rest to
// PlayerVisibleServiceResult. Lack of gold, for instance, reads "You cannot afford the repair."
// for a repair but "You don't have enough money." for a kind without its own text.
std::string VuldoSourceShopPurchaseFlowV01::PlayerVisibleFailure(VuldoCommerceTransactionKindV01 kind,
                                                                 std::string_view result_code,
                                                                 std::string_view player_name,
                                                                 std::string_view item_name,
                                                                 std::uint8_t cure_mask) {
  const bool no_gold = result_code == "INSUFFICIENT_GOLD";
  const bool full = result_code == "INVENTORY_FULL";
  switch (kind) {
    case Kind::Buy:
      if (no_gold) return "You don't have enough money.";
      if (full) return "Your inventory is full.";
      break;
    case Kind::BeginRepair:
      if (no_gold) return "You cannot afford the repair.";
      break;
    case Kind::InnDrink:
      if (no_gold) return "You don't have enough money.";
      break;
    case Kind::GuildIdentify:
      if (no_gold) return "You do not have enough money to identify that item.";
      break;
    case Kind::GuildBuySpell:
      if (no_gold) return "You do not have enough money\nto purchase this spell";
      // The same full code means the spellbook here, not the inventory, so it must be caught
      // before the general table gives it the inventory text.
      if (full) return "Not enough room to store spell.";
      break;
    default:
      break;
  }
  // Each break above ends here, so a code without special wording still gets its general sentence.
  return PlayerVisibleServiceResult(result_code, player_name, item_name, cure_mask);
}

// Looks in the fixed table first, then at the codes whose sentence takes a name, then at
// cancelling and the stale codes. A code added to the fixed table would hide a later branch for
// the same code.
std::string VuldoSourceShopPurchaseFlowV01::PlayerVisibleServiceResult(std::string_view result_code,
                                                                       std::string_view player_name,
                                                                       std::string_view item_name,
                                                                       std::uint8_t cure_mask) {
  for (const auto& [code, text] : FixedServiceTexts)
    if (code == result_code) return std::string(text);
  // In this and the next three branches an empty name selects a sentence that reads properly
  // without one, so callers may pass an empty view.
  if (result_code == "ITEM_ALREADY_FULLY_REPAIRED")
    return item_name.empty() ? "That item does not need repair."
                             : fmt::format("Your {} does not need any repairing.", item_name);
  if (result_code == "DRINK_PURCHASE_COMMITTED")
    return item_name.empty() ? "Drink purchased."
                             : fmt::format("You finish the {}, thankful for a safe haven...", item_name);
  if (result_code == "TEMPLE_HEAL_COMMITTED")
    return player_name.empty() ? "Your wounds have been healed."
                               : fmt::format("{}, thou art healed...", player_name);
  if (result_code == "HEALTH_ALREADY_FULL")
    return player_name.empty() ? "You do not need healing."
                               : fmt::format("{} is in perfect condition...", player_name);
  if (result_code == "TEMPLE_CURE_COMMITTED") {
    // The mask is compared as a whole value, not bit by bit. The values match the CureMask of the
    // temple rows, which carry one ailment each; a combined mask such as 3 gets the general
    // sentence.
    switch (cure_mask) {
      case 1:
        return "Curing Diseased...";
      case 2:
        return "Curing Poisoned...";
      case 4:
        return "Curing Cursed...";
      default:
        return "You have been cured.";
    }
  }
  if (result_code == "CANCELLED") return "Cancelled.";
  // All stale codes share one answer, because the player's remedy is the same whichever quote or
  // state has changed: select the offer again.
  for (const std::string_view stale : StaleCodes)
    if (stale == result_code) return "The offer has changed. Please select it again.";
  // An unknown code ends in a fixed text, so the raw code never reaches the player.
  return std::string(ServiceNotCompleted);
}

// Here item_name is the stolen piece or, for sneaking, the room, and an empty name selects a
// sentence without it. Codes found neither in these branches nor in the theft table get the
// closing refusal; the service texts are not consulted.
std::string VuldoSourceShopPurchaseFlowV01::PlayerVisibleTheftResult(std::string_view result_code,
                                                                     std::string_view item_name) {
  if (result_code == "SHOP_THEFT_SUCCESS")
    return item_name.empty() ? "You steal the item." : fmt::format("You successfully stole a {}.", item_name);
  if (result_code == "INN_ROOM_SNEAK_SUCCESS")
    return item_name.empty()
               ? "You sneak into the room."
               : fmt::format("You successfully got into a room...\rThe {} is yours for the next 24 hours.",
                             item_name);
  // This code is absent from both StaleCodes and the theft table, so without this line it would
  // end in the closing refusal instead of asking the player to try again.
  if (result_code == "STALE_SERVICE_OR_PLAYER_STATE") return "The situation has changed. Please try again.";
  for (const auto& [code, text] : FixedTheftTexts)
    if (code == result_code) return std::string(text);
  return "You cannot do that here.";
}

}  // namespace vuldo
