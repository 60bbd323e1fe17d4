// The map provider of settlement exteriors: a city, town or village map id becomes a runtime map product on
// demand, through the runtime content service, whose decoder takes the settlement from the copy's exact
// source index, binds its entrance transitions, imports it and wraps the package with its manifest.
//
// The provider owns its source index (built on first use, never by `CanProvide`) and hands it out, so that
// everything that needs the copy's settlements shares one. The running game's products keep no package JSON:
// the package digest is streamed from the package. With the canonical payload retained, a product holds its
// package's canonical text, whose digest it is, and the cache is charged four times the size of its texts.
// Any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "maps/providers/runtime_map_product.h"
#include "maps/settlements/exact_source_index.h"
#include "maps/state/world_state.h"
#include "source/release_profile.h"

namespace vuldo {

class IVuldoRuntimeContentService;

class VuldoSettlementExteriorContentProviderV01 final : public IVuldoRuntimeMapProviderV01 {
 public:
  static constexpr std::string_view ProviderId = "VULDO_SETTLEMENT_EXTERIOR_CONTENT_PROVIDER_V01";
  static constexpr std::string_view DecoderId =
      "vuldo-r50-settlement-exterior-runtime-decoder-v3-canonical-package-hash";
  static constexpr std::string_view VariantKey = "SETTLEMENT_EXTERIOR_V01";
  static constexpr std::int32_t VuldoProvinceCount = 9;
  // What an exterior product costs in the content cache: at most two stay in the activated budget.
  static constexpr std::int64_t RuntimeProductBytes = 251658240;

  // Argument-null "contentService" without a service; invalid data
  // "SETTLEMENT_EXTERIOR_SOURCE_SESSION_NOT_VALIDATED" for a session whose validation failed.
  VuldoSettlementExteriorContentProviderV01(std::shared_ptr<IVuldoRuntimeContentService> content_service,
                                            ReleaseProfile profile, bool retain_canonical_payload = false);

  // The copy's settlement index, built on first use. Each copy has one exterior provider, which every user
  // reaches, so this is the session's one index. A failed build is not kept, so that a copy put right serves
  // again without a restart.
  std::shared_ptr<const VuldoSettlementExactSourceIndexV01> SourceIndex() const;
  std::int64_t DecoderInvocationCount() const;

  // Only the syntax: province 0 to 8, slot 0 to 31.
  bool CanProvide(std::string_view map_id) const override;
  // Invalid operation "SETTLEMENT_EXTERIOR_MAP_ID_NOT_OWNED:<id>" for an id that is no settlement of the
  // copy; invalid data "SETTLEMENT_EXTERIOR_PRODUCT_IDENTITY_MISMATCH:<id>" for a product of another session
  // or map.
  VuldoRuntimeMapProductPtr Require(std::string_view map_id) const override;

 private:
  class ExteriorDecoder;

  std::shared_ptr<IVuldoRuntimeContentService> content_service_;
  ReleaseProfile profile_;
  mutable std::mutex index_sync_;
  mutable std::shared_ptr<const VuldoSettlementExactSourceIndexV01> index_;
  std::shared_ptr<const ExteriorDecoder> decoder_;
};

// The map provider of settlement interiors: a building's interior map id becomes a runtime map product. A
// saved palace comes back exactly as it was saved: by the palace file its state names, or, for a state of an
// older build without one, by the package digest it recorded, trying the variants and decoder forms of
// older builds in a fixed order. It shares the exterior provider's source index rather than building its
// own: both index the same session, and one build spares a second pass over every settlement. With the
// canonical payload retained, each interior goes through the whole materialization, as its own template, and
// keeps its texts.
class VuldoSettlementInteriorContentProviderV01 final : public IVuldoRuntimeMapProviderV01,
                                                        public IVuldoPersistentRuntimeMapProviderV01 {
 public:
  static constexpr std::string_view ProviderId = "VULDO_SETTLEMENT_INTERIOR_CONTENT_PROVIDER_V01";
  static constexpr std::string_view DecoderId =
      "vuldo-r50-settlement-interior-runtime-decoder-v5-persistent-source-binding";
  static constexpr std::string_view DefaultVariantKey = "SETTLEMENT_INTERIOR_V01";
  static constexpr std::int64_t RuntimeProductBytes = 33554432;

  // Argument-null "contentService" or "exteriors"; invalid data
  // "SETTLEMENT_INTERIOR_SOURCE_SESSION_NOT_VALIDATED" for a session whose validation failed.
  VuldoSettlementInteriorContentProviderV01(
      std::shared_ptr<IVuldoRuntimeContentService> content_service,
      std::shared_ptr<const VuldoSettlementExteriorContentProviderV01> exteriors, ReleaseProfile profile,
      bool retain_canonical_payload = false);
  ~VuldoSettlementInteriorContentProviderV01() override;

  std::shared_ptr<const VuldoSettlementExactSourceIndexV01> SourceIndex() const {
    return exteriors_->SourceIndex();
  }
  // Over all thirteen decoders.
  std::int64_t DecoderInvocationCount() const;

  // Only the syntax: province 0 to 8, slot 0 to 31, a palace or a level and cell of three digits each.
  bool CanProvide(std::string_view map_id) const override;
  // Invalid operation "SETTLEMENT_INTERIOR_MAP_ID_NOT_OWNED:<id>"; invalid data
  // "SETTLEMENT_INTERIOR_PRODUCT_IDENTITY_MISMATCH:<id>".
  VuldoRuntimeMapProductPtr Require(std::string_view map_id) const override;
  VuldoRuntimeMapProductPtr Require(std::string_view map_id,
                                    const VuldoPersistentMapStateV01& saved_state) const override;
  VuldoRuntimeMapProductPtr RequireMatching(const VuldoRuntimeMapProductV01& product) const override;

 private:
  class InteriorDecoder;
  struct PalaceForm {
    std::int32_t Variant = 0;
    bool Stairs = true;
    bool DryChasmLayer = true;
    auto operator<=>(const PalaceForm&) const = default;
  };

  VuldoRuntimeMapProductPtr RequireProduct(std::string_view map_id, const InteriorDecoder& decoder) const;
  VuldoRuntimeMapProductPtr RequireBound(std::string_view map_id, std::string_view mif_name,
                                         std::string_view mif_sha256) const;
  bool Matches(const VuldoRuntimeMapProductV01& product, std::string_view expected_sha256) const;
  const InteriorDecoder& Palace(std::int32_t variant, bool stairs, bool dry_chasm_layer) const;

  std::shared_ptr<IVuldoRuntimeContentService> content_service_;
  std::shared_ptr<const VuldoSettlementExteriorContentProviderV01> exteriors_;
  ReleaseProfile profile_;
  std::shared_ptr<const InteriorDecoder> default_decoder_;
  std::map<PalaceForm, std::shared_ptr<const InteriorDecoder>> palace_decoders_;
  mutable std::mutex fingerprint_sync_;
  mutable std::map<std::string, std::string> historical_fingerprints_;
};

}  // namespace vuldo
