// The commerce runtime: every purchase, sale and haggle at a venue runs as one transaction that changes the
// item state, the character's RPG state and the commerce state together or not at all.
//
// The runtime holds no mutable state: all state is passed in. A commit replaces every item, venue and session
// record, so hold ids, never pointers, across it: a panel's item, the open negotiation and the active service
// are ids. Take an item's name before the transaction.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/random/rpg_rng.h"
#include "rules/commerce/commerce_state.h"
#include "rules/commerce/haggling.h"
#include "rules/commerce/inn_drinks.h"
#include "rules/commerce/service_prices.h"
#include "rules/items/item_definition.h"
#include "rules/items/item_state.h"
#include "rules/items/item_transactions.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_state.h"
#include "rules/rpg/spellmaker/pricing.h"

namespace vuldo {

struct VuldoCommerceTransactionRequestV01 {
  // The idempotency key, with the session generation; required.
  std::string TransactionId;
  std::int64_t GameSessionGenerationId = 0;
  // Required.
  std::string ServiceStableId;
  VuldoServiceFamilyV01 ServiceFamily = VuldoServiceFamilyV01::EquipmentStore;
  VuldoCommerceTransactionKindV01 Kind = VuldoCommerceTransactionKindV01::Buy;
  // The versions the request was built against.
  std::int64_t ExpectedPlayerStateVersion = 0;
  std::int64_t ExpectedServiceStateVersion = 0;
  // The price shown to the player; for a blessing, the donation.
  std::uint32_t QuotedPrice = 0;
  std::string StockEntryId;
  // The item to sell, repair or identify; for collecting a repair, the job id.
  std::string ItemInstanceId;
  std::string ItemDefinitionId;
  // Below 1 counts as 1.
  std::int32_t Quantity = 1;
  // World-clock minutes.
  std::uint32_t WorldTime = 0;
  std::uint16_t DurationDays = 1;
  std::int32_t RoomIndex = 0;
  // Bit 0 disease, bit 1 poison, bit 2 curse.
  std::uint8_t CureMask = 0;
  std::uint8_t SpellId = 0;
  std::uint8_t DrinkOriginalId = 0;
  std::string CustomSpellRecordBase64;
  std::optional<std::uint8_t> ReplaceCustomSpellId;
  // The haggling session whose accepted price is used.
  std::string NegotiationId;
  bool EquippedSaleConfirmed = false;
};

struct VuldoCommerceTransactionPreviewV01 {
  VuldoCommerceDispositionV01 Disposition = VuldoCommerceDispositionV01::Rejected;
  std::string ResultCode;
  std::uint32_t GoldBefore = 0;
  std::uint32_t GoldAfter = 0;
  std::int64_t PlayerStateVersion = 0;
  std::int64_t ServiceStateVersion = 0;
  bool WouldCommit = false;

  bool operator==(const VuldoCommerceTransactionPreviewV01&) const = default;
};

// The price factors of the day, in quarters of the full price (4 full, 2 half, 0 free), by named field. An
// unset callback answers 4.
struct VuldoCommercePriceFactorsV01 {
  std::function<std::uint8_t(std::uint32_t world_time)> InnRoomPriceQuarters;
  std::function<std::uint8_t(std::uint32_t world_time)> InnDrinkPriceQuarters;
  std::function<std::uint8_t(std::uint32_t world_time)> TempleHealingPriceQuarters;
  std::function<std::uint8_t(std::uint32_t world_time)> TempleCurePriceQuarters;
  std::function<std::uint8_t(std::uint32_t world_time)> TempleDonationMinimumQuarters;
  std::function<std::uint8_t(std::uint32_t world_time, VuldoCommerceTransactionKindV01 kind)>
      GuildServicePriceQuarters;
  std::function<std::uint8_t(std::uint32_t world_time, VuldoCommerceStockKindV01 kind)>
      StockPurchasePriceQuarters;
  std::function<std::uint8_t(std::uint32_t world_time, VuldoItemFamilyV01 family)>
      EquipmentPurchasePriceQuarters;
};

class VuldoCommerceRuntimeV01 {
 public:
  // The catalog is validated; it, the authority and the registry (which may be null) must outlive the
  // runtime.
  VuldoCommerceRuntimeV01(const VuldoItemCatalogV01& catalog,
                          const IVuldoEquipmentPermissionAuthorityV01& equipment_authority,
                          const VuldoGlobalRpgRegistryV01* rpg_registry,
                          VuldoCommercePriceFactorsV01 factors = {});

