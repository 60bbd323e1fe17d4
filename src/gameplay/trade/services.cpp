/*
 * Holds one venue open by its id and turns what the player does there into calls on the commerce
 * rules. Opening checks the keeper, readies the venue in the commerce state and then stores the
 * id; later calls look the venue up again under that id. Quotes, previews, commits and haggles
 * work on that one shared state, and a commit that goes through is projected onto the character.
 * The rules object is built when first needed and dropped when the price factors change, so a
 * method that calls through it runs EnsureCommerceRuntime first.
 */
#include "gameplay/trade/services.h"

#include <limits>
#include <utility>

#include <fmt/format.h>

#include "base/containers/enum_names.h"
#include "base/error.h"
#include "base/text/base64.h"
#include "newgame/universal_state.h"
#include "rules/commerce/inn_drinks.h"
#include "rules/commerce/service_npc.h"
#include "rules/rpg/spellmaker/custom_spells.h"

namespace vuldo {
namespace {

// Passed to RequireOperation as the argument of "{}", so the code is plain text and not itself a
// format string.
constexpr std::string_view ActiveServiceRequired = "ACTIVE_SERVICE_REQUIRED";
constexpr std::string_view ProductStateNotBound = "UNIVERSAL_PRODUCT_STATE_NOT_BOUND";
constexpr std::string_view ActiveMagesGuildRequired = "ACTIVE_MAGES_GUILD_REQUIRED";

}  // namespace

// The session and the map are held by reference: a newly bound map is seen by the next call
// without rebuilding this object, and both must outlive it.
Services::Services(Session& session, const std::optional<BoundMap>& map, Hooks hooks)
    : session_(session), map_(map), hooks_(std::move(hooks)) {}

// The range is tested before the cast because the cast alone would wrap: 4294967295 comes back as
// it is, while 4294967296 would turn into minute 0 and gives nullopt instead, as does -1.
std::optional<std::uint32_t> Services::CommerceMinute() const {
  const std::int64_t minutes = session_.RequireState().RestCamp.WorldMinutes;
  if (minutes < 0 || minutes > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(minutes);
}

// Const, yet it hands out a mutable reference: the state belongs to the session's engines and this
// object keeps no copy of it. It fails without engines, so callers can use the result directly.
VuldoCommerceStateV01& Services::Commerce() const {
  RequireOperation(session_.Engines != nullptr, "{}", ProductStateNotBound);
  return session_.Engines->Commerce;
}

// Looks the id up afresh on each call, so a venue that has gone from the state reads as none open
// even while the id is still set. A non-null result also means that Engines is bound, which
// HasActiveInnRoom relies on.
const VuldoServiceInstanceStateV01* Services::ActiveService() const {
  if (active_service_id_.empty() || session_.Engines == nullptr) return nullptr;
  const auto found = session_.Engines->Commerce.Services.find(active_service_id_);
  return found == session_.Engines->Commerce.Services.end() ? nullptr : &found->second;
}

// The cast only takes off the const that ActiveService added; the entry itself lives in the
// session's mutable commerce state.
VuldoServiceInstanceStateV01& Services::RequireActiveService() const {
  const VuldoServiceInstanceStateV01* service = ActiveService();
  RequireOperation(service != nullptr, "{}", ActiveServiceRequired);
  return const_cast<VuldoServiceInstanceStateV01&>(*service);
}

// One code covers both no open venue and a venue of another family, so a caller cannot tell the
// two apart by it.
void Services::RequireActiveMagesGuild() const {
  const VuldoServiceInstanceStateV01* service = ActiveService();
  RequireOperation(service != nullptr && service->Family == VuldoServiceFamilyV01::MagesGuild, "{}",
                   ActiveMagesGuildRequired);
}

// The bindings are tested on every call, even when the runtime exists, because the callers go on
// to dereference the character and the engines.
void Services::EnsureCommerceRuntime() {
  RequireOperation(session_.Rpg != nullptr && session_.Registry != nullptr && session_.Engines != nullptr &&
                       session_.ItemCatalog != nullptr,
                   "{}", ProductStateNotBound);
  if (runtime_) return;
  // The permissions take class and race as decimal text, class 3 as "3". They are read only when a
  // runtime is built and must be filled in before the constructor below receives them.
  permissions_.ClassId = std::to_string(session_.Rpg->ClassId);
  permissions_.RaceId = std::to_string(session_.Rpg->RaceId);
  runtime_ = std::make_unique<VuldoCommerceRuntimeV01>(*session_.ItemCatalog, permissions_, session_.Registry,
                                                       hooks_.PriceFactors);
}

// A runtime gets its factors at construction, so the old one is dropped and the next
// EnsureCommerceRuntime builds another with the new factors. The open venue and its haggles
// survive this, since they lie in the commerce state and not in the runtime.
void Services::SetPriceFactors(VuldoCommercePriceFactorsV01 factors) {
  hooks_.PriceFactors = std::move(factors);
  runtime_.reset();
}

// A refusal sets the status and leaves a venue that was already open as it was. An error raised on
// the way leaves it open too, because the new id is stored only once the new venue is ready.
bool Services::OpenService(VuldoPopulationInteractionRuntime* interaction) {
  const auto refuse = [this](std::string_view status) {
    session_.Status = status;
    return false;
  };
  // The null test must come first, as the later ones read the interaction. Missing engines,
  // character or registry end here as a refusal with a status, before EnsureCommerceRuntime would
  // raise them as an error.
  if (interaction == nullptr || interaction->Kind != VuldoPopulationInteractionKind::ServiceNpc ||
      interaction->RuntimeAction != VuldoServiceNpcAuthorityV01::RuntimeAction ||
      session_.Engines == nullptr || session_.Rpg == nullptr || session_.Registry == nullptr)
    return refuse(GameplayStatus::ServiceAuthorityRequired);
  // The keeper's role alone yields the binding. The family and profile that the interaction
  // carries must agree with it, so a keeper whose data contradict each other opens nothing.
  const std::optional<VuldoServiceNpcBindingV01> binding =
      VuldoServiceNpcAuthorityV01::TryResolve(interaction->SemanticRole);
  if (!binding || binding->Family != interaction->ServiceFamily ||
      binding->ServiceProfileId != interaction->ServiceProfileId)
    return refuse(GameplayStatus::ServiceIdentityMismatch);

  EnsureCommerceRuntime();
  const std::string map_id = map_ ? map_->MapId : std::string();
  const std::string level_id = map_ ? map_->LevelId : std::string();
  // Map M, level L and keeper K give "SERVICE:M:L:K": the same keeper leads to the same venue
  // state on a later visit, and an equal instance id on another level leads to a different one.
  // With no map bound the two middle parts are empty, "SERVICE:::K".
  const std::string service_id = "SERVICE:" + map_id + ":" + level_id + ":" + interaction->StableInstanceId;
  const std::optional<std::uint32_t> minute = CommerceMinute();
  if (!minute) return refuse(GameplayStatus::CommerceClockWidthExceeded);

  // Resolved before the commerce state is touched: an inn that lacks its required tavern record
  // raises its error here, and no venue is readied for it.
  const InnDrinkSeed seed = ResolveInnDrinkBuildingRecordSeed(*interaction, binding->Family);
  runtime_->EnsureServiceReady(Commerce(), *session_.Rpg, service_id, binding->Family, *minute,
                               interaction->StableInstanceId, seed.Seed, seed.Exact);
  // From here on ActiveService finds the venue. The id has to be the one just given to
  // EnsureServiceReady, since it is the key of the lookup.
  active_service_id_ = service_id;
  active_service_profile_id_ = binding->ServiceProfileId;
  session_.ActiveContainerId.clear();
  session_.Status = std::string(GameplayStatus::ServiceReadyPrefix) + std::string(EnumName(binding->Family));
  return true;
}

// The haggles are abandoned before the id is cleared, because the id is what finds them. Without
// engines there is no state to settle and the ids are cleared all the same; a second call changes
// nothing more.
void Services::CloseActiveService() {
  if (!active_service_id_.empty() && session_.Engines != nullptr)
    VuldoCommerceRuntimeV01::AbandonServiceNegotiations(session_.Engines->Commerce, active_service_id_);
  active_service_id_.clear();
  active_service_profile_id_.clear();
}

InnDrinkSeed Services::ResolveInnDrinkBuildingRecordSeed(const VuldoPopulationInteractionRuntime& interaction,
                                                         VuldoServiceFamilyV01 family) const {
  const std::string map_id = map_ ? map_->MapId : std::string();
  const std::string level_id = map_ ? map_->LevelId : std::string();
  // Only an inn asks the hook. Another family, an unset hook or a map that is no settlement
  // interior falls through to the derived seed; a settlement interior without a tavern record is
  // an error and not a fallback, so a derived seed is not passed off as exact.
  if (family == VuldoServiceFamilyV01::Inn && hooks_.SettlementInnRecord) {
    const SettlementBuildingRecord record = hooks_.SettlementInnRecord(map_id);
    if (record.SettlementInterior) {
      RequireOperation(record.TavernRecord.has_value(), "SOURCE_INN_BUILDING_RECORD_REQUIRED");
      return {*record.TavernRecord, true};
    }
  }
  // The seed is derived from the map, the level and the keeper's cell and id. The world minute is
  // not among the inputs, so the hour of the visit is no part of it.
  return {
      VuldoOriginalInnDrinkAuthorityV01::DeriveBuildingRecordSeed(
          map_id, level_id, interaction.SourceCellX, interaction.SourceCellY, interaction.StableInstanceId),
      false};
}

// No venue, another family or a clock beyond 32 bits counts as no room here, where building a
// request would fail. That lets it be asked at any time. The room is looked up by the map's id,
// not by the venue's.
bool Services::HasActiveInnRoom() const {
  const VuldoServiceInstanceStateV01* service = ActiveService();
  if (service == nullptr || service->Family != VuldoServiceFamilyV01::Inn) return false;
  const std::optional<std::uint32_t> minute = CommerceMinute();
  if (!minute) return false;
  return VuldoInnRestAuthorityV01::HasActiveRoomInCurrentInn(&session_.Engines->Commerce,
                                                             map_ ? map_->MapId : std::string(), *minute);
}

// The + 1 names the transaction that would come next: in session 7 with the sequence at 41 the
// suffix is "7:42:" followed by the kind's name.
std::string Services::TransactionSuffix(VuldoCommerceTransactionKindV01 kind) const {
  return fmt::format("{}:{}:{}", session_.RequireState().ItemRuntime.GameSessionGenerationId,
                     Commerce().TransactionSequence + 1, EnumName(kind));
}

VuldoCommerceTransactionRequestV01 Services::CreateActiveServiceRequest(
    VuldoCommerceTransactionKindV01 kind) const {
  const VuldoServiceInstanceStateV01& service = RequireActiveService();
  const std::optional<std::uint32_t> minute = CommerceMinute();
  RequireOperation(minute.has_value(), "SOURCE_COMMERCE_CLOCK_WIDTH_EXCEEDED");
  VuldoCommerceTransactionRequestV01 request;
  request.TransactionId = "COMMERCE:" + TransactionSuffix(kind);
  request.GameSessionGenerationId = session_.RequireState().ItemRuntime.GameSessionGenerationId;
  request.ServiceStableId = service.ServiceStableId;
  request.ServiceFamily = service.Family;
  request.Kind = kind;
  request.WorldTime = *minute;
  // The two versions record the state this request was built against. A request kept while the
  // player or the venue changes still carries the old numbers, so build a new one after a commit.
  request.ExpectedPlayerStateVersion = Commerce().PlayerStateVersion;
  request.ExpectedServiceStateVersion = service.Version;
  return request;
}

// Compares the venue's id and family only; versions, kind and clock travel on to the rules inside
// the request. A request kept from one venue thus fails here once another is open.
void Services::EnsureActiveCommerceBoundary(const VuldoCommerceTransactionRequestV01& request) {
  EnsureCommerceRuntime();
  const VuldoServiceInstanceStateV01& service = RequireActiveService();
  RequireOperation(
      request.ServiceStableId == service.ServiceStableId && request.ServiceFamily == service.Family,
      "ACTIVE_SERVICE_REQUEST_IDENTITY_MISMATCH");
}

// Hands the rules the same state and request as CommitActiveService does, but leaves the status
// alone and projects nothing.
VuldoCommerceTransactionPreviewV01 Services::PreviewActiveService(
    const VuldoCommerceTransactionRequestV01& request) {
  EnsureActiveCommerceBoundary(request);
  return runtime_->Preview(Commerce(), session_.RequireState().ItemRuntime, *session_.Rpg, request);
}

VuldoCommerceTransactionReceiptV01 Services::CommitActiveService(
    const VuldoCommerceTransactionRequestV01& request) {
  EnsureActiveCommerceBoundary(request);
  VuldoCommerceTransactionReceiptV01 receipt =
      runtime_->Commit(Commerce(), session_.RequireState().ItemRuntime, *session_.Rpg, request);
  // The code is shown for a refusal as well as for a commit, while the projections follow a commit
  // only. The inventory hook may be unset; the vitals are projected either way.
  session_.Status = receipt.ResultCode;
  if (receipt.Committed) {
    if (hooks_.SynchronizeProductProjection) hooks_.SynchronizeProductProjection();
    session_.ProjectCanonicalVitalsToPlayable();
  }
  return receipt;
}

// Builds a whole request but uses only its WorldTime. Doing so makes a quote fail with the same
// codes as a purchase when no venue is open or the clock is too large.
std::uint32_t Services::QuoteActiveStockPurchase(const VuldoCommerceStockEntryV01* stock,
                                                 std::int32_t quantity) {
  EnsureCommerceRuntime();
  const auto request = CreateActiveServiceRequest(VuldoCommerceTransactionKindV01::Buy);
  return runtime_->QuoteStockPurchase(stock, quantity, request.WorldTime);
}

std::uint32_t Services::QuoteActiveInnRoom(std::int32_t room_index, std::uint16_t days) {
  EnsureCommerceRuntime();
  const auto request = CreateActiveServiceRequest(VuldoCommerceTransactionKindV01::InnRoom);
  return runtime_->QuoteInnRoom(room_index, days, request.WorldTime);
}

bool Services::IsActiveInnComplimentaryDay() {
  EnsureCommerceRuntime();
  const auto request = CreateActiveServiceRequest(VuldoCommerceTransactionKindV01::InnRoom);
  return runtime_->IsComplimentaryInnDay(request.WorldTime);
}

// The offers depend on the venue's own state, which OpenService readied with the drink seed, and
// on the minute.
std::vector<VuldoInnDrinkOfferV01> Services::ActiveInnDrinks() {
  EnsureCommerceRuntime();
  const auto request = CreateActiveServiceRequest(VuldoCommerceTransactionKindV01::InnDrink);
  return runtime_->AvailableInnDrinks(RequireActiveService(), request.WorldTime);
}

std::uint32_t Services::QuoteActiveInnDrink(std::uint8_t drink_id) {
  EnsureCommerceRuntime();
  const auto request = CreateActiveServiceRequest(VuldoCommerceTransactionKindV01::InnDrink);
  return runtime_->QuoteInnDrink(RequireActiveService(), drink_id, request.WorldTime);
}

std::uint32_t Services::QuoteActiveTempleHealing() {
  EnsureCommerceRuntime();
  const auto request = CreateActiveServiceRequest(VuldoCommerceTransactionKindV01::TempleHeal);
  return runtime_->QuoteTempleHeal(*session_.Rpg, request.WorldTime);
}

std::uint32_t Services::QuoteActiveTempleCure(std::uint8_t cure_mask) {
  EnsureCommerceRuntime();
  const auto request = CreateActiveServiceRequest(VuldoCommerceTransactionKindV01::TempleCure);
  return runtime_->QuoteTempleCure(*session_.Rpg, cure_mask, request.WorldTime);
}

std::uint32_t Services::QuoteActiveTempleBlessMinimum() {
  EnsureCommerceRuntime();
  const auto request = CreateActiveServiceRequest(VuldoCommerceTransactionKindV01::TempleBless);
  return runtime_->QuoteTempleBlessMinimum(*session_.Rpg, request.WorldTime);
}

std::uint32_t Services::QuoteInventorySale(const VuldoItemInstanceV01& item) {
  EnsureCommerceRuntime();
  const auto request = CreateActiveServiceRequest(VuldoCommerceTransactionKindV01::Sell);
  return runtime_->QuoteSaleToVenue(Commerce(), RequireActiveService(), *session_.Rpg, item,
                                    request.WorldTime);
}

// Calls a static rule that takes neither a minute nor a venue, so it works with nothing open. It
// builds no runtime, which is why it can be const where the other quotes are not.
VuldoP27RepairQuote Services::QuoteEquipmentRepair(const VuldoItemInstanceV01& item) const {
  return VuldoCommerceRuntimeV01::QuoteEquipmentRepair(item, session_.ItemCatalog.get());
}

std::uint32_t Services::QuoteActiveGuildIdentification(const VuldoItemInstanceV01& item) {
  EnsureCommerceRuntime();
  const auto request = CreateActiveServiceRequest(VuldoCommerceTransactionKindV01::GuildIdentify);
  return runtime_->QuoteGuildIdentification(item, request.WorldTime);
}

std::uint32_t Services::QuoteMagesGuildSpell(std::uint8_t spell_id) {
  EnsureCommerceRuntime();
  const auto request = CreateActiveServiceRequest(VuldoCommerceTransactionKindV01::GuildBuySpell);
  return runtime_->QuoteMagesGuildSpell(spell_id, request.WorldTime);
}

// No request is built because this price takes no minute; the guild check stands in for the open
// venue check that a request would bring.
std::uint32_t Services::QuoteMagesGuildCustomSpell(std::string_view record_base64) {
  EnsureCommerceRuntime();
  RequireActiveMagesGuild();
  return runtime_->QuoteMagesGuildCustomSpell(*session_.Rpg, record_base64);
}

std::vector<VuldoSpellDefinitionV01> Services::AvailableMagesGuildSpells() {
  EnsureCommerceRuntime();
  const VuldoServiceInstanceStateV01& service = RequireActiveService();
  RequireOperation(session_.Rpg != nullptr, "RPG_STATE_REQUIRED");
  return runtime_->AvailableMagesGuildSpells(service, *session_.Rpg);
}

// Reads the registry and the character directly, so the list is available with no venue open.
std::vector<VuldoSpellDefinitionV01> Services::KnownProductSpells() const {
  RequireOperation(session_.Registry != nullptr && session_.Rpg != nullptr, "{}", ProductStateNotBound);
  return VuldoSpellmakerRuntimeV01::KnownSpells(*session_.Registry, *session_.Rpg);
}

// The guild check comes first: with no guild open the code is "ACTIVE_MAGES_GUILD_REQUIRED", even
// when the registry or the character is missing too.
VuldoCustomSpellSpecificationV01 Services::CanonicalizeMagesGuildCustomSpell(
    const VuldoCustomSpellSpecificationV01& specification) const {
  RequireActiveMagesGuild();
  RequireOperation(session_.Registry != nullptr && session_.Rpg != nullptr, "{}", ProductStateNotBound);
  return VuldoSpellmakerRuntimeV01::CreateCanonicalCustomSpell(*session_.Registry, session_.Rpg->ClassId,
                                                               specification);
}

// Canonicalizing first also runs the guild and binding checks, which is what makes the dereference
// of Registry below valid.
std::string Services::SerializeMagesGuildCustomSpell(
    const VuldoCustomSpellSpecificationV01& specification) const {
  const VuldoCustomSpellSpecificationV01 canonical = CanonicalizeMagesGuildCustomSpell(specification);
  return ToBase64(VuldoSpellmakerRuntimeV01::SerializeCustomSpell(*session_.Registry, canonical));
}

const VuldoCommerceNegotiationSessionV01& Services::BeginActiveServiceNegotiation(
    VuldoCommerceTransactionKindV01 kind, std::uint32_t base_price, std::string_view stock_entry_id,
    std::string_view sale_item_instance_id) {
  EnsureCommerceRuntime();
  RequireActiveService();
  // Shares its suffix with the transaction ids; the prefix keeps a haggle apart from a "COMMERCE:"
  // id built at the same sequence.
  const std::string negotiation_id = "NEGOTIATION:" + TransactionSuffix(kind);
  const auto request = CreateActiveServiceRequest(kind);
  const VuldoItemInstanceV01* sale_item = nullptr;
  // An empty id means that nothing is being sold, and the rules get a null item. An id that is
  // given must be in the inventory, or the haggle fails before it begins.
  if (!sale_item_instance_id.empty()) {
    sale_item = session_.RequireState().ItemRuntime.Inventory.Find(sale_item_instance_id);
    RequireOperation(sale_item != nullptr, "ITEM_OR_QUANTITY_NOT_FOUND");
  }
  return runtime_->BeginNegotiation(Commerce(), *session_.Rpg, negotiation_id, active_service_id_, kind,
                                    base_price, stock_entry_id, request.WorldTime, sale_item);
}

VuldoP27NegotiationOutcome Services::SubmitActiveServiceNegotiation(std::string_view negotiation_id,
                                                                    std::uint32_t displayed_offer) {
  EnsureCommerceRuntime();
  return runtime_->SubmitNegotiationOffer(Commerce(), *session_.Rpg, negotiation_id, displayed_offer);
}

// The rule is static and does not use the runtime; the call before it makes an unbound session
// fail with the same code as the other haggling methods.
VuldoP27NegotiationOutcome Services::CancelActiveServiceNegotiation(std::string_view negotiation_id) {
  EnsureCommerceRuntime();
  return VuldoCommerceRuntimeV01::CancelNegotiation(Commerce(), negotiation_id);
}

// Gives up the one haggle named, where CloseActiveService gives up those of the whole venue.
bool Services::AbandonActiveServiceNegotiation(std::string_view negotiation_id) {
  EnsureCommerceRuntime();
  return VuldoCommerceRuntimeV01::AbandonNegotiation(Commerce(), negotiation_id);
}

}  // namespace vuldo
