// Trade and haggling of the commerce runtime: buying stock, selling to an equipment store, and the haggling
// sessions that lend their accepted price to a transaction.
#include <algorithm>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/random/rpg_rng.h"
#include "base/text/strings.h"
#include "rules/commerce/commerce_runtime.h"
#include "rules/rpg/rule_math.h"

namespace vuldo {

namespace {

using Disposition = VuldoCommerceDispositionV01;
using Family = VuldoServiceFamilyV01;
using Kind = VuldoCommerceTransactionKindV01;

// Haggling draws from a local copy of the generator, and the game's own moves only here. A check
// that raises before this call therefore spends no draws.
void WriteBack(const VuldoRpgRngV01& rng, VuldoGlobalRpgStateV01& rpg) {
  rpg.RngState = rng.State;
  rpg.RngConsumptionCount = rng.ConsumptionCount;
}

// The player's personality as the haggle counts it.
std::uint8_t HagglePersonality(const VuldoGlobalRpgStateV01& rpg) {
  // A missing attribute counts as an encoded 0.
  const auto personality = rpg.AttributesEncoded.find("Personality");
  // The clamp keeps the cast to a byte from wrapping: a negative result becomes 0 and 300 becomes
  // 255.
  return static_cast<std::uint8_t>(
      std::clamp(VuldoGlobalRpgMathV01::EncodedToPercentSigned(
                     personality == rpg.AttributesEncoded.end() ? 0 : personality->second),
                 0, 255));
}

}  // namespace

// Tells which pairs of venue and transaction can be haggled over at all. It cannot tell a guild's
// potions from its magic items; `CanNegotiateStockPurchase` does that for a single row.
bool VuldoCommerceRuntimeV01::CanNegotiate(VuldoServiceFamilyV01 family,
                                           VuldoCommerceTransactionKindV01 kind) {
  return (family == Family::EquipmentStore && (kind == Kind::Buy || kind == Kind::Sell)) ||
         (family == Family::MagesGuild && kind == Kind::Buy) ||
         (family == Family::Inn && kind == Kind::InnRoom);
}

// Picks the rule set for a haggle and raises for a pair that `CanNegotiate` refuses.
VuldoP27ServiceMode VuldoCommerceRuntimeV01::ModeForNegotiation(VuldoServiceFamilyV01 family,
                                                                VuldoCommerceTransactionKindV01 kind) {
  RequireOperation(CanNegotiate(family, kind), "SERVICE_NOT_BARGAINABLE");
  if (family == Family::Inn) return VuldoP27ServiceMode::TavernRoom;
  if (family == Family::MagesGuild) return VuldoP27ServiceMode::MagesGuildItemPurchase;
  // Only equipment stores get this far, and the check above lets them only buy or sell, so one
  // test on the kind is enough.
  return kind == Kind::Sell ? VuldoP27ServiceMode::InventorySale : VuldoP27ServiceMode::EquipmentPurchase;
}

// Potions are left out and keep their quoted price. The kind is resolved first, so a row that has
// only a label is judged as well, and one with no known marker raises.
bool VuldoCommerceRuntimeV01::CanNegotiateStockPurchase(const VuldoServiceInstanceStateV01& service,
                                                        const VuldoCommerceStockEntryV01& stock) {
  const auto kind = ResolveStockKind(stock);
  return (service.Family == Family::EquipmentStore && kind == VuldoCommerceStockKindV01::Equipment) ||
         (service.Family == Family::MagesGuild && kind == VuldoCommerceStockKindV01::MagesGuildMagicItem);
}

// Opens a haggle after checking the request, then stores it under `negotiation_id`. The checks
// come before the generator and the version are touched, so a refused request changes nothing. The
// returned reference is to the stored session and must not be used once that session is erased, as
// a rejected offer or `AbandonNegotiation` does.
const VuldoCommerceNegotiationSessionV01& VuldoCommerceRuntimeV01::BeginNegotiation(
    VuldoCommerceStateV01& commerce, VuldoGlobalRpgStateV01& rpg, const std::string& negotiation_id,
    std::string_view service_stable_id, VuldoCommerceTransactionKindV01 kind, std::uint32_t base_price,
    std::string_view stock_entry_id, std::uint32_t world_time, const VuldoItemInstanceV01* sale_item) const {
  RequireOperation(!negotiation_id.empty(), "NEGOTIATION_ID_REQUIRED");
  RequireOperation(!commerce.Negotiations.contains(negotiation_id), "NEGOTIATION_ID_ALREADY_ACTIVE");
  const auto found = commerce.Services.find(std::string(service_stable_id));
  RequireOperation(found != commerce.Services.end(), "SERVICE_NOT_INITIALIZED");
  const auto& service = found->second;
  if (kind == Kind::Buy) {
    const auto* row = stock_entry_id.empty() ? nullptr : service.FindStock(stock_entry_id);
    RequireOperation(row != nullptr, "BARGAIN_STOCK_ENTRY_REQUIRED");
    RequireOperation(CanNegotiateStockPurchase(service, *row), "SERVICE_ENTRY_NOT_BARGAINABLE");
    // A haggle for stock is over one unit, and its base must equal the quote for one unit at
    // `world_time`. A price quoted before the day's factor changed is refused.
    RequireOperation(base_price == QuoteStockPurchase(row, 1, world_time), "BARGAIN_BASE_PRICE_MISMATCH");
  } else {
    RequireOperation(stock_entry_id.empty(), "BARGAIN_STOCK_ENTRY_NOT_APPLICABLE");
  }
  // Naming the item is optional for a sale. Without it no ceiling is applied to this session, and
  // `Sell` compares the price with the ceiling instead.
  RequireOperation(sale_item == nullptr || kind == Kind::Sell, "BARGAIN_SALE_ITEM_NOT_APPLICABLE");
  const auto mode = ModeForNegotiation(service.Family, kind);
  VuldoRpgRngV01 rng(rpg.RngState, rpg.RngConsumptionCount);
  // Both words go into the keeper's mood, so their order must stay the same for a given generator
  // state to give the same keeper.
  const std::uint16_t first = rng.NextUInt16();
  const std::uint16_t second = rng.NextUInt16();
  const auto profile = VuldoP27ServiceAuthorityV01::GenerateNegotiationProfile(
      mode, service.VenueValue, HagglePersonality(rpg), first, second);

  VuldoCommerceNegotiationSessionV01 session;
  session.NegotiationId = negotiation_id;
  session.ServiceStableId = std::string(service_stable_id);
  session.TransactionKind = kind;
  session.StockEntryId = std::string(stock_entry_id);
  if (sale_item != nullptr) session.SaleItemInstanceId = sale_item->ItemInstanceId;
  session.BasePrice = base_price;
  session.State = VuldoP27ServiceAuthorityV01::BeginNegotiation(mode, base_price, profile);
  // The classic sale rules let the merchant go well above his first offer. He goes no higher than the
  // venue's ceiling for the item (what the player paid for it, else the least a new one could cost here), or
  // selling it back, or selling it and haggling for a new one, would gain.
  if (const auto most =
          sale_item ? SaleCeiling(commerce, service, rpg, *sale_item, world_time) : std::nullopt) {
    auto& state = session.State;
    // The session holds large prices halved, so the ceiling is halved with them, rounding down:
    // 50001 becomes 25000. The limit of 65535 keeps the cast to 16 bits from wrapping.
    const auto ceiling = static_cast<std::uint16_t>(
        std::min<std::uint32_t>(state.LargePriceScaled ? *most / 2 : *most, 65535));
    // Both are lowered. Capping the boundary alone could leave the offer already on the table
    // above the ceiling.
    state.CurrentOffer = std::min(state.CurrentOffer, ceiling);
    state.AcceptableBoundary = std::min(state.AcceptableBoundary, ceiling);
  }
  // The id was found unused above, so the insert takes place and this is the new session.
  auto& stored = commerce.Negotiations.insert({negotiation_id, std::move(session)}).first->second;
  ++commerce.PlayerStateVersion;
  WriteBack(rng, rpg);
  return stored;
}

// The least gold for which one unit of `row` can be had here at `world_time`. It draws nothing
// from the game's generator and changes no state, so quotes can call it as often as they like.
std::uint32_t VuldoCommerceRuntimeV01::LowestPurchasePrice(const VuldoServiceInstanceStateV01& service,
                                                           const VuldoGlobalRpgStateV01& rpg,
                                                           const VuldoCommerceStockEntryV01& row,
                                                           std::uint32_t world_time) const {
  namespace rules = VuldoP27ServiceAuthorityV01;
  const std::uint32_t asked = QuoteStockPurchase(&row, 1, world_time);
  // Without haggling the asked price is also the lowest. That holds for rows that cannot be
  // haggled over and for prices above the negotiable limit.
  if (!CanNegotiateStockPurchase(service, row) || asked > rules::LargestNegotiablePrice) return asked;
  // The keeper's mood is drawn afresh for each haggle. Zero draws give his lowest attributes, and the lower
  // his attribute the lower the boundary, below which he takes no offer.
  const auto mode = ModeForNegotiation(service.Family, Kind::Buy);
  const auto state = rules::BeginNegotiation(
      mode, asked, rules::GenerateNegotiationProfile(mode, service.VenueValue, HagglePersonality(rpg), 0, 0));
  // Turned back from the session's scaled form, because the callers compare it with plain gold.
  return rules::RestoreDisplayedPrice(state.AcceptableBoundary, state.LargePriceScaled);
}

// Searches by halving for the highest opening offer whose limit stays within `ceiling`. This
// relies on the limit never falling as the opening rises. If openings up to 8 fit a ceiling of 10,
// it tries 5, 8 and 9 and returns 8.
std::uint32_t VuldoCommerceRuntimeV01::OpeningSaleOfferUnder(const VuldoServiceInstanceStateV01& service,
                                                             const VuldoGlobalRpgStateV01& rpg,
                                                             std::uint32_t ceiling) const {
  namespace rules = VuldoP27ServiceAuthorityV01;
  // Prices this high are not haggled over, so the ceiling itself can be offered.
  if (ceiling > rules::LargestNegotiablePrice) return ceiling;
  // A keeper haggles a sale up from his opening offer to a limit above it, highest with his mood drawn at its
  // most giving (zero draws give his lowest attribute). The opening is the highest from which even that limit
  // stays within the ceiling, so that the player can haggle up toward the ceiling but never past it.
  constexpr auto Sale = VuldoP27ServiceMode::InventorySale;
  // The profile does not depend on the opening, so it is made once for all steps of the search.
  const auto giving =
      rules::GenerateNegotiationProfile(Sale, service.VenueValue, HagglePersonality(rpg), 0, 0);
  const auto limit = [&](std::uint32_t opening) {
    const auto state = rules::BeginNegotiation(Sale, opening, giving);
    return rules::RestoreDisplayedPrice(state.AcceptableBoundary, state.LargePriceScaled);
  };
  // Zero is never tested: it is the result when no positive opening fits.
  std::uint32_t low = 0;
  std::uint32_t high = ceiling;
  while (low < high) {
    // Rounded up on purpose. With `low` 4 and `high` 5, rounding down would try 4 again and again
    // and the loop would not end. It also keeps `middle` above `low`, so `middle - 1` cannot wrap
    // below zero. Taking the difference first avoids overflow in the sum.
    const std::uint32_t middle = low + (high - low + 1) / 2;
    if (limit(middle) <= ceiling)
      low = middle;
    else
      high = middle - 1;
  }
  return low;
}

// Plays one round of an open haggle. A rejected offer ends the session, an accepted one fixes its
// price, and any other outcome leaves it open for the next offer.
VuldoP27NegotiationOutcome VuldoCommerceRuntimeV01::SubmitNegotiationOffer(
    VuldoCommerceStateV01& commerce, VuldoGlobalRpgStateV01& rpg, std::string_view negotiation_id,
    std::uint32_t displayed_offer) const {
  const auto found = commerce.Negotiations.find(std::string(negotiation_id));
  RequireOperation(found != commerce.Negotiations.end(), "NEGOTIATION_NOT_FOUND");
  auto& session = found->second;
  VuldoRpgRngV01 rng(rpg.RngState, rpg.RngConsumptionCount);
  // Drawn before it is known whether the rules need it. If they do not, the local generator is
  // simply dropped, and the game's generator and the player's version stay as they were.
  const std::uint16_t word = rng.NextUInt16();
  const auto outcome = VuldoP27ServiceAuthorityV01::SubmitNegotiationOffer(
      &session.State, static_cast<std::uint16_t>(displayed_offer), word);
  if (outcome.ConsumedRandomWord) {
    WriteBack(rng, rpg);
    ++commerce.PlayerStateVersion;
  }
  if (outcome.Disposition == VuldoP27NegotiationDisposition::Rejected) {
    // `session` refers into the erased entry and must not be used from here on; `outcome` is a
    // separate value and can still be returned.
    commerce.Negotiations.erase(found);
  } else if (outcome.Disposition == VuldoP27NegotiationDisposition::Accepted) {
    // An accepted session is kept, because a later transaction refers to it by its id to get the
    // haggled price.
    session.Accepted = true;
    session.AcceptedPrice = outcome.TransactionPrice;
  }
  return outcome;
}

// Ends a haggle through the rules and returns their outcome, which has to be taken before the
// session is erased. An unknown id raises. Use `AbandonNegotiation` where the session may already
// be gone.
VuldoP27NegotiationOutcome VuldoCommerceRuntimeV01::CancelNegotiation(VuldoCommerceStateV01& commerce,
                                                                      std::string_view negotiation_id) {
  const auto found = commerce.Negotiations.find(std::string(negotiation_id));
  RequireOperation(found != commerce.Negotiations.end(), "NEGOTIATION_NOT_FOUND");
  const auto outcome = VuldoP27ServiceAuthorityV01::CancelNegotiation(&found->second.State);
  commerce.Negotiations.erase(found);
  return outcome;
}

// Drops a session without asking the rules for an outcome. An unknown id is no error and gives
// false.
bool VuldoCommerceRuntimeV01::AbandonNegotiation(VuldoCommerceStateV01& commerce,
                                                 std::string_view negotiation_id) {
  return commerce.Negotiations.erase(std::string(negotiation_id)) > 0;
}

// Drops the sessions of one venue, accepted ones included, and returns how many there were.
std::int32_t VuldoCommerceRuntimeV01::AbandonServiceNegotiations(VuldoCommerceStateV01& commerce,
                                                                 std::string_view service_stable_id) {
  // The ids are collected first, because erasing from the map during the loop over it would
  // disturb the loop.
  std::vector<std::string> ids;
  for (const auto& [id, session] : commerce.Negotiations) {
    if (session.ServiceStableId == service_stable_id) ids.push_back(id);
  }
  for (const auto& id : ids) commerce.Negotiations.erase(id);
  return static_cast<std::int32_t>(ids.size());
}

// Puts a copy of the item in the inventory, takes the gold, then lowers the stock. The steps
// change `working` as they go and nothing is undone here: when gold is short the item has already
// been added. The caller must therefore keep `working` only when the disposition is `Committed`.
VuldoCommerceRuntimeV01::Outcome VuldoCommerceRuntimeV01::Buy(Working& working) const {
  const auto& request = working.Request;
  auto& service = working.Service;
  if (service.Family != Family::EquipmentStore && service.Family != Family::MagesGuild)
    return {Disposition::InvalidService, "BUY_NOT_SUPPORTED_BY_SERVICE"};
  // A quantity of zero or less counts as one.
  const std::int32_t quantity = std::max(1, request.Quantity);
  auto* row = service.FindStock(request.StockEntryId);
  if (!row || row->Quantity < quantity) return {Disposition::InvalidItem, "STALE_OR_MISSING_STOCK"};
  const std::uint32_t price =
      TransactionPrice(working, QuoteStockPurchase(row, quantity, request.WorldTime), "STALE_QUOTE");

  VuldoItemInstanceV01 bought = row->Item;
  // `PriceTakenForItem` finds the receipt through this suffix. Changing it in one place only would
  // lose the price paid as the ceiling for selling the item back.
  bought.ItemInstanceId = request.TransactionId + ":PURCHASE";
  // The row's item carries its own quantity, which has to give way to the amount bought.
  bought.Quantity = quantity;
  const auto added =
      working.Inventory.Execute(working.Items, {.TransactionId = request.TransactionId + ":ITEM",
                                                .Kind = VuldoItemTransactionKindV01::Add,
                                                .Item = bought});
  if (!added.Committed)
    return {added.Code == "INVENTORY_FULL" ? Disposition::InventoryFull : Disposition::Rejected, added.Code};
  if (!MoveGold(working, price, true).Committed) return {Disposition::InsufficientGold, "INSUFFICIENT_GOLD"};

  if (!row->ReplenishesOnPurchase) {
    row->Quantity -= quantity;
    if (row->Quantity == 0) {
      // The id is copied because `row` points into `Stock`, and erasing moves the entries while
      // the comparison is still running.
      const std::string id = row->StockEntryId;
      std::erase_if(service.Stock, [&](const auto& entry) { return entry.StockEntryId == id; });
    }
  }
  return {Disposition::Committed, "PURCHASE_COMMITTED"};
}

// Prices the item, removes it from the inventory and credits the gold. The sold item does not go
// into the venue's stock. As in `Buy`, nothing is undone on failure, so `working` may be kept only
// when the sale is committed.
VuldoCommerceRuntimeV01::Outcome VuldoCommerceRuntimeV01::Sell(Working& working) const {
  using ItemFamily = VuldoItemFamilyV01;
  const auto& request = working.Request;
  if (working.Service.Family != Family::EquipmentStore)
    return {Disposition::InvalidService, "SELL_NOT_SUPPORTED_BY_SERVICE"};
  const std::int32_t quantity = std::max(1, request.Quantity);
  const auto* item = working.Items.Inventory.Find(request.ItemInstanceId);
  if (!item || item->Quantity < quantity) return {Disposition::InvalidItem, "ITEM_OR_QUANTITY_NOT_FOUND"};
  // Worn or wielded items need an explicit confirmation in the request.
  if (working.Items.Equipment.IsEquipped(item->ItemInstanceId) && !request.EquippedSaleConfirmed)
    return {Disposition::Rejected, "EQUIPPED_ITEM_NOT_SELLABLE"};
  const auto family = catalog_.Require(item->ItemDefinitionId).Family;
  // Goes by the numeric order of the enum, so a family placed after `Material` is refused here
  // before any quote is tried.
  if (static_cast<std::int32_t>(family) > static_cast<std::int32_t>(ItemFamily::Material))
    return {Disposition::AuthorityPendingFailClosed, "SALE_CATEGORY_AUTHORITY_PENDING"};
  // The quote raises for these four as well, but the handler below would report `InvalidItem`.
  // Testing here gives `Rejected` instead.
  if (family == ItemFamily::Key || family == ItemFamily::QuestItem || family == ItemFamily::Gold ||
      family == ItemFamily::Artifact)
    return {Disposition::Rejected, "PROTECTED_ITEM_NOT_SELLABLE"};

  std::uint32_t unit = 0;
  try {
    unit = QuoteSaleToVenue(working.Commerce, working.Service, working.Rpg, *item, request.WorldTime);
  } catch (const Error& error) {
    // Only errors about the item itself become a result; other kinds are passed on. The text
    // decides which result: "SALE_SOURCE_VALUE_AUTHORITY_PENDING" gives
    // `AuthorityPendingFailClosed`, while "SALE_CONDITION_AUTHORITY_REQUIRED" gives `InvalidItem`.
    if (error.Kind() != ErrorKind::InvalidOperation) throw;
    return {Contains(error.Message(), "AUTHORITY_PENDING") ? Disposition::AuthorityPendingFailClosed
                                                           : Disposition::InvalidItem,
            error.Message()};
  }
  // The quote is for one unit, so 3 units at 12 come to 36.
  const std::uint32_t price = TransactionPrice(
      working, CheckedMultiply(static_cast<std::uint32_t>(quantity), unit), "STALE_SALE_QUOTE");
  if (!request.NegotiationId.empty()) {
    // A haggle over another item is refused, and one begun without naming the item never pays more than the
    // venue's ceiling for it.
    const auto& session = working.Commerce.Negotiations.find(request.NegotiationId)->second;
    const auto ceiling =
        SaleCeiling(working.Commerce, working.Service, working.Rpg, *item, request.WorldTime);
    const bool same_item =
        session.SaleItemInstanceId.empty() || session.SaleItemInstanceId == item->ItemInstanceId;
    // The ceiling is per unit and is scaled by the quantity: for 2 units with a ceiling of 40
    // each, 80 passes and 81 is refused. Without a ceiling only the item has to match.
    if (!same_item || (ceiling && price > CheckedMultiply(static_cast<std::uint32_t>(quantity), *ceiling)))
      return {Disposition::Rejected, "NEGOTIATION_RECEIPT_MISMATCH"};
  }
  // `item` points into the inventory and may not outlive the removal, so everything that reads it
  // has to come before this step.
  const auto removed =
      working.Inventory.Execute(working.Items, {.TransactionId = request.TransactionId + ":ITEM",
                                                .Kind = VuldoItemTransactionKindV01::Remove,
                                                .ItemInstanceId = request.ItemInstanceId,
                                                .Amount = quantity});
  if (!removed.Committed) return {Disposition::Rejected, removed.Code};
  const auto credited = MoveGold(working, price, false);
  if (!credited.Committed) return {Disposition::Rejected, credited.Code};
  return {Disposition::Committed, "SALE_COMMITTED"};
}

}  // namespace vuldo