  // A price p with q quarters: p x q / 4, but never below 1 unless q is 0.
  static std::uint32_t ApplyPriceQuarters(std::uint32_t price, std::uint8_t quarters);
  // The venue of that id, created empty when absent; a different family or character is an invalid-operation
  // error ("SERVICE_FAMILY_IDENTITY_MISMATCH", "SERVICE_NPC_IDENTITY_MISMATCH"), as is a blank id
  // ("SERVICE_STABLE_ID_REQUIRED").
  static VuldoServiceInstanceStateV01& RequireService(VuldoCommerceStateV01& commerce,
                                                      std::string_view service_stable_id,
                                                      VuldoServiceFamilyV01 family,
                                                      std::string_view service_npc_stable_id);
  // Lower-case SHA-256 of the item document, the RPG document and the venue's compact form.
  static std::string StateHash(const VuldoItemRuntimeStateV01& items, const VuldoGlobalRpgStateV01& rpg,
                               const VuldoServiceInstanceStateV01& service);
  static void CopyRpgState(VuldoGlobalRpgStateV01& destination, const VuldoGlobalRpgStateV01& source) {
    destination = source;
  }

  // The transaction frame. A blank transaction or venue id is the argument error
  // "COMMERCE_TRANSACTION_IDENTITY_REQUIRED"; a repeated id returns its stored receipt.
  VuldoCommerceTransactionReceiptV01 Commit(VuldoCommerceStateV01& commerce, VuldoItemRuntimeStateV01& items,
                                            VuldoGlobalRpgStateV01& rpg,
                                            const VuldoCommerceTransactionRequestV01& request) const;
  // What `Commit` would answer, on copies.
  VuldoCommerceTransactionPreviewV01 Preview(const VuldoCommerceStateV01& commerce,
                                             const VuldoItemRuntimeStateV01& items,
                                             const VuldoGlobalRpgStateV01& rpg,
                                             const VuldoCommerceTransactionRequestV01& request) const;
  VuldoCommerceTransactionReceiptV01 Cancel(const VuldoCommerceStateV01& commerce,
                                            const VuldoItemRuntimeStateV01& items,
                                            const VuldoCommerceTransactionRequestV01& request) const;

