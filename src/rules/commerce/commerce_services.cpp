// The services of the commerce runtime: repair custody, inn rooms and drinks, the temple and the mages guild,
// with their quotes, and whether resting in a city needs a room.
#include <algorithm>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/text/base64.h"
#include "base/text/strings.h"
#include "rules/commerce/commerce_runtime.h"
#include "rules/commerce/inn_drinks.h"
#include "rules/rpg/magic/conditions.h"
#include "rules/rpg/spellmaker/custom_spells.h"

namespace vuldo {

namespace {

using Disposition = VuldoCommerceDispositionV01;
using Family = VuldoServiceFamilyV01;
namespace authority = VuldoP27ServiceAuthorityV01;

std::uint8_t StoredLevel(const VuldoGlobalRpgStateV01& rpg) { return rpg.StoredLevel; }

// Retrieved jobs stay in the service's list with their flag set, so the list size overstates what
// is still in custody. BeginRepair compares this count, not the size, with the slot capacity.
std::int32_t UnretrievedJobs(const VuldoServiceInstanceStateV01& service) {
  return static_cast<std::int32_t>(std::count_if(service.RepairJobs.begin(), service.RepairJobs.end(),
                                                 [](const auto& job) { return !job.Retrieved; }));
}

}  // namespace

// Charges stand in for condition only when the item has no condition value at all. The test is for
// presence, so an item whose condition is present but 0 is still repaired by condition, even if it
// also carries charges.
bool VuldoCommerceRuntimeV01::RepairUsesCharges(const VuldoItemInstanceV01& item) {
  return !item.CurrentCondition && item.CurrentCharges && item.MaximumCharges;
}

// Picks the charge pair or the condition pair, then requires 0 <= current <= maximum with a
// maximum of at least 1. So 0 of 20 and 20 of 20 both pass, while 25 of 20, 0 of 0 or a missing
// value fail. A full item passes here; NeedsRepair tells it apart.
bool VuldoCommerceRuntimeV01::IsRepairable(const VuldoItemInstanceV01& item) {
  const bool charges = RepairUsesCharges(item);
  const auto& current = charges ? item.CurrentCharges : item.CurrentCondition;
  const auto& maximum = charges ? item.MaximumCharges : item.MaximumCondition;
  return current && *current >= 0 && maximum && *maximum >= 1 && *maximum >= *current;
}

// The dereferences below rely on IsRepairable having proved that both values of the chosen pair
// exist, so that check must stay first.
bool VuldoCommerceRuntimeV01::NeedsRepair(const VuldoItemInstanceV01& item) {
  if (!IsRepairable(item)) return false;
  return RepairUsesCharges(item) ? *item.CurrentCharges < *item.MaximumCharges
                                 : *item.CurrentCondition < *item.MaximumCondition;
}

// Prices a repair from the item's worth, not from how damaged it is: neither the condition nor the
// charges reach the computation, they only decide whether the item qualifies.
VuldoP27RepairQuote VuldoCommerceRuntimeV01::QuoteEquipmentRepair(const VuldoItemInstanceV01& item,
                                                                  const VuldoItemCatalogV01* catalog) {
  RequireOperation(IsRepairable(item), "ITEM_NOT_REPAIRABLE");
  // The item's own generated value wins and the catalog is a fallback. With a null catalog, an
  // item lacking a generated value ends in REPAIR_VALUE_AUTHORITY_REQUIRED instead of being quoted
  // at zero.
  std::optional<std::int32_t> basis = item.GeneratedValue;
  if (!basis && catalog) basis = catalog->Require(item.ItemDefinitionId).Value;
  RequireOperation(basis.has_value(), "REPAIR_VALUE_AUTHORITY_REQUIRED");
  // A negative value is raised to 0 before the cast; otherwise -1 would become 4294967295 as an
  // unsigned basis.
  return authority::ComputeEquipmentRepairQuote(static_cast<std::uint32_t>(std::max(0, *basis)));
}

// The undiscounted price, days times the room's base rate. It reads no price factors, so the
// result is the same for every world time; the overload taking a time builds on it.
std::uint32_t VuldoCommerceRuntimeV01::QuoteInnRoom(std::int32_t room_index, std::uint16_t days) {
  return std::uint32_t{days} * authority::RequireInnRoomBaseRate(room_index);
}

std::uint32_t VuldoCommerceRuntimeV01::QuoteInnRoom(std::int32_t room_index, std::uint16_t days,
                                                    std::uint32_t world_time) const {
  const std::uint32_t price = QuoteInnRoom(room_index, days);
  const std::uint8_t quarters = factors_.InnRoomPriceQuarters(world_time);
  // Factors are expressed in quarters of the normal price, so 4 means the full price and is
  // returned untouched.
  return quarters == 4 ? price : ApplyPriceQuarters(price, quarters);
}

// A factor of zero quarters is what marks a complimentary day. BuyRoom uses this to limit the
// length of such a stay.
bool VuldoCommerceRuntimeV01::IsComplimentaryInnDay(std::uint32_t world_time) const {
  return factors_.InnRoomPriceQuarters(world_time) == 0;
}

// Validates the stored menu first, then that the service is an inn and the drink is on that menu,
// and only then asks for a price. A drink that is not on offer therefore raises an error and never
// yields a number; BuyDrink turns that error into an outcome.
std::uint32_t VuldoCommerceRuntimeV01::QuoteInnDrink(const VuldoServiceInstanceStateV01& service,
                                                     std::uint8_t drink_id, std::uint32_t world_time) const {
  VuldoOriginalInnDrinkAuthorityV01::RequireMenu(service.InnDrinkMenuOriginalIds);
  const auto& menu = service.InnDrinkMenuOriginalIds;
  RequireOperation(
      service.Family == Family::Inn && std::find(menu.begin(), menu.end(), drink_id) != menu.end(),
      "INN_DRINK_NOT_IN_CURRENT_MENU");
  return VuldoOriginalInnDrinkAuthorityV01::Quote(drink_id, factors_.InnDrinkPriceQuarters(world_time));
}

// Uses the same drink factor for the given time as QuoteInnDrink, so the offers shown and the
// later quote depend on the same world time.
std::vector<VuldoInnDrinkOfferV01> VuldoCommerceRuntimeV01::AvailableInnDrinks(
    const VuldoServiceInstanceStateV01& service, std::uint32_t world_time) const {
  return VuldoOriginalInnDrinkAuthorityV01::Offers(service, factors_.InnDrinkPriceQuarters(world_time));
}

std::uint32_t VuldoCommerceRuntimeV01::QuoteTempleHeal(const VuldoGlobalRpgStateV01& rpg) {
  return authority::ComputeTempleHealingBasePrice(StoredLevel(rpg));
}
std::uint32_t VuldoCommerceRuntimeV01::QuoteTempleHeal(const VuldoGlobalRpgStateV01& rpg,
                                                       std::uint32_t world_time) const {
  return ApplyPriceQuarters(QuoteTempleHeal(rpg), factors_.TempleHealingPriceQuarters(world_time));
}

// The cure price depends on level, maximum health and the mask of conditions to be cured.
std::uint32_t VuldoCommerceRuntimeV01::QuoteTempleCure(const VuldoGlobalRpgStateV01& rpg,
                                                       std::uint8_t cure_mask) {
  const std::int32_t maximum = rpg.Derived.MaximumHealth;
  // The price routine takes maximum health as 16 bits. Without this check 65536 would narrow to 0
  // and be priced as such. TempleCure catches this kind of error and reports it as a rejection.
  if (maximum < 0 || maximum > 65535) Throw(ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  return authority::ComputeTempleCurePrice(StoredLevel(rpg), static_cast<std::uint16_t>(maximum), cure_mask);
}
std::uint32_t VuldoCommerceRuntimeV01::QuoteTempleCure(const VuldoGlobalRpgStateV01& rpg,
                                                       std::uint8_t cure_mask,
                                                       std::uint32_t world_time) const {
  return ApplyPriceQuarters(QuoteTempleCure(rpg, cure_mask), factors_.TempleCurePriceQuarters(world_time));
}

// The smallest accepted donation rather than a fixed price: TempleBless takes any offer at or
// above it.
std::uint32_t VuldoCommerceRuntimeV01::QuoteTempleBlessMinimum(const VuldoGlobalRpgStateV01& rpg) {
  return authority::ComputeTempleSecondaryBasePrice(StoredLevel(rpg));
}
std::uint32_t VuldoCommerceRuntimeV01::QuoteTempleBlessMinimum(const VuldoGlobalRpgStateV01& rpg,
                                                               std::uint32_t world_time) const {
  return ApplyPriceQuarters(QuoteTempleBlessMinimum(rpg), factors_.TempleDonationMinimumQuarters(world_time));
}

std::uint32_t VuldoCommerceRuntimeV01::QuoteGuildIdentification(const VuldoItemInstanceV01& item) {
  // One tenth of the generated value, rounded down, but at least 1. A value of 257 gives 25, while
  // 9, a missing value or a negative one gives 1.
  return static_cast<std::uint32_t>(std::max(1, item.GeneratedValue.value_or(0) / 10));
}
std::uint32_t VuldoCommerceRuntimeV01::QuoteGuildIdentification(const VuldoItemInstanceV01& item,
                                                                std::uint32_t world_time) const {
  // The transaction kind is passed along with the time, so the factor can differ between guild
  // services; buying a spell passes its own kind.
  return ApplyPriceQuarters(
      QuoteGuildIdentification(item),
      factors_.GuildServicePriceQuarters(world_time, VuldoCommerceTransactionKindV01::GuildIdentify));
}

std::uint32_t VuldoCommerceRuntimeV01::QuoteMagesGuildSpell(std::uint8_t spell_id,
                                                            std::uint32_t world_time) const {
  RequireOperation(rpg_registry_ != nullptr, "SPELL_REGISTRY_REQUIRED");
  const auto base =
      authority::ComputeMagesGuildSpellBasePrice(rpg_registry_->Spell(spell_id).StoredPointCost);
  return ApplyPriceQuarters(
      base, factors_.GuildServicePriceQuarters(world_time, VuldoCommerceTransactionKindV01::GuildBuySpell));
}

// Lists what this guild offers the character: spells not yet in the spellbook whose base price
// fits the venue's limit. A class that cannot cast gets an empty list, not an error, whereas a
// wrong service family or a missing registry raises one.
std::vector<VuldoSpellDefinitionV01> VuldoCommerceRuntimeV01::AvailableMagesGuildSpells(
    const VuldoServiceInstanceStateV01& service, const VuldoGlobalRpgStateV01& rpg) const {
  RequireOperation(service.Family == Family::MagesGuild, "MAGES_GUILD_SERVICE_REQUIRED");
  RequireOperation(rpg_registry_ != nullptr, "SPELL_REGISTRY_REQUIRED");
  std::vector<VuldoSpellDefinitionV01> spells;
  if (!rpg_registry_->Class(rpg.ClassId).SpellCapable) return spells;
  for (const auto& spell : rpg_registry_->Spells) {
    const bool known =
        std::find(rpg.Spellbook.begin(), rpg.Spellbook.end(), spell.OriginalId) != rpg.Spellbook.end();
    // The limit is the venue value times 250, so a venue value of 2 admits base prices up to and
    // including 500. The unadjusted base price is compared, which keeps the selection independent
    // of world time.
    if (!known && authority::ComputeMagesGuildSpellBasePrice(spell.StoredPointCost) <=
                      std::uint32_t{service.VenueValue} * 250)
      spells.push_back(spell);
  }
  // Orders the offers by spell id, so the list does not depend on the order of the registry.
  std::stable_sort(spells.begin(), spells.end(),
                   [](const auto& a, const auto& b) { return a.OriginalId < b.OriginalId; });
  return spells;
}

// Takes the item out of the inventory, charges the gold and records a job that holds the item
// until RetrieveRepair hands it back. The checks run from service to slots to item, so the first
// one that fails decides the code returned.
VuldoCommerceRuntimeV01::Outcome VuldoCommerceRuntimeV01::BeginRepair(Working& working) const {
  const auto& request = working.Request;
  auto& service = working.Service;
  if (service.Family != Family::EquipmentStore)
    return {Disposition::InvalidService, "REPAIR_NOT_SUPPORTED_BY_SERVICE"};
  // Only jobs not yet retrieved occupy a slot, so collecting a finished item makes room for
  // another.
  if (UnretrievedJobs(service) >= authority::OriginalRepairSlotCapacity)
    return {Disposition::Rejected, "REPAIR_CUSTODY_FULL"};
  const auto* item = working.Items.Inventory.Find(request.ItemInstanceId);
  if (!item || !IsRepairable(*item)) return {Disposition::InvalidItem, "ITEM_NOT_REPAIRABLE"};
  if (!NeedsRepair(*item)) return {Disposition::Rejected, "ITEM_ALREADY_FULLY_REPAIRED"};
  const auto quote = QuoteEquipmentRepair(*item, &catalog_);
  const std::uint32_t price = TransactionPrice(working, quote.ChargedPrice, "STALE_REPAIR_QUOTE");
  // The pointer refers into the inventory that the next transaction changes, so the item is copied
  // first. The job and the removal both work from this copy.
  const VuldoItemInstanceV01 copy = *item;
  // The suffix gives the inventory step an id of its own, derived from the request's. The whole
  // stack is removed, since the job stores the item with its full quantity.
  const auto removed =
      working.Inventory.Execute(working.Items, {.TransactionId = request.TransactionId + ":CUSTODY",
                                                .Kind = VuldoItemTransactionKindV01::Remove,
                                                .ItemInstanceId = copy.ItemInstanceId,
                                                .Amount = copy.Quantity});
  if (!removed.Committed) return {Disposition::Rejected, removed.Code};
  if (!MoveGold(working, price, true).Committed) return {Disposition::InsufficientGold, "INSUFFICIENT_GOLD"};
  VuldoCommerceRepairJobV01 job;
  // This id is what the player must later present: request T7 creates job T7:REPAIR, and
  // RetrieveRepair looks for exactly that string.
  job.RepairJobId = request.TransactionId + ":REPAIR";
  // The item is stored in its damaged state. It is restored only on retrieval, so an item in
  // custody still shows its old condition or charges.
  job.Item = copy;
  job.PricePaid = price;
  job.DurationDays = quote.DurationDays;
  job.CompletionTime = authority::ComputeRepairCompletionTime(request.WorldTime, quote.DurationDays);
  service.RepairJobs.push_back(std::move(job));
  return {Disposition::Committed, "REPAIR_CUSTODY_COMMITTED"};
}

// Finds an open job, waits for its completion time, restores a copy of the item and adds it to the
// inventory. Payment was taken when the job began, so no gold moves here.
VuldoCommerceRuntimeV01::Outcome VuldoCommerceRuntimeV01::RetrieveRepair(Working& working) const {
  const auto& request = working.Request;
  auto& jobs = working.Service.RepairJobs;
  auto job = std::find_if(jobs.begin(), jobs.end(), [&](const auto& entry) {
    // For this request ItemInstanceId carries the repair job id, not the id of the item. Jobs
    // already retrieved are skipped, so the same job cannot hand out its item twice.
    return !entry.Retrieved && entry.RepairJobId == request.ItemInstanceId;
  });
  if (job == jobs.end()) return {Disposition::InvalidItem, "REPAIR_JOB_NOT_FOUND"};
  // Subtracting as unsigned and reading the result as signed keeps the comparison right when world
  // time wraps past 32 bits, as long as the two times are less than half the range apart. With
  // completion at 4294967291 and a current time of 5 the difference is 10, so the job is ready. A
  // direct comparison would call it unfinished. Equal times also count as ready.
  if (static_cast<std::int32_t>(request.WorldTime - job->CompletionTime) < 0)
    return {Disposition::NotReady, "REPAIR_NOT_READY"};
  VuldoItemInstanceV01 item = job->Item;
  // Must choose the same pair that NeedsRepair judged when the job began, so that the value which
  // was short is the one filled up.
  if (RepairUsesCharges(item)) {
    item.CurrentCharges = item.MaximumCharges;
  } else {
    item.CurrentCondition = item.MaximumCondition;
  }
  const auto added =
      working.Inventory.Execute(working.Items, {.TransactionId = request.TransactionId + ":RETRIEVE",
                                                .Kind = VuldoItemTransactionKindV01::Add,
                                                .Item = item});
  // A full inventory gets its own disposition. The job is still marked open at this point, so the
  // item stays in custody.
  if (!added.Committed)
    return {added.Code == "INVENTORY_FULL" ? Disposition::InventoryFull : Disposition::Rejected, added.Code};
  // Set only after the item has been added. Setting it earlier would lose the item whenever the
  // add is refused.
  job->Retrieved = true;
  return {Disposition::Committed, "REPAIR_RETRIEVED"};
}

// Sells a room by storing two values on the service: the paid-until time and a bound on the length
// of the stay. HasActiveRoomInCurrentInn later needs both.
VuldoCommerceRuntimeV01::Outcome VuldoCommerceRuntimeV01::BuyRoom(Working& working) const {
  const auto& request = working.Request;
  auto& service = working.Service;
  if (service.Family != Family::Inn) return {Disposition::InvalidService, "ROOM_NOT_SUPPORTED_BY_SERVICE"};
  // On a complimentary day only a stay of exactly one day is accepted; otherwise a long stay could
  // be booked at that day's rate.
  if (IsComplimentaryInnDay(request.WorldTime) && request.DurationDays != 1)
    return {Disposition::Rejected, "HOLIDAY_ROOM_DURATION_INVALID"};
  const std::uint32_t price = TransactionPrice(
      working, QuoteInnRoom(request.RoomIndex, request.DurationDays, request.WorldTime), "STALE_ROOM_QUOTE");
  if (!MoveGold(working, price, true).Committed) return {Disposition::InsufficientGold, "INSUFFICIENT_GOLD"};
  // The bound is 24 per day, held in one byte and capped at 255: 10 days give 240, 11 days would
  // give 264 and are stored as 255. Without the cap 11 days would wrap to 8.
  service.RoomDurationBound =
      static_cast<std::uint8_t>(std::min<std::uint32_t>(255, std::uint32_t{request.DurationDays} * 24));
  service.RoomPaidUntil = authority::ComputeInnRoomExpiry(request.WorldTime, request.DurationDays);
  return {Disposition::Committed, "ROOM_PURCHASE_COMMITTED"};
}

VuldoCommerceRuntimeV01::Outcome VuldoCommerceRuntimeV01::BuyDrink(Working& working) const {
  const auto& request = working.Request;
  if (working.Service.Family != Family::Inn)
    return {Disposition::InvalidService, "DRINK_NOT_SUPPORTED_BY_SERVICE"};
  std::uint32_t quote = 0;
  // An invalid-operation error from the quote means the drink cannot be sold and becomes an
  // ordinary refusal. Other kinds of error are passed on.
  try {
    quote = QuoteInnDrink(working.Service, request.DrinkOriginalId, request.WorldTime);
  } catch (const Error& error) {
    if (error.Kind() != ErrorKind::InvalidOperation) throw;
    return {Disposition::InvalidItem, error.Message()};
  }
  // The price the player was shown must match the one computed now, for instance when the drink
  // factor has changed with time.
  if (quote != request.QuotedPrice) return {Disposition::Rejected, "STALE_DRINK_QUOTE"};
  if (!MoveGold(working, quote, true).Committed) return {Disposition::InsufficientGold, "INSUFFICIENT_GOLD"};
  VuldoIntoxicationRuntimeV01::Purchase(working.Rpg, working.Service.InnDrinkMenuOriginalIds,
                                        request.DrinkOriginalId);
  return {Disposition::Committed, "DRINK_PURCHASE_COMMITTED"};
}

// Restores health to the maximum for a price based on level, whatever amount of health is missing.
// The quote is compared before health, so a stale quote is reported even for a character at full
// health.
VuldoCommerceRuntimeV01::Outcome VuldoCommerceRuntimeV01::TempleHeal(Working& working) const {
  const auto& request = working.Request;
  if (working.Service.Family != Family::Temple)
    return {Disposition::InvalidService, "HEAL_NOT_SUPPORTED_BY_SERVICE"};
  if (QuoteTempleHeal(working.Rpg, request.WorldTime) != request.QuotedPrice)
    return {Disposition::Rejected, "STALE_HEAL_QUOTE"};
  if (working.Rpg.Health >= working.Rpg.Derived.MaximumHealth)
    return {Disposition::Rejected, "HEALTH_ALREADY_FULL"};
  if (!MoveGold(working, request.QuotedPrice, true).Committed)
    return {Disposition::InsufficientGold, "INSUFFICIENT_GOLD"};
  working.Rpg.Health = working.Rpg.Derived.MaximumHealth;
  return {Disposition::Committed, "TEMPLE_HEAL_COMMITTED"};
}

// Removes every active effect of the selected kinds. The mask goes into the quote as well, so a
// quote made for one selection need not fit another.
VuldoCommerceRuntimeV01::Outcome VuldoCommerceRuntimeV01::TempleCure(Working& working) const {
  const auto& request = working.Request;
  if (working.Service.Family != Family::Temple)
    return {Disposition::InvalidService, "CURE_NOT_SUPPORTED_BY_SERVICE"};
  // Three bits are in use, so 1 to 7 covers every non-empty selection.
  if (request.CureMask < 1 || request.CureMask > 7)
    return {Disposition::Rejected, "NO_CURABLE_STATUS_SELECTED"};
  std::uint32_t quote = 0;
  try {
    quote = QuoteTempleCure(working.Rpg, request.CureMask, request.WorldTime);
  } catch (const Error& error) {
    if (error.Kind() != ErrorKind::Overflow) throw;
    return {Disposition::Rejected, "SOURCE_MAXIMUM_HEALTH_WIDTH_INVALID"};
  }
  if (quote != request.QuotedPrice) return {Disposition::Rejected, "STALE_CURE_QUOTE"};
  if (!MoveGold(working, quote, true).Committed) return {Disposition::InsufficientGold, "INSUFFICIENT_GOLD"};
  // The position in this table is the bit number in the cure mask: bit 0 disease, bit 1 poison,
  // bit 2 curse. A mask of 5 removes diseases and curses and leaves poisons. Reordering the
  // entries would change what a mask cures.
  constexpr std::string_view kKinds[] = {"DISEASE", "POISON", "CURSE"};
  std::erase_if(working.Rpg.ActiveEffects, [&](const VuldoActiveSpellEffectV01& effect) {
    const auto kind = VuldoConditionIdentityV01::SourceKindOf(effect);
    for (int bit = 0; bit < 3; ++bit) {
      if ((request.CureMask & (1 << bit)) && kind == kKinds[bit]) return true;
    }
    return false;
  });
  return {Disposition::Committed, "TEMPLE_CURE_COMMITTED"};
}

// Here QuotedPrice is the donation the player chose. The whole amount is taken, not just the
// minimum.
VuldoCommerceRuntimeV01::Outcome VuldoCommerceRuntimeV01::TempleBless(Working& working) const {
  const auto& request = working.Request;
  if (working.Service.Family != Family::Temple)
    return {Disposition::InvalidService, "BLESS_NOT_SUPPORTED_BY_SERVICE"};
  const std::uint32_t minimum = QuoteTempleBlessMinimum(working.Rpg, request.WorldTime);
  if (request.QuotedPrice < minimum) return {Disposition::Rejected, "BLESS_DONATION_BELOW_MINIMUM"};
  if (!MoveGold(working, request.QuotedPrice, true).Committed)
    return {Disposition::InsufficientGold, "INSUFFICIENT_GOLD"};
  if (request.QuotedPrice > 65535 || minimum > 65535) Throw(ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  auto& commerce = working.Commerce;
  // The previous donation's timestamp goes in and the next one comes out, so whether a donation
  // takes effect can depend on the one before it.
  const auto outcome = authority::EvaluateTempleBlessing(
      request.WorldTime, commerce.TempleBlessingDonationTimestamp,
      static_cast<std::uint16_t>(request.QuotedPrice), static_cast<std::uint16_t>(minimum));
  // Both values are stored before the effect is tested, so a donation that brings no blessing
  // still updates the record used next time.
  commerce.TempleBlessingDonationTimestamp = outcome.NextDonationTimestamp;
  commerce.TempleBlessingDonationAmount = outcome.NextDonationAmount;
  if (!outcome.AppliesEffect) return {Disposition::Committed, "TEMPLE_BLESS_DONATION_COMMITTED_NO_INCREMENT"};
  // The increment adds to the adjustment already present instead of replacing it, so blessings
  // accumulate.
  working.Rpg.TempleBlessingHitThresholdAdjustment = static_cast<std::uint16_t>(
      working.Rpg.TempleBlessingHitThresholdAdjustment + outcome.HitThresholdIncrement);
  return {Disposition::Committed, "TEMPLE_BLESS_COMMITTED"};
}

VuldoCommerceRuntimeV01::Outcome VuldoCommerceRuntimeV01::GuildIdentify(Working& working) const {
  const auto& request = working.Request;
  if (working.Service.Family != Family::MagesGuild)
    return {Disposition::InvalidService, "IDENTIFY_NOT_SUPPORTED_BY_SERVICE"};
  auto* item = working.Items.Inventory.Find(request.ItemInstanceId);
  // An item already identified is refused in the same way as a missing one, so nobody pays twice
  // for it.
  if (!item || item->Identified) return {Disposition::InvalidItem, "ITEM_NOT_UNIDENTIFIED"};
  if (QuoteGuildIdentification(*item, request.WorldTime) != request.QuotedPrice)
    return {Disposition::Rejected, "STALE_IDENTIFY_QUOTE"};
  // Copied out because the pointer to the item must not be used once the gold has moved.
  const std::string id = item->ItemInstanceId;
  if (!MoveGold(working, request.QuotedPrice, true).Committed)
    return {Disposition::InsufficientGold, "INSUFFICIENT_GOLD"};
  // The gold transaction installed a new item list: look the item up again.
  working.Items.Inventory.Find(id)->Identified = true;
  return {Disposition::Committed, "ITEM_IDENTIFIED"};
}

// Adds a registry spell to the spellbook after checking the character, the class and the spell.
// Known spells are refused up front, which keeps this purchase from adding an id twice.
VuldoCommerceRuntimeV01::Outcome VuldoCommerceRuntimeV01::GuildBuySpell(Working& working) const {
  const auto& request = working.Request;
  auto& rpg = working.Rpg;
  if (working.Service.Family != Family::MagesGuild)
    return {Disposition::InvalidService, "SPELL_NOT_SUPPORTED_BY_SERVICE"};
  if (std::find(rpg.Spellbook.begin(), rpg.Spellbook.end(), request.SpellId) != rpg.Spellbook.end())
    return {Disposition::Rejected, "SPELL_ALREADY_KNOWN"};
  if (!rpg_registry_) return {Disposition::AuthorityPendingFailClosed, "SPELL_REGISTRY_REQUIRED"};
  const auto& classes = rpg_registry_->Classes;
  // Searches the class list directly so that an unknown class becomes an outcome with its own
  // code.
  const auto found = std::find_if(classes.begin(), classes.end(), [&](const auto& definition) {
    return definition.OriginalId == rpg.ClassId;
  });
  if (found == classes.end()) return {Disposition::AuthorityPendingFailClosed, "CLASS_REGISTRY_REQUIRED"};
  if (!found->SpellCapable) return {Disposition::Rejected, "CLASS_CANNOT_LEARN_SPELLS"};
  const auto& spells = rpg_registry_->Spells;
  // Confirms that the spell exists before the quote looks it up by id, so an unknown id is
  // answered with SPELL_NOT_FOUND.
  if (std::none_of(spells.begin(), spells.end(),
                   [&](const auto& spell) { return spell.OriginalId == request.SpellId; }))
    return {Disposition::InvalidItem, "SPELL_NOT_FOUND"};
  const std::uint32_t price = TransactionPrice(
      working, QuoteMagesGuildSpell(request.SpellId, request.WorldTime), "STALE_SPELL_QUOTE");
  if (!MoveGold(working, price, true).Committed) return {Disposition::InsufficientGold, "INSUFFICIENT_GOLD"};
  rpg.Spellbook.push_back(request.SpellId);
  return {Disposition::Committed, "SPELL_PURCHASE_COMMITTED"};
}

// Turns a base64 record into bytes, the bytes into a specification, and the specification into its
// canonical form for the character's class. Missing text and malformed base64 are reported
// separately.
VuldoCustomSpellSpecificationV01 VuldoCommerceRuntimeV01::DecodeCanonicalCustomSpell(
    const VuldoGlobalRpgStateV01& rpg, std::string_view record_base64) const {
  RequireOperation(rpg_registry_ != nullptr, "SPELL_REGISTRY_REQUIRED");
  RequireData(!record_base64.empty(), "CUSTOM_SPELL_RECORD_REQUIRED");
  const auto bytes = TryParseBase64(record_base64);
  Require(bytes.has_value(), ErrorKind::Format, "CUSTOM_SPELL_RECORD_BASE64_INVALID");
  const auto specification = VuldoSpellmakerRuntimeV01::DeserializeCustomSpell(*rpg_registry_, *bytes);
  return VuldoSpellmakerRuntimeV01::CreateCanonicalCustomSpell(*rpg_registry_, rpg.ClassId, specification);
}

// Takes no world time and applies no price factor, unlike the other guild quotes. GuildCreateSpell
// computes its price with the same cost function.
std::uint32_t VuldoCommerceRuntimeV01::QuoteMagesGuildCustomSpell(const VuldoGlobalRpgStateV01& rpg,
                                                                  std::string_view record_base64) const {
  return VuldoSpellmakerRuntimeV01::CalculateCustomSpellServiceCost(
      DecodeCanonicalCustomSpell(rpg, record_base64));
}

// Settles the target slot first, then decodes and prices the record, and touches the gold and the
// spell records only after all of that has passed.
VuldoCommerceRuntimeV01::Outcome VuldoCommerceRuntimeV01::GuildCreateSpell(Working& working) const {
  namespace spellmaker = VuldoSpellmakerRuntimeV01;
  const auto& request = working.Request;
  auto& rpg = working.Rpg;
  if (working.Service.Family != Family::MagesGuild)
    return {Disposition::InvalidService, "SPELLMAKER_NOT_SUPPORTED_BY_SERVICE"};
  if (!rpg_registry_) return {Disposition::AuthorityPendingFailClosed, "SPELL_REGISTRY_REQUIRED"};
  const auto& classes = rpg_registry_->Classes;
  const auto found = std::find_if(classes.begin(), classes.end(), [&](const auto& definition) {
    return definition.OriginalId == rpg.ClassId;
  });
  if (found == classes.end()) return {Disposition::AuthorityPendingFailClosed, "CLASS_REGISTRY_REQUIRED"};
  if (!found->SpellCapable) return {Disposition::Rejected, "CLASS_CANNOT_CREATE_SPELLS"};

  const std::int32_t free_slot = spellmaker::FindAvailableCustomSpellSlot(rpg);
  std::int32_t slot = free_slot;
  if (request.ReplaceCustomSpellId) {
    const std::uint8_t id = *request.ReplaceCustomSpellId;
    // Replacement is allowed only when every slot is taken. While one is free, the player must
    // create the spell without naming one to delete.
    if (free_slot >= 0) return {Disposition::Rejected, "CUSTOM_SPELL_REPLACEMENT_NOT_REQUIRED"};
    // A created spell's id is the base flag plus its slot in the low seven bits, with slots 0 to
    // 31. Low bits of 5 mean slot 5; 32 or more, or an id without the flag, is refused.
    if ((id & spellmaker::CustomSpellIdBase) == 0 || (id & 0x7F) >= 32)
      return {Disposition::InvalidItem, "ONLY_CREATED_SPELLS_CAN_BE_DELETED"};
    try {
      // Called only for its check; the result is dropped. An invalid-operation error here means
      // the character does not have that spell.
      spellmaker::ResolveKnownSpell(*rpg_registry_, rpg, id);
    } catch (const Error& error) {
      if (error.Kind() != ErrorKind::InvalidOperation) throw;
      return {Disposition::InvalidItem, "CUSTOM_SPELL_NOT_KNOWN"};
    }
    slot = id & 0x7F;
  } else if (free_slot < 0) {
    return {Disposition::Rejected, "CUSTOM_SPELL_CAPACITY_REACHED"};
  }

  VuldoCustomSpellSpecificationV01 canonical;
  try {
    canonical = DecodeCanonicalCustomSpell(rpg, request.CustomSpellRecordBase64);
  } catch (const Error& error) {
    const auto kind = error.Kind();
    // These kinds all describe a bad record supplied with the request, so they become an
    // InvalidItem outcome. Anything else is rethrown rather than blamed on the record.
    if (kind != ErrorKind::InvalidData && kind != ErrorKind::Format && kind != ErrorKind::InvalidOperation &&
        !error.IsArgument())
      throw;
    return {Disposition::InvalidItem, error.Message()};
  }
  const std::string record = ToBase64(spellmaker::SerializeCustomSpell(*rpg_registry_, canonical));
  // The record is encoded again from its canonical form and must match the request character for
  // character. Text that decodes to the right spell but is written differently is therefore
  // refused, and what gets stored is the canonical text.
  if (record != request.CustomSpellRecordBase64)
    return {Disposition::Rejected, "NONCANONICAL_CUSTOM_SPELL_RECORD"};
  const std::uint32_t price = spellmaker::CalculateCustomSpellServiceCost(canonical);
  if (price != request.QuotedPrice) return {Disposition::Rejected, "STALE_SPELLMAKER_QUOTE"};
  if (!MoveGold(working, price, true).Committed) return {Disposition::InsufficientGold, "INSUFFICIENT_GOLD"};
  if (request.ReplaceCustomSpellId)
    spellmaker::DeleteCustomSpell(*rpg_registry_, rpg, *request.ReplaceCustomSpellId);
  auto& records = rpg.CustomSpellRecordsBase64;
  // With three records, slot 3 is appended and slot 1 overwrites the second entry. The size is
  // read after any deletion, so the choice follows the list as it then stands.
  if (static_cast<std::size_t>(slot) == records.size()) {
    records.push_back(record);
  } else {
    records[static_cast<std::size_t>(slot)] = record;
  }
  return {Disposition::Committed, "CUSTOM_SPELL_CREATED"};
}

namespace VuldoInnRestAuthorityV01 {

// Settlement maps are recognised by prefix, the two interior kinds only by their exact names. A
// blank family does not count as a city.
bool IsCityRestContext(std::string_view map_family) {
  if (IsBlank(map_family)) return false;
  return map_family.starts_with("SETTLEMENT_") || map_family == "LOCATION_OWNED_SERVICE_INTERIOR" ||
         map_family == "LOCATION_OWNED_PALACE_INTERIOR";
}

// Looks through the stored services for an inn on this map whose room is still paid for. A missing
// commerce state is an error even when the map id is blank, because it is tested first.
bool HasActiveRoomInCurrentInn(const VuldoCommerceStateV01* commerce, std::string_view current_map_id,
                               std::uint32_t current_time) {
  if (commerce == nullptr) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "commerce");
  if (IsBlank(current_map_id)) return false;
  // The closing colon keeps one map id from matching a longer one: with map INN1 the prefix is
  // SERVICE:INN1:, which does not match SERVICE:INN10:2.
  const std::string prefix = "SERVICE:" + std::string(current_map_id) + ":";
  for (const auto& [id, service] : commerce->Services) {
    // A bound of 0 means there is no room to recover, so the service is passed over without
    // looking at its expiry.
    if (service.Family != Family::Inn || !id.starts_with(prefix) || service.RoomDurationBound == 0) continue;
    if (authority::RecoverRoom(current_time, service.RoomPaidUntil, service.RoomDurationBound).Active)
      return true;
  }
  return false;
}

// Outside a city the second test is not run, so the answer is false without reading the commerce
// state, which may then even be null. In a city it must be present.
bool InCityWithoutActiveRoom(const VuldoCommerceStateV01* commerce, std::string_view current_map_id,
                             std::string_view map_family, std::uint32_t current_time) {
  return IsCityRestContext(map_family) && !HasActiveRoomInCurrentInn(commerce, current_map_id, current_time);
}

}  // namespace VuldoInnRestAuthorityV01
}  // namespace vuldo
