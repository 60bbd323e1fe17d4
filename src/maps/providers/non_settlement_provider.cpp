/*
 * Sorts map ids into a few kinds, has the composers compile the matching map and hands the result
 * out through the content cache. Require checks that the id is owned, builds the cache key and
 * passes the nested Decoder along; when the content service needs a product made, the Decoder
 * calls the composer for that kind and, except for windows, wraps the package with BuildProduct.
 * KindOf is the one routing rule on both sides. The source session is verified before and after
 * the work, and the product is matched against session and id before it leaves.
 */
#include "maps/providers/non_settlement_provider.h"

#include <algorithm>

#include "base/error.h"
#include "content/service/content_service.h"
#include "maps/model/canonical_json.h"
#include "maps/model/map_ids.h"
#include "source/archive/source_session.h"

namespace vuldo {
namespace {

enum class MapKind { None, QuestPalace, FixedStory, Procedural, WildernessWindow };

// Province 8 with slot 33 gives FixedStory, slot 34 gives Procedural, and slot 48 or province 9
// gives None. An id that parses as world-bound is decided there and never reaches the window test.
// With `windows` false a window id comes out as None.
MapKind KindOf(std::string_view map_id, bool windows) {
  if (map_id == VuldoQuestPalaceMapCompilerV01::MapId) return MapKind::QuestPalace;
  if (const auto bound = VuldoWorldDungeonLocationCompilerV01::TryParseWorldBoundMapId(map_id)) {
    if (bound->ProvinceIndex > 8) return MapKind::None;
    if (bound->SourceSlot == 32 || bound->SourceSlot == 33) return MapKind::FixedStory;
    if (bound->SourceSlot >= 34 && bound->SourceSlot <= 47) return MapKind::Procedural;
    return MapKind::None;
  }
  if (windows && VuldoWildernessProductRuntimeV01::TryParseMapId(map_id)) return MapKind::WildernessWindow;
  return MapKind::None;
}

}  // namespace

class VuldoNonSettlementRuntimeMapProviderV01::Decoder final
    : public IVuldoContentDecoder<VuldoRuntimeMapProductV01> {
 public:
  // `identity_` reads the member `composers_`, because the parameter is already moved from by
  // then. That works only while `composers_` is declared before `identity_`, since members are
  // initialised in declaration order. The composers' identity is read once here and kept.
  explicit Decoder(std::shared_ptr<const IVuldoNonSettlementMapComposersV01> composers)
      : composers_(std::move(composers)), identity_(std::string(ProviderId) + ":" + composers_->Identity()) {}

  std::string Identity() const override { return identity_; }

  std::shared_ptr<const VuldoRuntimeMapProductV01> Decode(const IVuldoSourceSession& session,
                                                          const VuldoContentKey& key) const override {
    const std::string& map_id = key.AssetId();
    session.VerifyStillValid();
    VuldoRuntimeMapProductV01 product;
    // Windows are recognised here even if the composers serve none, so such an id fails with the
    // resolver code below instead of the general unresolved one.
    switch (KindOf(map_id, true)) {
      case MapKind::QuestPalace:
        product = BuildProduct(session, composers_->CompileCastrelPalace(session));
        break;
      case MapKind::FixedStory:
        product = BuildProduct(session, composers_->CompileFixedStory(session, map_id));
        break;
      case MapKind::Procedural:
        product = BuildProduct(session, composers_->CompileProcedural(session, map_id));
        break;
      case MapKind::WildernessWindow:
        RequireData(composers_->ServesWildernessWindows(), "WILDERNESS_RUNTIME_ROUTE_RESOLVER_REQUIRED");
        // A window arrives as a whole product, so BuildProduct is skipped. Its map id is checked
        // here and its provider id replaced by the one used in the cache key.
        product = composers_->CompileWilderness(session, map_id);
        RequireData(product.MapId == map_id, "WILDERNESS_RUNTIME_PRODUCT_MAP_ID_MISMATCH");
        product.ProviderId = std::string(ProviderId);
        break;
      case MapKind::None:
        Throw(ErrorKind::InvalidData, "NON_SETTLEMENT_RUNTIME_MAP_DECODE_ROUTE_UNRESOLVED:" + map_id);
    }
    // A copy that changed while the map was compiled must not leave its product in the cache.
    session.VerifyStillValid();
    product.Validate();
    return std::make_shared<const VuldoRuntimeMapProductV01>(std::move(product));
  }

  std::int64_t MeasureBytes(const VuldoRuntimeMapProductV01& product) const override {
    return VuldoNonSettlementRuntimeMapProviderV01::MeasureBytes(product);
  }

 private:
  std::shared_ptr<const IVuldoNonSettlementMapComposersV01> composers_;
  std::string identity_;
};

VuldoNonSettlementRuntimeMapProviderV01::VuldoNonSettlementRuntimeMapProviderV01(
    std::shared_ptr<IVuldoRuntimeContentService> content_service,
    std::shared_ptr<const IVuldoNonSettlementMapComposersV01> composers)
    : content_service_(std::move(content_service)), composers_(std::move(composers)) {
  if (!content_service_) Throw(ErrorKind::ArgumentNull, "contentService", "contentService");
  if (!composers_) Throw(ErrorKind::ArgumentNull, "composers", "composers");
  // This must follow the null checks, as the Decoder's constructor calls Identity on the composers
  // at once.
  decoder_ = std::make_shared<const Decoder>(composers_);
}

bool VuldoNonSettlementRuntimeMapProviderV01::CanProvide(std::string_view map_id) const {
  return KindOf(map_id, composers_->ServesWildernessWindows()) != MapKind::None;
}

VuldoRuntimeMapProductPtr VuldoNonSettlementRuntimeMapProviderV01::Require(std::string_view map_id) const {
  RequireData(CanProvide(map_id), "NON_SETTLEMENT_RUNTIME_MAP_ROUTE_UNRESOLVED:{}", map_id);
  const IVuldoSourceSession& session = content_service_->SourceSession();
  session.VerifyStillValid();
  const VuldoContentRequest<VuldoRuntimeMapProductV01> request(
      VuldoContentKey(VuldoContentKind::Map, map_id, ProviderId), decoder_);
  VuldoRuntimeMapProductPtr product = content_service_->Require(request);
  // A product that comes from the cache has not passed through Decode on this call, so the session
  // and the product's identity are checked here too.
  session.VerifyStillValid();
  RequireData(product->SourceSessionIdentity == session.Identity() && product->MapId == map_id,
              "NON_SETTLEMENT_RUNTIME_MAP_PRODUCT_IDENTITY_MISMATCH");
  return product;
}

VuldoRuntimeMapProductV01 VuldoNonSettlementRuntimeMapProviderV01::BuildProduct(
    const IVuldoSourceSession& session, VuldoCompiledMapPackageV01 compiled) {
  VuldoRuntimeMapProductV01 product;
  product.ProviderId = std::string(ProviderId);
  product.SourceSessionIdentity = session.Identity();
  product.MapId = compiled.Package.Identity.MapId;
  product.MapFamily = compiled.Package.Identity.MapFamily;
  // The digest and the manifest text must be taken before the moves below empty `compiled`.
  // CanonicalPackageJson is left unset.
  product.PackageSha256 = VuldoCanonicalJsonHashV01::ComputeSha256(compiled.Package);
  product.CanonicalManifestJson = VuldoNormalizedMapImporterV02::SerializeCanonical(compiled.Manifest);
  product.Package = std::move(compiled.Package);
  product.Manifest = std::move(compiled.Manifest);
  return product;
}

// Two cells, three surface bindings and a 100-byte manifest text cost 2 * 4096 + 3 * 384 + 100 =
// 9444. The package text adds nothing for products of BuildProduct, which leaves it empty. A sum
// of 0 is raised to 1.
std::int64_t VuldoNonSettlementRuntimeMapProviderV01::MeasureBytes(const VuldoRuntimeMapProductV01& product) {
  const VuldoNormalizedMapPackage& package = product.Package;
  const auto count = [](const auto& items) { return static_cast<std::int64_t>(items.size()); };
  const std::int64_t anchors = count(package.MonsterSpawnAnchors) + count(package.NpcAnchors) +
                               count(package.ItemAnchors) + count(package.LootAnchors) +
                               count(package.QuestAnchors) + count(package.TriggerAnchors);
  const std::int64_t bytes = count(package.CellRegistry()) * 4096 + count(package.SurfaceBindings) * 384 +
                             count(package.CollisionDescriptors) * 256 +
                             count(package.InteractionDescriptors) * 256 + anchors * 512 +
                             count(product.CanonicalManifestJson) + count(product.CanonicalPackageJson);
  return std::max<std::int64_t>(1, bytes);
}

}  // namespace vuldo
