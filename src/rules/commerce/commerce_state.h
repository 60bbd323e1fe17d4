// The game's memory of every service venue the player has dealt with: stock, repairs, rooms, drink menus and
// the receipts of committed transactions, with the versions that requests are checked against.
//
// The commerce runtime is its only writer apart from theft. Every record is a plain value: a copy is a deep
// copy. Open haggling sessions and the temple's donation memory live here too, but are not saved.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/containers/ordered_map.h"
#include "base/json/fields.h"
#include "rules/commerce/haggling.h"
#include "rules/items/commerce_kinds.h"
#include "rules/items/item_state.h"

namespace vuldo {

enum class VuldoServiceFamilyV01 : std::int32_t {
  EquipmentStore = 0,
  Inn = 1,
  Temple = 2,
  MagesGuild = 3,
  NonCommercial = 4,
};
VULDO_ENUM(VuldoServiceFamilyV01, EquipmentStore, Inn, Temple, MagesGuild, NonCommercial)

// `Duplicate` is never produced: a repeated transaction returns its stored receipt.
enum class VuldoCommerceDispositionV01 : std::int32_t {
  Committed = 0,
  Duplicate = 1,
  Cancelled = 2,
  Rejected = 3,
  InsufficientGold = 4,
  InventoryFull = 5,
  StalePlayerState = 6,
  StaleServiceState = 7,
  InvalidItem = 8,
  InvalidService = 9,
  NotReady = 10,
  AuthorityPendingFailClosed = 11,
};
VULDO_ENUM(VuldoCommerceDispositionV01, Committed, Duplicate, Cancelled, Rejected, InsufficientGold,
           InventoryFull, StalePlayerState, StaleServiceState, InvalidItem, InvalidService, NotReady,
           AuthorityPendingFailClosed)

// One row of a venue's stock.
struct VuldoCommerceStockEntryV01 {
  // Unique within the venue.
  std::string StockEntryId;
  // A purchase hands out a copy.
  VuldoItemInstanceV01 Item;
  // Before the price factor of the day.
  std::uint32_t UnitPrice = 0;
  // Potion rows hold 2147483647.
  std::int32_t Quantity = 1;
  // A purchase never lowers the quantity (potion rows).
  bool ReplenishesOnPurchase = false;
  VuldoCommerceStockKindV01 StockKind = VuldoCommerceStockKindV01::Unspecified;
  // The rule that made the row; a row of kind `Unspecified` is classified by markers in it.
  std::string SourceAuthority;

  bool operator==(const VuldoCommerceStockEntryV01&) const = default;
};
VULDO_FIELDS(VuldoCommerceStockEntryV01, StockEntryId, Item, UnitPrice, Quantity, ReplenishesOnPurchase,
             StockKind, SourceAuthority)

// An item left at an equipment store for repair.
struct VuldoCommerceRepairJobV01 {
  // The committing transaction id followed by ":REPAIR".
  std::string RepairJobId;
  // The item as it was handed over, its instance id unchanged.
  VuldoItemInstanceV01 Item;
  std::uint32_t PricePaid = 0;
  // World minute from which the item can be collected.
  std::uint32_t CompletionTime = 0;
  std::uint16_t DurationDays = 0;
  // Collected jobs stay in the list.
  bool Retrieved = false;

  bool operator==(const VuldoCommerceRepairJobV01&) const = default;
};
VULDO_FIELDS(VuldoCommerceRepairJobV01, RepairJobId, Item, PricePaid, CompletionTime, DurationDays, Retrieved)

// One venue.
struct VuldoServiceInstanceStateV01 {
  // "SERVICE:" + map id + ":" + level id + ":" + the service character's stable id for venues of the world.
  std::string ServiceStableId;
  // Bound at first use and never changed.
  std::string ServiceNpcStableId;
  // Fixed when the venue is created.
  VuldoServiceFamilyV01 Family = VuldoServiceFamilyV01::EquipmentStore;
  // +1 for every change to this venue.
  std::int64_t Version = 0;
  bool StockInitialized = false;
  // World minute of the last stock generation.
  std::uint32_t StockRefreshTimestamp = 0;
  // The character's generator state before and after the last generation, and the draws it took.
  std::uint32_t StockRngPrestate = 0;
  std::uint32_t StockRngPoststate = 0;
  std::uint64_t StockRngConsumptionCount = 0;
  // 3..20, drawn at each generation.
  std::uint8_t VenueValue = 0;
  std::int32_t StockGenerationCount = 0;
  // Provenance of the last generation; informational.
  std::string StockAuthority;
  // In generation order.
  std::vector<VuldoCommerceStockEntryV01> Stock;
  // In order of hand-over.
  std::vector<VuldoCommerceRepairJobV01> RepairJobs;
  // World minute until which the inn room is paid.
  std::uint32_t RoomPaidUntil = 0;
  // Days paid times 24, at most 255; 0 means no room was ever taken here.
  std::uint8_t RoomDurationBound = 0;
  std::uint32_t InnDrinkBuildingRecordSeed = 0;
  // The inn's 10 drink ids.
  std::vector<std::uint8_t> InnDrinkMenuOriginalIds;
  // Where the drink seed came from; informational.
  std::string InnDrinkAuthority;