  // Stock and quotes.
  //
  // Creates the venue on first contact and (re)generates the stock of equipment stores and guilds once a day
  // from the character's generator; keeps an inn's drink menu.
  VuldoServiceInstanceStateV01& EnsureServiceReady(
      VuldoCommerceStateV01& commerce, VuldoGlobalRpgStateV01& rpg, std::string_view service_stable_id,
      VuldoServiceFamilyV01 family, std::uint32_t world_time, std::string_view service_npc_stable_id,
      std::optional<std::uint32_t> source_building_record_seed = {},
      bool source_building_record_exact = false) const;
  std::uint32_t QuoteStockPurchase(const VuldoCommerceStockEntryV01* stock, std::int32_t quantity,
                                   std::uint32_t world_time) const;
  std::uint32_t QuoteOrdinaryEquipmentSale(const VuldoItemInstanceV01& item) const;
  // The gold a venue took when it sold the player this very item, from its purchase receipt; none for an
  // item that no venue sold.
  static std::optional<std::uint32_t> PriceTakenForItem(const VuldoCommerceStateV01& commerce,
                                                        std::string_view item_instance_id);
  // What a venue first offers for one unit: the ordinary sale price, but haggled up never more than the
  // player paid for the item, so that buying in one shop and selling there or in another gains nothing; and
  // for a weapon, armour piece or shield that no venue sold, never more than the least this keeper could take
  // from this player today for a new one of its kind, so that selling it and haggling for a new one gains
  // nothing. Under such a ceiling the first offer leaves the keeper room to be haggled up to it.
  std::uint32_t QuoteSaleToVenue(const VuldoCommerceStateV01& commerce,
                                 const VuldoServiceInstanceStateV01& service,
                                 const VuldoGlobalRpgStateV01& rpg, const VuldoItemInstanceV01& item,
                                 std::uint32_t world_time) const;
  static VuldoCommerceStockKindV01 ResolveStockKind(const VuldoCommerceStockEntryV01& stock);
  // An item without condition but with charges repairs by charges.
  static bool RepairUsesCharges(const VuldoItemInstanceV01& item);
  static bool IsRepairable(const VuldoItemInstanceV01& item);
  static bool NeedsRepair(const VuldoItemInstanceV01& item);
  // "ITEM_NOT_REPAIRABLE", or "REPAIR_VALUE_AUTHORITY_REQUIRED" without a value; no time factor.
  static VuldoP27RepairQuote QuoteEquipmentRepair(const VuldoItemInstanceV01& item,
                                                  const VuldoItemCatalogV01* catalog);
  static std::uint32_t QuoteInnRoom(std::int32_t room_index, std::uint16_t days);
  // A factor of 4 keeps the quote as it is.
  std::uint32_t QuoteInnRoom(std::int32_t room_index, std::uint16_t days, std::uint32_t world_time) const;
  bool IsComplimentaryInnDay(std::uint32_t world_time) const;
  std::uint32_t QuoteInnDrink(const VuldoServiceInstanceStateV01& service, std::uint8_t drink_id,
                              std::uint32_t world_time) const;
  std::vector<VuldoInnDrinkOfferV01> AvailableInnDrinks(const VuldoServiceInstanceStateV01& service,
                                                        std::uint32_t world_time) const;
  static std::uint32_t QuoteTempleHeal(const VuldoGlobalRpgStateV01& rpg);
  std::uint32_t QuoteTempleHeal(const VuldoGlobalRpgStateV01& rpg, std::uint32_t world_time) const;
  // A maximum health of 65536 or more is an overflow error.
  static std::uint32_t QuoteTempleCure(const VuldoGlobalRpgStateV01& rpg, std::uint8_t cure_mask);
  std::uint32_t QuoteTempleCure(const VuldoGlobalRpgStateV01& rpg, std::uint8_t cure_mask,
                                std::uint32_t world_time) const;
  static std::uint32_t QuoteTempleBlessMinimum(const VuldoGlobalRpgStateV01& rpg);
  std::uint32_t QuoteTempleBlessMinimum(const VuldoGlobalRpgStateV01& rpg, std::uint32_t world_time) const;
  static std::uint32_t QuoteGuildIdentification(const VuldoItemInstanceV01& item);
  std::uint32_t QuoteGuildIdentification(const VuldoItemInstanceV01& item, std::uint32_t world_time) const;
  // "SPELL_REGISTRY_REQUIRED" without a registry.
  std::uint32_t QuoteMagesGuildSpell(std::uint8_t spell_id, std::uint32_t world_time) const;
  // The canonical form of a spellmaker record for the character's class: "SPELL_REGISTRY_REQUIRED" without a
  // registry, the invalid-data error "CUSTOM_SPELL_RECORD_REQUIRED" for an empty record, a format error for
  // text that is no base64, and the spellmaker's own errors.
  VuldoCustomSpellSpecificationV01 DecodeCanonicalCustomSpell(const VuldoGlobalRpgStateV01& rpg,
                                                              std::string_view record_base64) const;
  // The spellmaker's gold price; no time factor.
  std::uint32_t QuoteMagesGuildCustomSpell(const VuldoGlobalRpgStateV01& rpg,
                                           std::string_view record_base64) const;
  // The registry's spells the character does not know, priced at most 250 per venue value, by id.
  std::vector<VuldoSpellDefinitionV01> AvailableMagesGuildSpells(const VuldoServiceInstanceStateV01& service,
                                                                 const VuldoGlobalRpgStateV01& rpg) const;

  // Haggling.
  static bool CanNegotiate(VuldoServiceFamilyV01 family, VuldoCommerceTransactionKindV01 kind);
  static VuldoP27ServiceMode ModeForNegotiation(VuldoServiceFamilyV01 family,
                                                VuldoCommerceTransactionKindV01 kind);
  static bool CanNegotiateStockPurchase(const VuldoServiceInstanceStateV01& service,
                                        const VuldoCommerceStockEntryV01& stock);
  // A sale names the item sold, and the keeper then offers no more than the venue's ceiling for it.
  const VuldoCommerceNegotiationSessionV01& BeginNegotiation(
      VuldoCommerceStateV01& commerce, VuldoGlobalRpgStateV01& rpg, const std::string& negotiation_id,
      std::string_view service_stable_id, VuldoCommerceTransactionKindV01 kind, std::uint32_t base_price,
      std::string_view stock_entry_id, std::uint32_t world_time,
      const VuldoItemInstanceV01* sale_item = nullptr) const;
  VuldoP27NegotiationOutcome SubmitNegotiationOffer(VuldoCommerceStateV01& commerce,
                                                    VuldoGlobalRpgStateV01& rpg,
                                                    std::string_view negotiation_id,
                                                    std::uint32_t displayed_offer) const;
  static VuldoP27NegotiationOutcome CancelNegotiation(VuldoCommerceStateV01& commerce,
                                                      std::string_view negotiation_id);
  static bool AbandonNegotiation(VuldoCommerceStateV01& commerce, std::string_view negotiation_id);
  static std::int32_t AbandonServiceNegotiations(VuldoCommerceStateV01& commerce,
                                                 std::string_view service_stable_id);

  const VuldoItemCatalogV01& Catalog() const { return catalog_; }

