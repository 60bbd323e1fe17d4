/*
 * Turns settlement map ids into runtime map products, with one provider for exteriors and one for
 * interiors. A request verifies the session, checks the id against the source index, asks the
 * content service with a key and a decoder, and checks that the product it gets back belongs to
 * this session and map. The decoder finds the map in that same index, imports it through a catalog
 * of one record and fills the product with package, manifest and digest. Interiors borrow the
 * exterior provider's index and hold a further decoder for each palace form, so that a saved
 * palace can be found again by its source file or its digest.
 */
#include "maps/settlements/settlement_providers.h"

#include <limits>

#include <fmt/core.h>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "content/service/content_service.h"
#include "maps/import/importer.h"
#include "maps/model/canonical_json.h"
#include "maps/model/map_ids.h"
#include "maps/providers/level_transition_markers.h"
#include "maps/providers/manifest.h"
#include "maps/settlements/interior_compiler.h"
#include "maps/settlements/interior_packages.h"
#include "maps/settlements/interior_transitions.h"
#include "source/archive/source_session.h"

namespace vuldo {
namespace {

// A product's cost in the content cache: the fixed estimate when it holds no package text, else four times
// the bytes of its two texts, whose sum must fit a signed 32-bit count.
std::int64_t MeasureProductBytes(const VuldoRuntimeMapProductV01& product, std::int64_t estimate) {
  // Without retained package text the manifest text may still be present, but it is not counted:
  // the fixed estimate stands for the whole product.
  if (product.CanonicalPackageJson.empty()) return estimate;
  // Both sizes are widened to 64 bits before the sum. Texts of 3,000,000 and 1,000,000 bytes give
  // 4,000,000 and are charged as 16,000,000.
  const auto bytes = static_cast<std::int64_t>(product.CanonicalPackageJson.size()) +
                     static_cast<std::int64_t>(product.CanonicalManifestJson.size());
  // The limit applies to the sum before it is multiplied, so a sum just under 2^31 is accepted and
  // its fourfold value still fits the 64-bit result.
  if (bytes > std::numeric_limits<std::int32_t>::max())
    Throw(ErrorKind::Overflow, "The product's texts are too long to measure.");
  return 4 * bytes;
}

}  // namespace

// Builds one exterior product from the session. The payload form is fixed at construction and is
// part of the identity, so the two forms never share a decoder identity.
class VuldoSettlementExteriorContentProviderV01::ExteriorDecoder final
    : public IVuldoContentDecoder<VuldoRuntimeMapProductV01> {
 public:
  ExteriorDecoder(const VuldoSettlementExteriorContentProviderV01& owner, bool retain_canonical_payload)
      : owner_(owner), retain_canonical_payload_(retain_canonical_payload) {}

  std::string Identity() const override {
    return std::string(DecoderId) + (retain_canonical_payload_ ? "-canonical" : "-runtime");
  }

  std::shared_ptr<const VuldoRuntimeMapProductV01> Decode(const IVuldoSourceSession& session,
                                                          const VuldoContentKey& key) const override {
    // Counted before any check, so a decode that fails is counted too.
    ++invocations_;
    RequireData(key.Kind() == VuldoContentKind::Map, "SETTLEMENT_EXTERIOR_REQUEST_KIND_MISMATCH");
    session.VerifyStillValid();
    // The owner's index is the one that `Require` has already consulted, so this normally costs a
    // lock and not a build. Its session must be the one being decoded, or plan and bytes could
    // come from different sources.
    const auto index = owner_.SourceIndex();
    RequireData(index->SourceSessionIdentity() == session.Identity(),
                "SETTLEMENT_EXTERIOR_INDEX_SOURCE_IDENTITY_MISMATCH");
    const auto& map_id = key.AssetId();
    // The interior slice is used even for an exterior, because it carries the plan, the descriptor
    // and the composite's prepared import together with the interiors that the entrances lead to.
    const auto slice = index->RequireInteriorSlice(map_id);
    const auto& plan = slice->Plan;
    RequireData(plan.MapId == map_id, "SETTLEMENT_EXTERIOR_PRODUCT_IDENTITY_MISMATCH:{}", map_id);
    const auto& descriptor = slice->ExteriorDescriptor;
    // The transitions are bound into the prepared layers before the import, which takes those
    // layers as its input.
    const auto prepared = VuldoSettlementInteriorInstanceCompilerV01::BindExteriorTransitions(
        plan, slice->InteriorSlice.Composite.PreparedImport, slice->InteriorSlice);
    const auto catalog = VuldoSettlementSourceIndexV01::BuildSingleRecordCatalog(
        ToLower(index->GlobalQdaSha256()), descriptor);
    const auto request =
        VuldoSettlementSourceIndexV01::BuildImportRequest(catalog, descriptor, session.RootPath(), &plan);
    auto package =
        VuldoNormalizedMapImporterV02::ImportPreparedLayersFromSession(request, &prepared, &session);
    auto manifest = VuldoMapPackageCompilerV02::BuildRuntimeManifest(descriptor, package);

    VuldoRuntimeMapProductV01 product;
    product.ProviderId = std::string(ProviderId);
    product.MapId = map_id;
    product.MapFamily = descriptor.MapFamily;
    // Either branch must read the package before it is moved into the product below. The manifest
    // text is kept in both forms, and only the package text depends on the flag.
    if (retain_canonical_payload_) {
      product.CanonicalPackageJson = VuldoNormalizedMapImporterV02::SerializeCanonical(package);
      product.PackageSha256 = Sha256HexLower(product.CanonicalPackageJson);
    } else {
      product.PackageSha256 = VuldoCanonicalJsonHashV01::ComputeSha256(package);
    }
    product.CanonicalManifestJson = VuldoProductionMapPackageStoreCompilerV01::SerializeCanonical(manifest);
    product.Package = std::move(package);
    product.Manifest = std::move(manifest);
    // The second check covers the time spent reading: a session that stopped being valid during
    // the import fails here, before its identity is stamped on the product.
    session.VerifyStillValid();
    product.SourceSessionIdentity = session.Identity();
    // Validation is the last step before the product becomes shared and const, when it can no
    // longer be corrected.
    product.Validate();
    return std::make_shared<const VuldoRuntimeMapProductV01>(std::move(product));
  }

  std::int64_t MeasureBytes(const VuldoRuntimeMapProductV01& product) const override {
    return MeasureProductBytes(product, RuntimeProductBytes);
  }

  std::int64_t InvocationCount() const { return invocations_.load(); }

 private:
  // A plain reference, so the provider must outlive each decode. The provider holds a mutex and so
  // cannot be copied or moved, which keeps the address stable.
  const VuldoSettlementExteriorContentProviderV01& owner_;
  bool retain_canonical_payload_;
  // Mutable because `Decode` is const, and atomic because several threads may decode through the
  // same instance.
  mutable std::atomic<std::int64_t> invocations_{0};
};

VuldoSettlementExteriorContentProviderV01::VuldoSettlementExteriorContentProviderV01(
    std::shared_ptr<IVuldoRuntimeContentService> content_service, ReleaseProfile profile,
    bool retain_canonical_payload)
    : content_service_(std::move(content_service)), profile_(std::move(profile)) {
  if (!content_service_) Throw(ErrorKind::ArgumentNull, "contentService", "contentService");
  // This dereferences the service, so it has to follow the null check.
  RequireData(content_service_->SourceSession().Validation().IsValid(),
              "SETTLEMENT_EXTERIOR_SOURCE_SESSION_NOT_VALIDATED");
  // The decoder is given `*this` while the provider is still being constructed. That works because
  // its constructor only stores the reference and calls nothing on it.
  decoder_ = std::make_shared<const ExteriorDecoder>(*this, retain_canonical_payload);
}

std::shared_ptr<const VuldoSettlementExactSourceIndexV01>
VuldoSettlementExteriorContentProviderV01::SourceIndex() const {
  // The lock is held through the whole build, so threads that arrive together wait and receive the
  // same index. If the build throws, the assignment does not happen and the next call tries again.
  // The pointer passed in shares ownership of the service while pointing at its session, so
  // whoever keeps it keeps the service alive.
  const std::lock_guard lock(index_sync_);
  // The index holds the session through the service that owns it and reads its identity and digest from that
  // session, so "SETTLEMENT_EXACT_SOURCE_INDEX_SESSION_MISMATCH" cannot arise here and is not checked.
  if (!index_)
    index_ = VuldoSettlementExactSourceIndexV01::Build(
        std::shared_ptr<const IVuldoSourceSession>(content_service_, &content_service_->SourceSession()),
        profile_);
  return index_;
}

std::int64_t VuldoSettlementExteriorContentProviderV01::DecoderInvocationCount() const {
  return decoder_->InvocationCount();
}

// A true result does not mean that the settlement exists: slot 31 passes and slot 32 does not,
// whatever the copy holds. `Require` asks the index for that.
bool VuldoSettlementExteriorContentProviderV01::CanProvide(std::string_view map_id) const {
  const auto parsed = VuldoWorldDungeonLocationCompilerV01::TryParseWorldBoundMapId(map_id);
  return parsed && parsed->ProvinceIndex >= 0 && parsed->ProvinceIndex < VuldoProvinceCount &&
         parsed->SourceSlot >= 0 && parsed->SourceSlot < 32;
}

VuldoRuntimeMapProductPtr VuldoSettlementExteriorContentProviderV01::Require(std::string_view map_id) const {
  const auto& session = content_service_->SourceSession();
  session.VerifyStillValid();
  // The blank test comes first and short-circuits, so a blank id is refused without building the
  // index.
  RequireOperation(!IsBlank(map_id) && SourceIndex()->CanProvideExterior(map_id),
                   "SETTLEMENT_EXTERIOR_MAP_ID_NOT_OWNED:{}", map_id);
  const VuldoContentRequest<VuldoRuntimeMapProductV01> request(
      VuldoContentKey(VuldoContentKind::Map, map_id, VariantKey), decoder_);
  auto product = content_service_->Require(request);
  // Checked on each request and not only in the decoder, because the content service may return a
  // product that was decoded earlier. The id must agree in the product, its package and its
  // manifest.
  RequireData(product->SourceSessionIdentity == session.Identity() && product->MapId == map_id &&
                  product->Package->Identity.MapId == map_id && product->Manifest.MapId == map_id,
              "SETTLEMENT_EXTERIOR_PRODUCT_IDENTITY_MISMATCH:{}", map_id);
  return product;
}

}  // namespace vuldo

