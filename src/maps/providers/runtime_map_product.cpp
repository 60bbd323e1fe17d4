/*
 * Checks that a runtime map product agrees with itself and routes each map id to the provider that
 * owns it. In the composite, both Require overloads and RequireMatching first go through Owner,
 * which fails unless exactly one provider claims the id. The choice between a plain product and
 * one built for saved state is made at run time, by casting the provider to the persistent
 * interface.
 */
#include "maps/providers/runtime_map_product.h"

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"

namespace vuldo {

void VuldoRuntimeMapProductV01::Validate() const {
  // The map id and family must agree in the product, the package identity and the manifest, so one
  // map's package cannot be paired with another's manifest.
  RequireData(Schema == VuldoRuntimeMapProductSchema && !IsBlank(SourceSessionIdentity) &&
                  PackageSha256.size() == 64 && MapId == Package->Identity.MapId && MapId == Manifest.MapId &&
                  MapFamily == Package->Identity.MapFamily && MapFamily == Manifest.MapFamily &&
                  !Manifest.RawOriginalPayloadEmbedded,
              "RUNTIME_MAP_PRODUCT_INVARIANT_FAILED:{}", MapId);
}

VuldoCompositeRuntimeMapProviderV01::VuldoCompositeRuntimeMapProviderV01(
    std::vector<std::shared_ptr<const IVuldoRuntimeMapProviderV01>> providers) {
  for (auto& provider : providers) {
    // Dropping nulls here lets CanProvide and Owner call through each pointer without a test.
    if (provider) providers_.push_back(std::move(provider));
  }
  RequireArgument(!providers_.empty(), "providers", "At least one runtime map provider is required.");
}

bool VuldoCompositeRuntimeMapProviderV01::CanProvide(std::string_view map_id) const {
  // Counting instead of stopping at the first hit makes overlapping ranges answer false: two
  // claimants give 2, which fails just as 0 does.
  int owners = 0;
  for (const auto& provider : providers_) owners += provider->CanProvide(map_id) ? 1 : 0;
  return owners == 1;
}

const IVuldoRuntimeMapProviderV01& VuldoCompositeRuntimeMapProviderV01::Owner(std::string_view map_id) const {
  const IVuldoRuntimeMapProviderV01* owner = nullptr;
  int owners = 0;
  for (const auto& provider : providers_) {
    if (!provider->CanProvide(map_id)) continue;
    owner = provider.get();
    ++owners;
  }
  RequireData(owners == 1, "RUNTIME_MAP_PROVIDER_OWNERSHIP_COUNT_INVALID:{}:{}", map_id, owners);
  // The reference stays valid while the composite lives, because providers_ shares ownership of
  // the provider.
  return *owner;
}

VuldoRuntimeMapProductPtr VuldoCompositeRuntimeMapProviderV01::Require(std::string_view map_id) const {
  return Owner(map_id).Require(map_id);
}

VuldoRuntimeMapProductPtr VuldoCompositeRuntimeMapProviderV01::Require(
    std::string_view map_id, const VuldoPersistentMapStateV01& saved_state) const {
  const IVuldoRuntimeMapProviderV01& owner = Owner(map_id);
  // The two interfaces are not related by inheritance, so this casts across the object and gives
  // null when the owner has no persistent side; the saved state is then ignored.
  if (const auto* persistent = dynamic_cast<const IVuldoPersistentRuntimeMapProviderV01*>(&owner)) {
    return persistent->Require(map_id, saved_state);
  }
  return owner.Require(map_id);
}

VuldoRuntimeMapProductPtr VuldoCompositeRuntimeMapProviderV01::RequireMatching(
    const VuldoRuntimeMapProductV01& product) const {
  // The owner is passed, not *this: the composite is itself persistent, so passing it would call
  // back into this method without end.
  return VuldoRuntimeMapPersistenceV01::RequireMatching(Owner(product.MapId), product);
}

namespace VuldoRuntimeMapPersistenceV01 {

PalaceBinding PalaceSourceBinding(const VuldoNormalizedMapPackage& package) {
  if (package.Identity.MapFamily != PalaceMapFamily) return {};
  const VuldoNormalizedSourceRecord* primary = nullptr;
  int primaries = 0;
  for (const auto& record : package.SourceRecords) {
    if (record.Role != "PRIMARY_MAP") continue;
    primary = &record;
    ++primaries;
  }
  // No primary record, or several, is the invalid-operation failure of a single-element search, named.
  RequireOperation(primaries == 1, "PALACE_PACKAGE_PRIMARY_MAP_RECORD_NOT_UNIQUE");
  const std::string_view id = primary->SourceId;
  // Keeps what follows the last '#' or '/': "X#palace1.mif" becomes "PALACE1.MIF", and an id with
  // neither is used whole.
  const std::size_t cut = id.find_last_of("#/");
  const std::string name = ToUpper(cut == std::string_view::npos ? id : id.substr(cut + 1));
  RequireData(IsPalaceSourceName(name) && primary->SourceId == package.Provenance.PrimarySource &&
                  primary->Sha256 == package.Provenance.PrimarySha256,
              "PALACE_PACKAGE_PRIMARY_SOURCE_INVALID");
  return {name, primary->Sha256};
}

VuldoRuntimeMapProductPtr Require(const IVuldoRuntimeMapProviderV01& provider, std::string_view map_id,
                                  const VuldoWorldRuntimeStateV01* world) {
  const VuldoPersistentMapStateV01* saved = nullptr;
  if (world != nullptr)
    if (const auto found = world->Maps.find(std::string(map_id)); found != world->Maps.end())
      saved = &found->second;
  return Require(provider, map_id, saved);
}

VuldoRuntimeMapProductPtr Require(const IVuldoRuntimeMapProviderV01& provider, std::string_view map_id,
                                  const VuldoPersistentMapStateV01* saved_state) {
  const auto* persistent = dynamic_cast<const IVuldoPersistentRuntimeMapProviderV01*>(&provider);
  // Given a composite, the cast succeeds and the composite repeats the choice for the owner.
  if (saved_state != nullptr && persistent != nullptr) return persistent->Require(map_id, *saved_state);
  return provider.Require(map_id);
}

VuldoRuntimeMapProductPtr RequireMatching(const IVuldoRuntimeMapProviderV01& provider,
                                          const VuldoRuntimeMapProductV01& product) {
  if (const auto* persistent = dynamic_cast<const IVuldoPersistentRuntimeMapProviderV01*>(&provider)) {
    return persistent->RequireMatching(product);
  }
  return provider.Require(product.MapId);
}

}  // namespace VuldoRuntimeMapPersistenceV01
}  // namespace vuldo