 private:
  struct Outcome {
    VuldoCommerceDispositionV01 Disposition;
    std::string Code;
  };
  // The working copies a handler changes.
  struct Working {
    VuldoCommerceStateV01& Commerce;
    VuldoItemRuntimeStateV01& Items;
    VuldoGlobalRpgStateV01& Rpg;
    VuldoServiceInstanceStateV01& Service;
    const VuldoCommerceTransactionRequestV01& Request;
    const VuldoInventoryTransactionRuntimeV01& Inventory;
  };

  // The frame after the receipt lookup; a preview takes no hashes.
  VuldoCommerceTransactionReceiptV01 Run(VuldoCommerceStateV01& commerce, VuldoItemRuntimeStateV01& items,
                                         VuldoGlobalRpgStateV01& rpg,
                                         const VuldoCommerceTransactionRequestV01& request,
                                         bool hashes) const;
  Outcome Handle(Working& working) const;
  Outcome Buy(Working& working) const;
  Outcome Sell(Working& working) const;
  Outcome BeginRepair(Working& working) const;
  Outcome RetrieveRepair(Working& working) const;
  Outcome BuyRoom(Working& working) const;
  Outcome BuyDrink(Working& working) const;
  Outcome TempleHeal(Working& working) const;
  Outcome TempleCure(Working& working) const;
  // A blessing on a day whose donation factor is 0 has a minimum of 0, which the blessing rules refuse as an
  // argument error: it leaves `Commit` and `Preview` with the states unchanged, and the caller must catch it.
  Outcome TempleBless(Working& working) const;
  Outcome GuildIdentify(Working& working) const;
  Outcome GuildBuySpell(Working& working) const;
  Outcome GuildCreateSpell(Working& working) const;
  // The most a venue pays for one unit, haggled or not: what the player paid for this very item, else, for a
  // weapon, armour piece or shield, the least the keeper could take for a new one; none for any other item.
  std::optional<std::uint32_t> SaleCeiling(const VuldoCommerceStateV01& commerce,
                                           const VuldoServiceInstanceStateV01& service,
                                           const VuldoGlobalRpgStateV01& rpg,
                                           const VuldoItemInstanceV01& item, std::uint32_t world_time) const;
  // The lowest price at which this keeper could take any offer for the row from this player: the boundary of
  // a purchase haggle with the keeper in his most yielding mood, or the asked price where none is allowed.
  std::uint32_t LowestPurchasePrice(const VuldoServiceInstanceStateV01& service,
                                    const VuldoGlobalRpgStateV01& rpg, const VuldoCommerceStockEntryV01& row,
                                    std::uint32_t world_time) const;
  // A keeper's opening offer for an item whose sale is capped at `ceiling`: the highest from which his limit
  // stays within it, so that the player can haggle up to the ceiling and no further.
  std::uint32_t OpeningSaleOfferUnder(const VuldoServiceInstanceStateV01& service,
                                      const VuldoGlobalRpgStateV01& rpg, std::uint32_t ceiling) const;
  // The negotiated or quoted price, or the stale-quote code as an invalid-operation error.
  static std::uint32_t TransactionPrice(const Working& working, std::uint32_t base_price,
                                        std::string_view stale_code);
  static VuldoItemTransactionResultV01 MoveGold(Working& working, std::uint32_t amount, bool spend);
  std::vector<VuldoCommerceStockEntryV01> EquipmentStoreStock(const std::string& service_id,
                                                              std::int32_t venue_value,
                                                              VuldoRpgRngV01& rng) const;
  std::vector<VuldoCommerceStockEntryV01> MagesGuildStock(const std::string& service_id,
                                                          std::int32_t venue_value,
                                                          VuldoRpgRngV01& rng) const;

  const VuldoItemCatalogV01& catalog_;
  const IVuldoEquipmentPermissionAuthorityV01& equipment_authority_;
  const VuldoGlobalRpgRegistryV01* rpg_registry_;
  VuldoCommercePriceFactorsV01 factors_;
};

// Whether resting in a city needs a paid inn room.
namespace VuldoInnRestAuthorityV01 {

// Families beginning "SETTLEMENT_", and the owned service and palace interiors.
bool IsCityRestContext(std::string_view map_family);
// Any inn of the map with a room of which an hour or more is left.
bool HasActiveRoomInCurrentInn(const VuldoCommerceStateV01* commerce, std::string_view current_map_id,
                               std::uint32_t current_time);
bool InCityWithoutActiveRoom(const VuldoCommerceStateV01* commerce, std::string_view current_map_id,
                             std::string_view map_family, std::uint32_t current_time);

}  // namespace VuldoInnRestAuthorityV01
}  // namespace vuldo