  const VuldoCommerceStockEntryV01* FindStock(std::string_view stock_entry_id) const;
  VuldoCommerceStockEntryV01* FindStock(std::string_view stock_entry_id);

  bool operator==(const VuldoServiceInstanceStateV01&) const = default;
};
VULDO_FIELDS(VuldoServiceInstanceStateV01, ServiceStableId, ServiceNpcStableId, Family, Version,
             StockInitialized, StockRefreshTimestamp, StockRngPrestate, StockRngPoststate,
             StockRngConsumptionCount, VenueValue, StockGenerationCount, StockAuthority, Stock, RepairJobs,
             RoomPaidUntil, RoomDurationBound, InnDrinkBuildingRecordSeed, InnDrinkMenuOriginalIds,
             InnDrinkAuthority)

// The outcome of one transaction request.
struct VuldoCommerceTransactionReceiptV01 {
  std::string TransactionId;
  std::int64_t GameSessionGenerationId = 0;
  std::string ServiceStableId;
  VuldoCommerceTransactionKindV01 Kind = VuldoCommerceTransactionKindV01::Buy;
  VuldoCommerceDispositionV01 Disposition = VuldoCommerceDispositionV01::Rejected;
  std::string ResultCode;
  std::uint32_t GoldBefore = 0;
  // Equal to `GoldBefore` when not committed.
  std::uint32_t GoldAfter = 0;
  // Empty when not committed.
  std::string ItemOrServiceBeforeHash;
  std::string ItemOrServiceAfterHash;
  std::int64_t PlayerStateVersionBefore = 0;
  std::int64_t PlayerStateVersionAfter = 0;
  // 0 when the venue could not be resolved.
  std::int64_t ServiceStateVersionBefore = 0;
  std::int64_t ServiceStateVersionAfter = 0;
  // The commerce transaction sequence after the transaction.
  std::int64_t CommittedStateVersion = 0;
  bool Committed = false;

  bool operator==(const VuldoCommerceTransactionReceiptV01&) const = default;
};
VULDO_FIELDS(VuldoCommerceTransactionReceiptV01, TransactionId, GameSessionGenerationId, ServiceStableId,
             Kind, Disposition, ResultCode, GoldBefore, GoldAfter, ItemOrServiceBeforeHash,
             ItemOrServiceAfterHash, PlayerStateVersionBefore, PlayerStateVersionAfter,
             ServiceStateVersionBefore, ServiceStateVersionAfter, CommittedStateVersion, Committed)

// One open haggling session; never saved.
struct VuldoCommerceNegotiationSessionV01 {
  // Unique among open sessions.
  std::string NegotiationId;
  std::string ServiceStableId;
  // `Buy`, `Sell` or `InnRoom`.
  VuldoCommerceTransactionKindV01 TransactionKind = VuldoCommerceTransactionKindV01::Buy;
  // The row haggled over, for purchases at shops and guilds.
  std::string StockEntryId;
  // The item haggled over, for sales; a sale names it when the venue may have sold it to the player.
  std::string SaleItemInstanceId;
  // The quoted price the haggling started from.
  std::uint32_t BasePrice = 0;
  VuldoP27NegotiationState State;
  bool Accepted = false;
  std::uint32_t AcceptedPrice = 0;

  bool operator==(const VuldoCommerceNegotiationSessionV01&) const = default;
};

struct VuldoCommerceStateV01 {
  static constexpr std::string_view CurrentSchemaId = "VULDO_COMMERCE_SAVE_SCHEMA_V01";

  // Not checked on load.
  std::string SchemaId = std::string(CurrentSchemaId);
  // +1 for every change of the player's side made through commerce.
  std::int64_t PlayerStateVersion = 0;
  // Committed transactions and committed thefts.
  std::int64_t TransactionSequence = 0;
  // Venues by their stable id, in the order they were first opened.
  OrderedMap<std::string, VuldoServiceInstanceStateV01> Services;
  // Committed receipts in commit order, never trimmed.
  std::vector<VuldoCommerceTransactionReceiptV01> ReceiptHistory;
  // Not saved: the last donation that counted towards a blessing.
  std::uint32_t TempleBlessingDonationTimestamp = 0;
  std::uint16_t TempleBlessingDonationAmount = 0;
  // Not saved: open haggling sessions by id.
  OrderedMap<std::string, VuldoCommerceNegotiationSessionV01> Negotiations;

  // A deep copy, unsaved fields included.
  VuldoCommerceStateV01 Clone() const { return *this; }

  bool operator==(const VuldoCommerceStateV01&) const = default;
};
VULDO_FIELDS(VuldoCommerceStateV01, SchemaId, PlayerStateVersion, TransactionSequence, Services,
             ReceiptHistory)

}  // namespace vuldo
