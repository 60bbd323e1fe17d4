// The transaction frame of the commerce runtime: requests, previews, commits and receipts.
#include <algorithm>
#include <limits>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"
#include "rules/commerce/commerce_runtime.h"
#include "rules/items/item_persistence.h"
#include "rules/items/item_projection.h"
#include "rules/rpg/persistence.h"

namespace vuldo {

namespace {

using Disposition = VuldoCommerceDispositionV01;
using Kind = VuldoCommerceTransactionKindV01;

// Lets callers leave a price callback empty: the replacement takes whatever arguments it is given
// and returns 4 quarters, which ApplyPriceQuarters turns back into the unchanged price. Code that
// prices a service can then call a factor without testing it first.
template <typename Callback>
Callback OrFullPrice(Callback callback) {
  if (callback) return callback;
  return [](auto...) -> std::uint8_t { return 4; };
}

// A negative inventory balance is reported as 0, because a plain cast would turn -1 into
// 4294967295 on the receipt.
std::uint32_t InventoryGold(const VuldoItemRuntimeStateV01& items) {
  return static_cast<std::uint32_t>(std::max(0, items.Inventory.Gold));
}

// Builds a receipt for a request that changed nothing, so the before and after values of gold and
// of both versions are equal. The receipt is not added to ReceiptHistory, which leaves the same
// TransactionId free to be tried again.
VuldoCommerceTransactionReceiptV01 Rejection(const VuldoCommerceTransactionRequestV01& request,
                                             const VuldoCommerceStateV01& commerce,
                                             const VuldoItemRuntimeStateV01& items,
                                             std::int64_t service_version, Disposition disposition,
                                             std::string code) {
  VuldoCommerceTransactionReceiptV01 receipt;
  receipt.TransactionId = request.TransactionId;
  receipt.GameSessionGenerationId = request.GameSessionGenerationId;
  receipt.ServiceStableId = request.ServiceStableId;
  receipt.Kind = request.Kind;
  receipt.Disposition = disposition;
  receipt.ResultCode = std::move(code);
  receipt.GoldBefore = receipt.GoldAfter = InventoryGold(items);
  receipt.PlayerStateVersionBefore = receipt.PlayerStateVersionAfter = commerce.PlayerStateVersion;
  receipt.ServiceStateVersionBefore = receipt.ServiceStateVersionAfter = service_version;
  receipt.CommittedStateVersion = commerce.TransactionSequence;
  receipt.Committed = false;
  return receipt;
}

// The key is the transaction id together with the session generation, so an id reused under
// another generation counts as a new request. The pointer refers into the ReceiptHistory of the
// given state and must be read before that history changes.
const VuldoCommerceTransactionReceiptV01* StoredReceipt(const VuldoCommerceStateV01& commerce,
                                                        const VuldoCommerceTransactionRequestV01& request) {
  for (const auto& receipt : commerce.ReceiptHistory) {
    if (receipt.TransactionId == request.TransactionId &&
        receipt.GameSessionGenerationId == request.GameSessionGenerationId)
      return &receipt;
  }
  return nullptr;
}

}  // namespace

VuldoCommerceRuntimeV01::VuldoCommerceRuntimeV01(
    const VuldoItemCatalogV01& catalog, const IVuldoEquipmentPermissionAuthorityV01& equipment_authority,
    const VuldoGlobalRpgRegistryV01* rpg_registry, VuldoCommercePriceFactorsV01 factors)
    : catalog_(catalog), equipment_authority_(equipment_authority), rpg_registry_(rpg_registry) {
  // Empty callbacks are replaced one by one. A factor added to VuldoCommercePriceFactorsV01 needs
  // its own line here, or the supplied callback never reaches factors_.
  factors_.InnRoomPriceQuarters = OrFullPrice(std::move(factors.InnRoomPriceQuarters));
  factors_.InnDrinkPriceQuarters = OrFullPrice(std::move(factors.InnDrinkPriceQuarters));
  factors_.TempleHealingPriceQuarters = OrFullPrice(std::move(factors.TempleHealingPriceQuarters));
  factors_.TempleCurePriceQuarters = OrFullPrice(std::move(factors.TempleCurePriceQuarters));
  factors_.TempleDonationMinimumQuarters = OrFullPrice(std::move(factors.TempleDonationMinimumQuarters));
  factors_.GuildServicePriceQuarters = OrFullPrice(std::move(factors.GuildServicePriceQuarters));
  factors_.StockPurchasePriceQuarters = OrFullPrice(std::move(factors.StockPurchasePriceQuarters));
  factors_.EquipmentPurchasePriceQuarters = OrFullPrice(std::move(factors.EquipmentPurchasePriceQuarters));
  catalog_.Validate();
}

// Four quarters are the full price and the division rounds down: 10 at 3 quarters is 30 / 4 = 7. A
// product below 4 still costs 1 unless quarters is 0, so 3 at 1 quarter gives 1, and so does a
// price of 0 at 4 quarters.
std::uint32_t VuldoCommerceRuntimeV01::ApplyPriceQuarters(std::uint32_t price, std::uint8_t quarters) {
  const std::uint32_t product = price * quarters;
  if (product >= 4) return product / 4;
  return quarters == 0 ? 0 : 1;
}

// Finds the service or registers it on first use, then holds it to the family it was registered
// with. The returned reference points into commerce.Services, so changes made through it land in
// that state.
VuldoServiceInstanceStateV01& VuldoCommerceRuntimeV01::RequireService(
    VuldoCommerceStateV01& commerce, std::string_view service_stable_id, VuldoServiceFamilyV01 family,
    std::string_view service_npc_stable_id) {
  RequireOperation(!IsBlank(service_stable_id), "SERVICE_STABLE_ID_REQUIRED");
  auto found = commerce.Services.find(std::string(service_stable_id));
  if (found == commerce.Services.end()) {
    VuldoServiceInstanceStateV01 service;
    service.ServiceStableId = std::string(service_stable_id);
    service.ServiceNpcStableId = std::string(service_npc_stable_id);
    service.Family = family;
    found = commerce.Services.insert({service.ServiceStableId, std::move(service)}).first;
  }
  auto& service = found->second;
  RequireOperation(service.Family == family, "SERVICE_FAMILY_IDENTITY_MISMATCH");
  // An empty NPC id skips this check, which is how Run calls it. The first caller to name an NPC
  // binds it to a service that has none, and later callers must name the same one.
  if (!service_npc_stable_id.empty()) {
    if (service.ServiceNpcStableId.empty()) service.ServiceNpcStableId = std::string(service_npc_stable_id);
    RequireOperation(service.ServiceNpcStableId == service_npc_stable_id, "SERVICE_NPC_IDENTITY_MISMATCH");
  }
  return service;
}

// Fingerprints the items, the RPG state and one service; the rest of the commerce state, such as
// negotiations and receipts, is left out. The order of the parts and the newlines between them
// shape the digest, so changing either makes new hashes incomparable with those on stored
// receipts.
std::string VuldoCommerceRuntimeV01::StateHash(const VuldoItemRuntimeStateV01& items,
                                               const VuldoGlobalRpgStateV01& rpg,
                                               const VuldoServiceInstanceStateV01& service) {
  Sha256Hasher hasher;
  hasher.Update(VuldoItemPersistenceV01::Save(items));
  hasher.Update("\n");
  hasher.Update(VuldoGlobalRpgPersistenceV01::Save(rpg));
  hasher.Update("\n");
  hasher.Update(json::Write(service, json::Fingerprint));
  return hasher.FinishHexLower();
}

// Dispatches to the handler for the request's kind. A handler reports success by returning
// Committed; with another disposition, or an error, Run drops the working copies. Kinds without a
// case here end as AuthorityPendingFailClosed and change nothing but a possible first registration
// of the service.
VuldoCommerceRuntimeV01::Outcome VuldoCommerceRuntimeV01::Handle(Working& working) const {
  switch (working.Request.Kind) {
    case Kind::Buy:
      return Buy(working);
    case Kind::Sell:
      return Sell(working);
    case Kind::BeginRepair:
      return BeginRepair(working);
    case Kind::RetrieveRepair:
      return RetrieveRepair(working);
    case Kind::InnRoom:
      return BuyRoom(working);
    case Kind::InnDrink:
      return BuyDrink(working);
    case Kind::TempleHeal:
      return TempleHeal(working);
    case Kind::TempleCure:
      return TempleCure(working);
    case Kind::TempleBless:
      return TempleBless(working);
    case Kind::GuildIdentify:
      return GuildIdentify(working);
    case Kind::GuildBuySpell:
      return GuildBuySpell(working);
    case Kind::GuildCreateSpell:
      return GuildCreateSpell(working);
    default:
      return {Disposition::AuthorityPendingFailClosed, "TRANSACTION_AUTHORITY_PENDING"};
  }
}

// Settles the price to charge and refuses a quote that no longer holds. Without a negotiation the
// quote must equal the freshly computed base price, otherwise the caller's stale_code is raised.
std::uint32_t VuldoCommerceRuntimeV01::TransactionPrice(const Working& working, std::uint32_t base_price,
                                                        std::string_view stale_code) {
  const auto& request = working.Request;
  if (request.NegotiationId.empty()) {
    RequireOperation(base_price == request.QuotedPrice, "{}", stale_code);
    return base_price;
  }
  const auto found = working.Commerce.Negotiations.find(request.NegotiationId);
  RequireOperation(found != working.Commerce.Negotiations.end(), "NEGOTIATION_NOT_FOUND");
  const auto& session = found->second;
  // The bargain must match the request in service, kind and stock entry, and its base price must
  // still be current. If 100 was haggled down to 80, the request has to quote 80 while base_price
  // is still 100; a base that has since moved to 110 voids the deal.
  RequireOperation(
      session.Accepted && session.State.Terminal && session.ServiceStableId == request.ServiceStableId &&
          session.TransactionKind == request.Kind && session.StockEntryId == request.StockEntryId &&
          session.BasePrice == base_price && session.AcceptedPrice == request.QuotedPrice,
      "NEGOTIATION_RECEIPT_MISMATCH");
  return session.AcceptedPrice;
}

VuldoItemTransactionResultV01 VuldoCommerceRuntimeV01::MoveGold(Working& working, std::uint32_t amount,
                                                                bool spend) {
  // The suffix gives the gold movement an id of its own, such as T1:GOLD, apart from other
  // inventory transactions made for the same request.
  const std::string id = working.Request.TransactionId + ":GOLD";
  // Free services succeed here without an inventory transaction for an amount of zero.
  if (amount == 0) return {id, true, "COMMITTED", {}};
  // The inventory takes a signed 32-bit amount, so 2147483648 would turn negative in the cast
  // below. This failure is returned rather than thrown, and the calling handler has to look at the
  // result.
  if (amount > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
    return {id, false, "GOLD_LIMIT_EXCEEDED", {}};
  return working.Inventory.Execute(working.Items, {.TransactionId = id,
                                                   .Kind = spend ? VuldoItemTransactionKindV01::SpendGold
                                                                 : VuldoItemTransactionKindV01::GainGold,
                                                   .Amount = static_cast<std::int32_t>(amount)});
}

VuldoCommerceTransactionReceiptV01 VuldoCommerceRuntimeV01::Commit(
    VuldoCommerceStateV01& commerce, VuldoItemRuntimeStateV01& items, VuldoGlobalRpgStateV01& rpg,
    const VuldoCommerceTransactionRequestV01& request) const {
  if (IsBlank(request.TransactionId) || IsBlank(request.ServiceStableId))
    Throw(ErrorKind::Argument, "COMMERCE_TRANSACTION_IDENTITY_REQUIRED", "request");
  // Comes before the version checks in Run so that repeating a committed request returns its first
  // receipt. That request still carries the old versions and would otherwise be answered as stale,
  // although its purchase went through.
  if (const auto* stored = StoredReceipt(commerce, request)) return *stored;
  return Run(commerce, items, rpg, request, true);
}

// Carries out the transaction on copies and publishes them at the end, so a rejection or an error
// from a handler leaves the live items, RPG state and negotiations as they were. The hashes flag
// turns off the two fingerprints for previews, which don't report them.
VuldoCommerceTransactionReceiptV01 VuldoCommerceRuntimeV01::Run(
    VuldoCommerceStateV01& commerce, VuldoItemRuntimeStateV01& items, VuldoGlobalRpgStateV01& rpg,
    const VuldoCommerceTransactionRequestV01& request, bool hashes) const {
  std::int64_t live_service_version = 0;
  try {
    // Registers an unseen service in the commerce state passed in, even when a later check rejects
    // the request. The clone made further down then holds the entry too, which the unchecked
    // lookup of working_service relies on.
    live_service_version =
        RequireService(commerce, request.ServiceStableId, request.ServiceFamily, "").Version;
  } catch (const Error& error) {
    if (error.Kind() != ErrorKind::InvalidOperation) throw;
    return Rejection(request, commerce, items, 0, Disposition::InvalidService, error.Message());
  }
  const auto reject = [&](Disposition disposition, std::string code) {
    return Rejection(request, commerce, items, live_service_version, disposition, std::move(code));
  };
  // Versions must match exactly: a request prepared at player version 6 is refused once the state
  // has reached 7. Each commit raises the player version whatever the service, so a request
  // pending at another shop goes stale as well.
  if (request.ExpectedPlayerStateVersion != commerce.PlayerStateVersion)
    return reject(Disposition::StalePlayerState, "STALE_PLAYER_STATE");
  if (request.ExpectedServiceStateVersion != live_service_version)
    return reject(Disposition::StaleServiceState, "STALE_SERVICE_STATE");
  // Gold is held both in the RPG state and in the inventory, and the two must agree before
  // anything is spent. The range checks come first because an inventory value of -1, once cast,
  // would equal an RPG value of 4294967295.
  if (rpg.Gold > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) ||
      items.Inventory.Gold < 0 || rpg.Gold != static_cast<std::uint32_t>(items.Inventory.Gold))
    return reject(Disposition::Rejected, "GOLD_PROJECTION_MISMATCH");

  auto working_items = items.Clone();
  auto working_rpg = VuldoGlobalRpgPersistenceV01::CheckedCopy(rpg);
  auto working_commerce = commerce.Clone();
  // A reference into working_commerce, so that state must not be moved away until the last use of
  // working_service, in the receipt below.
  auto& working_service = working_commerce.Services.find(request.ServiceStableId)->second;
  // Taken before Handle runs, since the handlers work directly on these copies.
  const std::string before_hash =
      hashes ? StateHash(working_items, working_rpg, working_service) : std::string();
  const VuldoInventoryTransactionRuntimeV01 inventory(catalog_, equipment_authority_);
  Working working{working_commerce, working_items, working_rpg, working_service, request, inventory};

  Outcome outcome;
  try {
    outcome = Handle(working);
  } catch (const Error& error) {
    // An overflow gets a fixed code, while an InvalidOperation passes its message on as the result
    // code. Errors of other kinds leave Run without a receipt.
    if (error.Kind() == ErrorKind::Overflow) return reject(Disposition::Rejected, "SOURCE_WIDTH_OVERFLOW");
    if (error.Kind() != ErrorKind::InvalidOperation) throw;
    return reject(Disposition::Rejected, error.Message());
  }
  if (outcome.Disposition != Disposition::Committed)
    return reject(outcome.Disposition, std::move(outcome.Code));

  // A bargain is used up by the commit and cannot price a second purchase. Rejections return
  // before this point and keep it, so the player can try again at the agreed price.
  if (!request.NegotiationId.empty()) working_commerce.Negotiations.erase(request.NegotiationId);
  // Brings the RPG state in line with the changed items. It has to run before GoldAfter and the
  // after hash are read, and the next request is refused if the two gold values differ.
  VuldoItemRpgProjectionV01::Project(working_items, catalog_, working_rpg);
  ++working_commerce.PlayerStateVersion;
  ++working_commerce.TransactionSequence;
  ++working_service.Version;

  VuldoCommerceTransactionReceiptV01 receipt;
  receipt.TransactionId = request.TransactionId;
  receipt.GameSessionGenerationId = request.GameSessionGenerationId;
  receipt.ServiceStableId = request.ServiceStableId;
  receipt.Kind = request.Kind;
  receipt.Disposition = Disposition::Committed;
  receipt.ResultCode = std::move(outcome.Code);
  // The live states are still untouched here and supply the before values; the working copies
  // supply the after values.
  receipt.GoldBefore = rpg.Gold;
  receipt.GoldAfter = working_rpg.Gold;
  receipt.ItemOrServiceBeforeHash = before_hash;
  if (hashes) receipt.ItemOrServiceAfterHash = StateHash(working_items, working_rpg, working_service);
  receipt.PlayerStateVersionBefore = commerce.PlayerStateVersion;
  receipt.PlayerStateVersionAfter = working_commerce.PlayerStateVersion;
  receipt.ServiceStateVersionBefore = live_service_version;
  receipt.ServiceStateVersionAfter = working_service.Version;
  receipt.CommittedStateVersion = working_commerce.TransactionSequence;
  receipt.Committed = true;
  // Stored before the state is moved out, so the history that StoredReceipt searches on a retry is
  // published together with the purchase it records.
  working_commerce.ReceiptHistory.push_back(receipt);

  // From here on the live states change. Checks that can reject a request belong above this point.
  items.CopyFrom(std::move(working_items));
  CopyRpgState(rpg, working_rpg);
  commerce = std::move(working_commerce);
  return receipt;
}

VuldoCommerceTransactionPreviewV01 VuldoCommerceRuntimeV01::Preview(
    const VuldoCommerceStateV01& commerce, const VuldoItemRuntimeStateV01& items,
    const VuldoGlobalRpgStateV01& rpg, const VuldoCommerceTransactionRequestV01& request) const {
  // A request that was already committed previews as its stored receipt, with the gold and
  // versions of that time and not the present ones.
  const auto* stored = StoredReceipt(commerce, request);
  VuldoCommerceTransactionReceiptV01 receipt;
  if (stored) {
    receipt = *stored;
  } else {
    if (IsBlank(request.TransactionId) || IsBlank(request.ServiceStableId))
      Throw(ErrorKind::Argument, "COMMERCE_TRANSACTION_IDENTITY_REQUIRED", "request");
    // Once the lookup is done the frame reads no receipts but a sale's, which looks for the purchase of the
    // item sold; the copy leaves the history out of every other request.
    VuldoCommerceStateV01 commerce_copy;
    if (request.Kind == Kind::Sell) commerce_copy.ReceiptHistory = commerce.ReceiptHistory;
    // The copy is made field by field, so a field added to VuldoCommerceStateV01 has to be added
    // here as well; otherwise previews would run with its default value and could differ from
    // Commit.
    commerce_copy.SchemaId = commerce.SchemaId;
    commerce_copy.PlayerStateVersion = commerce.PlayerStateVersion;
    commerce_copy.TransactionSequence = commerce.TransactionSequence;
    commerce_copy.Services = commerce.Services;
    commerce_copy.TempleBlessingDonationTimestamp = commerce.TempleBlessingDonationTimestamp;
    commerce_copy.TempleBlessingDonationAmount = commerce.TempleBlessingDonationAmount;
    commerce_copy.Negotiations = commerce.Negotiations;
    auto items_copy = items.Clone();
    auto rpg_copy = VuldoGlobalRpgPersistenceV01::CheckedCopy(rpg);
    // Goes through the same path as Commit, so Committed in the preview means the request would
    // succeed against this state. The changes end up in the three copies and vanish with them.
    receipt = Run(commerce_copy, items_copy, rpg_copy, request, false);
  }
  return {receipt.Disposition,
          receipt.ResultCode,
          receipt.GoldBefore,
          receipt.GoldAfter,
          receipt.PlayerStateVersionBefore,
          receipt.ServiceStateVersionBefore,
          receipt.Committed};
}

// Only builds a receipt: nothing is stored, and an open negotiation stays in place. An unknown
// service is reported with version 0 and is not registered.
VuldoCommerceTransactionReceiptV01 VuldoCommerceRuntimeV01::Cancel(
    const VuldoCommerceStateV01& commerce, const VuldoItemRuntimeStateV01& items,
    const VuldoCommerceTransactionRequestV01& request) const {
  const auto found = commerce.Services.find(request.ServiceStableId);
  const std::int64_t version = found == commerce.Services.end() ? 0 : found->second.Version;
  return Rejection(request, commerce, items, version, Disposition::Cancelled, "CANCELLED");
}

}  // namespace vuldo
