// The open service: the shop, inn, temple or mages guild whose keeper the player is talking to.
//
// The commerce rules work on the commerce state inside the engine state; this opens a venue when the
// player speaks to its keeper, remembers which one is open, builds every request with the right identity,
// clock and state versions, refuses a request that belongs to another venue, and projects what a commit
// changed onto the character. The service panel asks here for its rows, quotes, haggling and purchases and
// never talks to the commerce rules itself.
//
// Prices follow the rest clock's world minute, which the rules take as 32 bits: from minute 2^32 on no
// service opens and every request fails. Requests advance nothing; only a commit moves the commerce
// sequence, so two quotes in a row build the same transaction id. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/session.h"
#include "rules/commerce/commerce_runtime.h"
#include "rules/rpg/spellmaker/pricing.h"
#include "scene/actors/interaction_runtime.h"

namespace vuldo {

struct InnDrinkSeed {
  std::uint32_t Seed = 0;
  // Taken from the classic building record rather than derived.
  bool Exact = false;

  bool operator==(const InnDrinkSeed&) const = default;
};

// What the settlements know of the building whose interior a map is.
struct SettlementBuildingRecord {
  // The map is the interior of a classic settlement's building.
  bool SettlementInterior = false;
  // The building's classic record word, when the parent settlement names it a tavern.
  std::optional<std::uint32_t> TavernRecord;
};

class Services {
 public:
  struct Hooks {
    // The day's price factors, in quarters; unset factors keep the full price.
    VuldoCommercePriceFactorsV01 PriceFactors;
    // The settlements' record of the map's building; unset or not an interior: the seed is derived.
    std::function<SettlementBuildingRecord(std::string_view map_id)> SettlementInnRecord;
    // After the inventory or equipment changed.
    std::function<void()> SynchronizeProductProjection;
  };

  Services(Session& session, const std::optional<BoundMap>& map, Hooks hooks);

  const std::string& ActiveServiceId() const { return active_service_id_; }
  const std::string& ActiveServiceProfileId() const { return active_service_profile_id_; }
  // The open venue; null when none is open.
  const VuldoServiceInstanceStateV01* ActiveService() const;

  // Opens the keeper's venue: readies its stock and drinks, clears the open container and sets the status.
  // Refusals are false with the status "SERVICE AUTHORITY REQUIRED", "SERVICE SEMANTIC IDENTITY MISMATCH" or
  // "SOURCE COMMERCE CLOCK WIDTH EXCEEDED".
  bool OpenService(VuldoPopulationInteractionRuntime* interaction);
  // Abandons the venue's haggling and forgets it.
  void CloseActiveService();
  // Made at first use; "UNIVERSAL_PRODUCT_STATE_NOT_BOUND" without the character, registry and engines.
  void EnsureCommerceRuntime();
  // The day's price factors from now on: the holidays of the world the game is played in.
  void SetPriceFactors(VuldoCommercePriceFactorsV01 factors);
  // An inn in a classic settlement's interior takes its tavern's record word, exactly;
  // "SOURCE_INN_BUILDING_RECORD_REQUIRED" when the parent settlement names no tavern for it. Any other venue
  // derives a seed from where its keeper stands.
  InnDrinkSeed ResolveInnDrinkBuildingRecordSeed(const VuldoPopulationInteractionRuntime& interaction,
                                                 VuldoServiceFamilyV01 family) const;
  // The open venue is an inn and the player holds a room in this map.
  bool HasActiveInnRoom() const;

  // A request for the open venue; "ACTIVE_SERVICE_REQUIRED", "SOURCE_COMMERCE_CLOCK_WIDTH_EXCEEDED".
  VuldoCommerceTransactionRequestV01 CreateActiveServiceRequest(VuldoCommerceTransactionKindV01 kind) const;
  // "ACTIVE_SERVICE_REQUIRED" with none open, "ACTIVE_SERVICE_REQUEST_IDENTITY_MISMATCH" for another venue.
  void EnsureActiveCommerceBoundary(const VuldoCommerceTransactionRequestV01& request);
  VuldoCommerceTransactionPreviewV01 PreviewActiveService(const VuldoCommerceTransactionRequestV01& request);
  // Shows the receipt's code; a commit projects the inventory and vitals.
  VuldoCommerceTransactionReceiptV01 CommitActiveService(const VuldoCommerceTransactionRequestV01& request);