namespace vuldo {
namespace {

// The one item of `range` that `predicate` holds for; invalid operation for none or several.
template <class Range, class Predicate>
auto Single(const Range& range, Predicate predicate) {
  // The walk goes on after the first match so that a second one is noticed. The result is returned
  // by value, so it stays valid after the range is gone.
  const typename Range::value_type* found = nullptr;
  for (const auto& item : range) {
    if (!predicate(item)) continue;
    RequireOperation(found == nullptr, "SETTLEMENT_INTERIOR_DECODE_MATCH_NOT_UNIQUE");
    found = &item;
  }
  RequireOperation(found != nullptr, "SETTLEMENT_INTERIOR_DECODE_MATCH_NOT_UNIQUE");
  return *found;
}

}  // namespace

// Builds one interior product in a fixed form. Without a palace variant it decodes what the index
// records; with one it decodes the palace as that variant, with or without stair markers and the
// dry chasm layer.
class VuldoSettlementInteriorContentProviderV01::InteriorDecoder final
    : public IVuldoContentDecoder<VuldoRuntimeMapProductV01> {
 public:
  InteriorDecoder(const VuldoSettlementInteriorContentProviderV01& owner, bool retain_canonical_payload,
                  std::optional<std::int32_t> palace_variant, bool stairs, bool dry_chasm_layer)
      : owner_(owner),
        retain_canonical_payload_(retain_canonical_payload),
        palace_variant_(palace_variant),
        stairs_(stairs),
        dry_chasm_layer_(dry_chasm_layer) {
    // The variant key separates cached products and the identity separates decoders. Variant 2
    // without stairs but with the dry layer gets the key
    // "SETTLEMENT_PALACE_SOURCE_V01_2_PRE_STAIRS"; without the dry layer as well, "_PRE_DRY_SHAFT"
    // follows. A form whose key matched another's could be served the wrong product.
    identity_ = std::string(DecoderId) + (retain_canonical_payload ? "-canonical" : "-runtime");
    if (!palace_variant_) {
      variant_key_ = DefaultVariantKey;
    } else {
      variant_key_ = fmt::format("SETTLEMENT_PALACE_SOURCE_V01_{}{}{}", *palace_variant_,
                                 stairs ? "_STAIRS" : "_PRE_STAIRS", dry_chasm_layer ? "" : "_PRE_DRY_SHAFT");
      identity_ += "-" + variant_key_;
    }
  }

  std::string Identity() const override { return identity_; }
  const std::string& VariantKey() const { return variant_key_; }
  std::int64_t InvocationCount() const { return invocations_.load(); }
  std::int64_t MeasureBytes(const VuldoRuntimeMapProductV01& product) const override {
    return MeasureProductBytes(product, RuntimeProductBytes);
  }

  std::shared_ptr<const VuldoRuntimeMapProductV01> Decode(const IVuldoSourceSession& session,
                                                          const VuldoContentKey& key) const override {
    ++invocations_;
    RequireData(key.Kind() == VuldoContentKind::Map, "SETTLEMENT_INTERIOR_REQUEST_KIND_MISMATCH");
    session.VerifyStillValid();
    const auto index = owner_.SourceIndex();
    RequireData(index->SourceSessionIdentity() == session.Identity(),
                "SETTLEMENT_INTERIOR_INDEX_SOURCE_IDENTITY_MISMATCH");
    const auto& map_id = key.AssetId();
    auto target = index->RequireInterior(map_id);
    VuldoWorldMapSourceRecordV01 record;
    if (!palace_variant_ || *palace_variant_ == target.InteriorVariant) {
      // A palace forced to its own variant is the index's own slice: nothing is composed again.
      record = index->RequireSourceRecord(target);
    } else {
      // For another variant the whole location is composed again with the palace forced to it.
      // Both the target and its record are then taken from that new slice, since the index's
      // target still names the original source.
      const auto plan = index->RequireExterior(target.ParentMapId);
      const auto slice = VuldoSettlementInteriorInstanceCompilerV01::BuildLocationSliceFromSession(
          session, plan, owner_.profile_, palace_variant_);
      target = Single(slice.InteriorInstances, [&](const auto& i) { return i.InteriorMapId == map_id; });
      record = Single(slice.SourceRecords,
                      [&](const auto& r) { return r.SourceRecordId == target.SourceRecordId; });
    }
    std::vector<VuldoFixedMapLevelTransitionRuntimeMarkerV01> markers;
    // A record with a single level gets no markers, so for it the forms with and without stairs
    // pass the same empty list on.
    if (stairs_ && record.Levels.size() > 1) {
      markers = VuldoFixedMapLevelTransitionCompilerV01::BuildSingleMapRuntimeMarkers(
          session.RootPath(), index->BuildSingleRecordCatalog(record), record,
          {target.InteriorMapId, target.InteriorLocationId, target.SourceMifName}, &session, false);
    }
    const auto descriptor = VuldoSettlementSourceIndexV01::BuildInteriorDescriptor(record, target, markers);
    const auto catalog = VuldoSettlementSourceIndexV01::BuildSingleRecordCatalog(
        ToLower(index->GlobalQdaSha256()), descriptor);
    const auto request =
        VuldoSettlementSourceIndexV01::BuildImportRequest(catalog, descriptor, session.RootPath(), nullptr);
    // The flag selects the importer only; request, descriptor and manifest are made the same way
    // for both forms.
    auto package = dry_chasm_layer_ ? VuldoNormalizedMapImporterV02::ImportFromSession(request, &session)
                                    : VuldoNormalizedMapImporterV02::ImportPreDryShaftPackageForFingerprint(
                                          request, &session);
    auto manifest = VuldoMapPackageCompilerV02::BuildRuntimeManifest(descriptor, package);
    // The package must have exactly one primary map source. Its id is copied out here because both
    // branches below need it and the second one moves the package away.
    const auto primary = Single(package.SourceRecords, [](const auto& source) {
                           return source.Role == "PRIMARY_MAP";
                         }).SourceId;

    VuldoRuntimeMapProductV01 product;
    product.ProviderId = std::string(ProviderId);
    product.MapId = map_id;
    product.MapFamily = descriptor.MapFamily;
    namespace Materializer = VuldoSettlementInteriorPackageMaterializerV01;
    if (retain_canonical_payload_) {
      // The whole materialization of the interior as its own template: nothing is replaced, and every
      // check of the result applies.
      auto payload =
          Materializer::Materialize(VuldoNormalizedMapImporterV02::SerializeCanonical(package),
                                    VuldoProductionMapPackageStoreCompilerV01::SerializeCanonical(manifest),
                                    Materializer::Describe(target, target, primary));
      // The bare text "null" is valid JSON but describes no package, so it is refused before it is
      // parsed.
      RequireData(Trim(payload.PackageJson) != "null", "SETTLEMENT_INTERIOR_MATERIALIZED_PACKAGE_NULL");
      RequireData(Trim(payload.ManifestJson) != "null", "SETTLEMENT_INTERIOR_MATERIALIZED_MANIFEST_NULL");
      // Package and manifest are read back from the materialized texts, so the product's objects
      // match the texts it keeps. The reads must come before the texts are moved into the product.
      product.Package = VuldoNormalizedMapImporterV02::ReadPackage(payload.PackageJson);
      product.Manifest = VuldoMapPackageCompilerV02::ReadManifest(payload.ManifestJson);
      product.CanonicalPackageJson = std::move(payload.PackageJson);
      product.CanonicalManifestJson = std::move(payload.ManifestJson);
      product.PackageSha256 = std::move(payload.PackageSha256);
    } else {
      // The runtime form changes the objects directly and skips the trip through JSON. The digest
      // and the manifest text are taken from the promoted objects, and must be taken before those
      // are moved.
      auto [promoted, promoted_manifest] = Materializer::PromotePalaceRulerForDirectRuntime(
          std::move(package), std::move(manifest), target, primary);
      product.PackageSha256 = VuldoCanonicalJsonHashV01::ComputeSha256(promoted);
      product.CanonicalManifestJson =
          VuldoProductionMapPackageStoreCompilerV01::SerializeCanonical(promoted_manifest);
      product.Package = std::move(promoted);
      product.Manifest = std::move(promoted_manifest);
    }
    session.VerifyStillValid();
    product.SourceSessionIdentity = session.Identity();
    product.Validate();
    return std::make_shared<const VuldoRuntimeMapProductV01>(std::move(product));
  }

 private:
  const VuldoSettlementInteriorContentProviderV01& owner_;
  bool retain_canonical_payload_;
  // Empty in the default decoder, which then takes whichever variant the index holds.
  std::optional<std::int32_t> palace_variant_;
  bool stairs_;
  bool dry_chasm_layer_;
  std::string variant_key_;
  std::string identity_;
  mutable std::atomic<std::int64_t> invocations_{0};
};

VuldoSettlementInteriorContentProviderV01::VuldoSettlementInteriorContentProviderV01(
    std::shared_ptr<IVuldoRuntimeContentService> content_service,
    std::shared_ptr<const VuldoSettlementExteriorContentProviderV01> exteriors, ReleaseProfile profile,
    bool retain_canonical_payload)
    : content_service_(std::move(content_service)),
      exteriors_(std::move(exteriors)),
      profile_(std::move(profile)) {
  if (!content_service_) Throw(ErrorKind::ArgumentNull, "contentService", "contentService");
  if (!exteriors_) Throw(ErrorKind::ArgumentNull, "exteriors", "exteriors");
  RequireData(content_service_->SourceSession().Validation().IsValid(),
              "SETTLEMENT_INTERIOR_SOURCE_SESSION_NOT_VALIDATED");
  default_decoder_ =
      std::make_shared<const InteriorDecoder>(*this, retain_canonical_payload, std::nullopt, true, true);
  // Three variants, two stair forms and two chasm forms make twelve decoders, and the default is
  // the thirteenth. The map is not changed after construction, so later lookups need no lock.
  for (std::int32_t variant = 1; variant <= 3; ++variant)
    for (const bool stairs : {true, false})
      for (const bool dry : {true, false})
        palace_decoders_.emplace(
            PalaceForm{variant, stairs, dry},
            std::make_shared<const InteriorDecoder>(*this, retain_canonical_payload, variant, stairs, dry));
}

VuldoSettlementInteriorContentProviderV01::~VuldoSettlementInteriorContentProviderV01() = default;

std::int64_t VuldoSettlementInteriorContentProviderV01::DecoderInvocationCount() const {
  // The counters are read one after another, so a total taken while decodes are running is not a
  // snapshot of a single moment.
  std::int64_t count = default_decoder_->InvocationCount();
  for (const auto& [form, decoder] : palace_decoders_) count += decoder->InvocationCount();
  return count;
}

bool VuldoSettlementInteriorContentProviderV01::CanProvide(std::string_view map_id) const {
  const auto parsed = VuldoSettlementInteriorInstanceCompilerV01::TryParseInteriorMapId(map_id);
  return parsed && parsed->Province >= 0 &&
         parsed->Province < VuldoSettlementExteriorContentProviderV01::VuldoProvinceCount &&
         parsed->Slot >= 0 && parsed->Slot < 32;
}

VuldoRuntimeMapProductPtr VuldoSettlementInteriorContentProviderV01::Require(std::string_view map_id) const {
  return RequireProduct(map_id, *default_decoder_);
}

// The shared path of all interior requests. `decoder` must be one of this provider's own, because
// the request needs the shared pointer that owns it and that pointer is looked up here.
VuldoRuntimeMapProductPtr VuldoSettlementInteriorContentProviderV01::RequireProduct(
    std::string_view map_id, const InteriorDecoder& decoder) const {
  const auto& session = content_service_->SourceSession();
  session.VerifyStillValid();
  RequireOperation(!IsBlank(map_id) && SourceIndex()->CanProvideInterior(map_id),
                   "SETTLEMENT_INTERIOR_MAP_ID_NOT_OWNED:{}", map_id);
  // The default decoder is recognised by its key and a palace decoder by its address in the map.
  const auto shared = decoder.VariantKey() == DefaultVariantKey ? default_decoder_ : nullptr;
  std::shared_ptr<const InteriorDecoder> owned = shared;
  if (!owned)
    for (const auto& [form, candidate] : palace_decoders_)
      if (candidate.get() == &decoder) owned = candidate;
  // The decoder's own variant key goes into the content key, so several forms of the same palace
  // can be held side by side under one map id.
  const VuldoContentRequest<VuldoRuntimeMapProductV01> request(
      VuldoContentKey(VuldoContentKind::Map, map_id, decoder.VariantKey()), owned);
  auto product = content_service_->Require(request);
  RequireData(product->SourceSessionIdentity == session.Identity() && product->MapId == map_id &&
                  product->Package->Identity.MapId == map_id && product->Manifest.MapId == map_id,
              "SETTLEMENT_INTERIOR_PRODUCT_IDENTITY_MISMATCH:{}", map_id);
  return product;
}

const VuldoSettlementInteriorContentProviderV01::InteriorDecoder&
VuldoSettlementInteriorContentProviderV01::Palace(std::int32_t variant, bool stairs,
                                                  bool dry_chasm_layer) const {
  // `at` throws std::out_of_range for a variant outside 1 to 3; no decoder is created on demand.
  return *palace_decoders_.at(PalaceForm{variant, stairs, dry_chasm_layer});
}

// Accepts a product if the expected digest is its package digest or the historical fingerprint of
// the same package. The cheap comparison comes first, and fingerprints are remembered by package
// digest because computing one goes through the whole package.
bool VuldoSettlementInteriorContentProviderV01::Matches(const VuldoRuntimeMapProductV01& product,
                                                        std::string_view expected_sha256) const {
  if (product.PackageSha256 == expected_sha256) return true;
  std::string fingerprint;
  {
    const std::lock_guard lock(fingerprint_sync_);
    if (const auto found = historical_fingerprints_.find(product.PackageSha256);
        found != historical_fingerprints_.end())
      fingerprint = found->second;
  }
  if (fingerprint.empty()) {
    // Computed outside the lock so that other threads are not held up. Two threads may both
    // compute it; `emplace` keeps the first entry and both go on with that value.
    fingerprint = VuldoCanonicalJsonHashV01::ComputeHistoricalWindowsSha256(*product.Package);
    const std::lock_guard lock(fingerprint_sync_);
    fingerprint = historical_fingerprints_.emplace(product.PackageSha256, fingerprint).first->second;
  }
  return fingerprint == expected_sha256;
}

// A state that is no palace needs only its map id. A palace state that names its source file is
// resolved by that file, and its package digest is not consulted. Only a palace state without a
// file name goes through the search by digest below.
VuldoRuntimeMapProductPtr VuldoSettlementInteriorContentProviderV01::Require(
    std::string_view map_id, const VuldoPersistentMapStateV01& saved_state) const {
  saved_state.ValidateStoredState();
  RequireData(saved_state.MapId == map_id, "PALACE_PERSISTENT_MAP_ID_MISMATCH");
  if (saved_state.MapFamily != VuldoRuntimeMapPersistenceV01::PalaceInteriorMapFamily)
    return RequireProduct(map_id, *default_decoder_);
  if (!saved_state.SourceMapMifName.empty())
    return RequireBound(map_id, saved_state.SourceMapMifName, saved_state.SourceMapMifSha256);

  const auto index = SourceIndex();
  const auto instance = index->RequireInterior(map_id);
  // The state's family alone is not enough: the index must also say that this interior is a
  // palace, since the variants tried below make sense for nothing else.
  RequireData(VuldoSettlementInteriorInstanceCompilerV01::IsPalaceFamily(instance.InteriorFamily),
              "PALACE_PERSISTENT_MAP_FAMILY_MISMATCH");
  const auto plan = index->RequireExterior(instance.ParentMapId);
  std::vector<std::int32_t> candidates{instance.InteriorVariant};
  // Gives a second possible variant from the location selector: 7 gives 7 % 3 + 1 = 2. If it
  // equals the index's variant it is not added, which avoids trying the same forms twice.
  const auto by_selector = plan.PackedLocationSelector % 3 + 1;
  if (by_selector != instance.InteriorVariant) candidates.push_back(by_selector);
  const auto& expected = saved_state.PackageSha256;
  // The current form is tried first, and the index's own variant goes through the default decoder,
  // so a match shares the product that ordinary requests use. The first match ends the search; an
  // error from any attempt also ends it, as nothing is caught.
  for (const auto v : candidates) {
    const auto& decoder = v == instance.InteriorVariant ? *default_decoder_ : Palace(v, true, true);
    if (auto product = RequireProduct(map_id, decoder); Matches(*product, expected)) return product;
  }
  // Next come all candidates without stair markers, still with the dry chasm layer.
  for (const auto v : candidates)
    if (auto product = RequireProduct(map_id, Palace(v, false, true)); Matches(*product, expected))
      return product;
  // Last come the forms without the dry chasm layer, here variant by variant, with stairs and then
  // without. With two candidates the whole search makes up to eight requests, with one up to four.
  for (const auto v : candidates) {
    if (auto product = RequireProduct(map_id, Palace(v, true, false)); Matches(*product, expected))
      return product;
    if (auto product = RequireProduct(map_id, Palace(v, false, false)); Matches(*product, expected))
      return product;
  }
  // An unknown digest is an error, so the caller never receives a palace that differs from the one
  // saved.
  Throw(ErrorKind::InvalidData, fmt::format("PALACE_HISTORICAL_PACKAGE_NOT_RECOGNIZED:{}", map_id));
}

VuldoRuntimeMapProductPtr VuldoSettlementInteriorContentProviderV01::RequireBound(
    std::string_view map_id, std::string_view mif_name, std::string_view mif_sha256) const {
  const auto target = SourceIndex()->RequireInterior(map_id);
  // The name is the family, one variant digit and a four-character ending: "ABC2.MIF" gives family
  // "ABC". The name test must run first, because the subtraction would wrap around for a name
  // shorter than five characters.
  RequireData(VuldoRuntimeMapPersistenceV01::IsPalaceSourceName(mif_name) &&
                  mif_name.substr(0, mif_name.size() - 5) == target.InteriorFamily,
              "PALACE_SOURCE_BINDING_FAMILY_MISMATCH");
  // The character just before the ending, as a number: '2' - '0' is 2.
  const auto variant = mif_name[mif_name.size() - 5] - '0';
  // The palace is requested with stairs and the dry layer, even if the variant is the index's own.
  auto product = RequireProduct(map_id, Palace(variant, true, true));
  const auto binding = VuldoRuntimeMapPersistenceV01::PalaceSourceBinding(product->Package);
  // Name and digest are compared with what the product was really built from, so a source file of
  // the same name but with other content is refused.
  RequireData(binding.MifName == mif_name && binding.MifSha256 == mif_sha256,
              "PALACE_SOURCE_BINDING_HASH_MISMATCH");
  return product;
}

VuldoRuntimeMapProductPtr VuldoSettlementInteriorContentProviderV01::RequireMatching(
    const VuldoRuntimeMapProductV01& product) const {
  // An interior that is no palace has no choice of source, so its map id is enough. For a palace,
  // the file named in the given product's package selects the variant, and this provider returns
  // its own product for it.
  if (product.MapFamily != VuldoRuntimeMapPersistenceV01::PalaceInteriorMapFamily)
    return RequireProduct(product.MapId, *default_decoder_);
  const auto binding = VuldoRuntimeMapPersistenceV01::PalaceSourceBinding(product.Package);
  return RequireBound(product.MapId, binding.MifName, binding.MifSha256);
}

}  // namespace vuldo
