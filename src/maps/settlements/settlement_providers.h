// The map provider of settlement exteriors: a city, town or village map id becomes a runtime map product on
// demand, through the runtime content service, whose decoder takes the settlement from the copy's exact
// source index, binds its entrance transitions, imports it and wraps the package with its manifest.
//
// The provider owns its source index (built on first use, never by `CanProvide`) and hands it out, so that
// everything that needs the copy's settlements shares one. Products keep no package JSON: the package digest
// is streamed from the package. Any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "maps/providers/runtime_map_product.h"
#include "maps/settlements/exact_source_index.h"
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
                                            ReleaseProfile profile);

  // The copy's settlement index, built on first use.
  std::shared_ptr<const VuldoSettlementExactSourceIndexV01> SourceIndex() const;
  std::int64_t DecoderInvocationCount() const;

  // Only the syntax: province 0 to 8, slot 0 to 31.
  bool CanProvide(std::string_view map_id) const override;
  // Invalid operation "SETTLEMENT_EXTERIOR_MAP_ID_NOT_OWNED:<id>" for an id that is no settlement of the
  // copy; invalid data "SETTLEMENT_EXTERIOR_PRODUCT_IDENTITY_MISMATCH:<id>" for a product of another session
  // or map.
  VuldoRuntimeMapProductPtr Require(std::string_view map_id) const override;

 private:
  class Decoder;

  std::shared_ptr<IVuldoRuntimeContentService> content_service_;
  ReleaseProfile profile_;
  mutable std::mutex index_sync_;
  mutable std::shared_ptr<const VuldoSettlementExactSourceIndexV01> index_;
  std::shared_ptr<const Decoder> decoder_;
};

}  // namespace vuldo
