#include "maps/settlements/settlement_providers.h"

#include "base/error.h"
#include "base/text/strings.h"
#include "content/service/content_service.h"
#include "maps/import/importer.h"
#include "maps/model/canonical_json.h"
#include "maps/model/map_ids.h"
#include "maps/providers/manifest.h"
#include "maps/settlements/interior_transitions.h"
#include "source/archive/source_session.h"

namespace vuldo {

class VuldoSettlementExteriorContentProviderV01::Decoder final
    : public IVuldoContentDecoder<VuldoRuntimeMapProductV01> {
 public:
  explicit Decoder(const VuldoSettlementExteriorContentProviderV01& owner) : owner_(owner) {}

  std::string Identity() const override { return std::string(DecoderId) + "-runtime"; }

  std::shared_ptr<const VuldoRuntimeMapProductV01> Decode(const IVuldoSourceSession& session,
                                                          const VuldoContentKey& key) const override {
    ++invocations_;
    RequireData(key.Kind() == VuldoContentKind::Map, "SETTLEMENT_EXTERIOR_REQUEST_KIND_MISMATCH");
    session.VerifyStillValid();
    const auto index = owner_.SourceIndex();
    RequireData(index->SourceSessionIdentity() == session.Identity(),
                "SETTLEMENT_EXTERIOR_INDEX_SOURCE_IDENTITY_MISMATCH");
    const auto& map_id = key.AssetId();
    const auto slice = index->RequireInteriorSlice(map_id);
    const auto& plan = slice->Plan;
    RequireData(plan.MapId == map_id, "SETTLEMENT_EXTERIOR_PRODUCT_IDENTITY_MISMATCH:{}", map_id);
    const auto& descriptor = slice->ExteriorDescriptor;
    const auto prepared = VuldoSettlementInteriorInstanceCompilerV01::BindExteriorTransitions(
        plan, slice->InteriorSlice.Composite.PreparedImport, slice->InteriorSlice);
    const auto catalog = index->BuildSingleRecordCatalog(descriptor);
    const auto request =
        VuldoSettlementExactSourceIndexV01::BuildImportRequest(catalog, descriptor, session.RootPath(), plan);
    auto package =
        VuldoNormalizedMapImporterV02::ImportPreparedLayersFromSession(request, &prepared, &session);
    auto manifest = VuldoMapPackageCompilerV02::BuildRuntimeManifest(descriptor, package);

    VuldoRuntimeMapProductV01 product;
    product.ProviderId = std::string(ProviderId);
    product.MapId = map_id;
    product.MapFamily = descriptor.MapFamily;
    product.PackageSha256 = VuldoCanonicalJsonHashV01::ComputeSha256(package);
    product.CanonicalManifestJson = VuldoProductionMapPackageStoreCompilerV01::SerializeCanonical(manifest);
    product.Package = std::move(package);
    product.Manifest = std::move(manifest);
    session.VerifyStillValid();
    product.SourceSessionIdentity = session.Identity();
    product.Validate();
    return std::make_shared<const VuldoRuntimeMapProductV01>(std::move(product));
  }

  std::int64_t MeasureBytes(const VuldoRuntimeMapProductV01&) const override { return RuntimeProductBytes; }

  std::int64_t InvocationCount() const { return invocations_.load(); }

 private:
  const VuldoSettlementExteriorContentProviderV01& owner_;
  mutable std::atomic<std::int64_t> invocations_{0};
};

VuldoSettlementExteriorContentProviderV01::VuldoSettlementExteriorContentProviderV01(
    std::shared_ptr<IVuldoRuntimeContentService> content_service, ReleaseProfile profile)
    : content_service_(std::move(content_service)), profile_(std::move(profile)) {
  if (!content_service_) Throw(ErrorKind::ArgumentNull, "contentService", "contentService");
  RequireData(content_service_->SourceSession().Validation().IsValid(),
              "SETTLEMENT_EXTERIOR_SOURCE_SESSION_NOT_VALIDATED");
  decoder_ = std::make_shared<const Decoder>(*this);
}

std::shared_ptr<const VuldoSettlementExactSourceIndexV01>
VuldoSettlementExteriorContentProviderV01::SourceIndex() const {
  const std::lock_guard lock(index_sync_);
  // The index holds the session through the service that owns it.
  if (!index_)
    index_ = VuldoSettlementExactSourceIndexV01::Build(
        std::shared_ptr<const IVuldoSourceSession>(content_service_, &content_service_->SourceSession()),
        profile_);
  return index_;
}

std::int64_t VuldoSettlementExteriorContentProviderV01::DecoderInvocationCount() const {
  return decoder_->InvocationCount();
}

bool VuldoSettlementExteriorContentProviderV01::CanProvide(std::string_view map_id) const {
  const auto parsed = VuldoWorldDungeonLocationCompilerV01::TryParseWorldBoundMapId(map_id);
  return parsed && parsed->ProvinceIndex >= 0 && parsed->ProvinceIndex < VuldoProvinceCount &&
         parsed->SourceSlot >= 0 && parsed->SourceSlot < 32;
}

VuldoRuntimeMapProductPtr VuldoSettlementExteriorContentProviderV01::Require(std::string_view map_id) const {
  const auto& session = content_service_->SourceSession();
  session.VerifyStillValid();
  RequireOperation(!IsBlank(map_id) && SourceIndex()->CanProvideExterior(map_id),
                   "SETTLEMENT_EXTERIOR_MAP_ID_NOT_OWNED:{}", map_id);
  const VuldoContentRequest<VuldoRuntimeMapProductV01> request(
      VuldoContentKey(VuldoContentKind::Map, map_id, VariantKey), decoder_);
  auto product = content_service_->Require(request);
  RequireData(product->SourceSessionIdentity == session.Identity() && product->MapId == map_id &&
                  product->Package.Identity.MapId == map_id && product->Manifest.MapId == map_id,
              "SETTLEMENT_EXTERIOR_PRODUCT_IDENTITY_MISMATCH:{}", map_id);
  return product;
}

}  // namespace vuldo