  // Quotes and lists of the open venue.
  std::uint32_t QuoteActiveStockPurchase(const VuldoCommerceStockEntryV01* stock, std::int32_t quantity);
  std::uint32_t QuoteActiveInnRoom(std::int32_t room_index, std::uint16_t days);
  bool IsActiveInnComplimentaryDay();
  std::vector<VuldoInnDrinkOfferV01> ActiveInnDrinks();
  std::uint32_t QuoteActiveInnDrink(std::uint8_t drink_id);
  std::uint32_t QuoteActiveTempleHealing();
  std::uint32_t QuoteActiveTempleCure(std::uint8_t cure_mask);
  std::uint32_t QuoteActiveTempleBlessMinimum();
  // What the open venue pays for one unit of the item; "ACTIVE_SERVICE_REQUIRED".
  std::uint32_t QuoteInventorySale(const VuldoItemInstanceV01& item);
  VuldoP27RepairQuote QuoteEquipmentRepair(const VuldoItemInstanceV01& item) const;
  std::uint32_t QuoteActiveGuildIdentification(const VuldoItemInstanceV01& item);
  std::uint32_t QuoteMagesGuildSpell(std::uint8_t spell_id);
  // "ACTIVE_MAGES_GUILD_REQUIRED" unless a mages guild is open.
  std::uint32_t QuoteMagesGuildCustomSpell(std::string_view record_base64);
  // "ACTIVE_SERVICE_REQUIRED", "RPG_STATE_REQUIRED".
  std::vector<VuldoSpellDefinitionV01> AvailableMagesGuildSpells();

  // The character's spells; "UNIVERSAL_PRODUCT_STATE_NOT_BOUND" without registry or character.
  std::vector<VuldoSpellDefinitionV01> KnownProductSpells() const;
  // The spellmaker's canonical form for the character's class; "ACTIVE_MAGES_GUILD_REQUIRED".
  VuldoCustomSpellSpecificationV01 CanonicalizeMagesGuildCustomSpell(
      const VuldoCustomSpellSpecificationV01& specification) const;
  // The canonical record as standard base64, as a spell creation request carries it.
  std::string SerializeMagesGuildCustomSpell(const VuldoCustomSpellSpecificationV01& specification) const;

  // Haggling at the open venue.
  // A sale names the item sold.
  const VuldoCommerceNegotiationSessionV01& BeginActiveServiceNegotiation(
      VuldoCommerceTransactionKindV01 kind, std::uint32_t base_price, std::string_view stock_entry_id,
      std::string_view sale_item_instance_id = {});
  VuldoP27NegotiationOutcome SubmitActiveServiceNegotiation(std::string_view negotiation_id,
                                                            std::uint32_t displayed_offer);
  VuldoP27NegotiationOutcome CancelActiveServiceNegotiation(std::string_view negotiation_id);
  bool AbandonActiveServiceNegotiation(std::string_view negotiation_id);

  // The world minute of the rest clock, when it fits 32 bits.
  std::optional<std::uint32_t> CommerceMinute() const;

 private:
  VuldoCommerceStateV01& Commerce() const;
  VuldoServiceInstanceStateV01& RequireActiveService() const;
  void RequireActiveMagesGuild() const;
  // The id parts of a commerce transaction or haggle: session, next sequence and the kind's name.
  std::string TransactionSuffix(VuldoCommerceTransactionKindV01 kind) const;

  Session& session_;
  const std::optional<BoundMap>& map_;
  Hooks hooks_;
  VuldoDefinitionEquipmentPermissionAuthorityV01 permissions_;
  std::unique_ptr<VuldoCommerceRuntimeV01> runtime_;
  std::string active_service_id_;
  std::string active_service_profile_id_;
};

}  // namespace vuldo
