// The map provider of every map that is neither a settlement nor the starting dungeon: the story dungeons
// (slots 32 and 33 of a province), the procedural dungeons (slots 34 to 47), the main quest's palace and,
// when windows are served, the wilderness windows around settlements.
//
// The provider owns the ids, asks the content service for each product once per session and checks what it
// gets back; the compiling itself belongs to the composers it is given, one operation for each kind of map.
// Its products keep no package JSON: the package digest is streamed from the package, and the cost in the
// content cache is estimated from element counts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "maps/providers/manifest.h"
#include "maps/providers/runtime_map_product.h"

namespace vuldo {

class IVuldoRuntimeContentService;
class IVuldoSourceSession;

// A package just imported, with its runtime manifest.
struct VuldoCompiledMapPackageV01 {
  VuldoNormalizedMapPackage Package;
  VuldoMapPackageManifestV01 Manifest;
};

// What compiles the provider's maps from the player's copy, read through the session.
class IVuldoNonSettlementMapComposersV01 {
 public:
  virtual ~IVuldoNonSettlementMapComposersV01() = default;

  // Part of the cache key of every product: it changes with whatever changes what is compiled (the override
  // state of procedural dungeons, the archive the wilderness routes read).
  virtual std::string Identity() const = 0;
  // Whether wilderness window ids are owned at all.
  virtual bool ServesWildernessWindows() const = 0;

  virtual VuldoCompiledMapPackageV01 CompileFixedStory(const IVuldoSourceSession& session,
                                                       std::string_view map_id) const = 0;
  virtual VuldoCompiledMapPackageV01 CompileProcedural(const IVuldoSourceSession& session,
                                                       std::string_view map_id) const = 0;
  virtual VuldoCompiledMapPackageV01 CompileCastrelPalace(const IVuldoSourceSession& session) const = 0;
  // The whole product: a window carries its own composition digest rather than a hash of its package.
  virtual VuldoRuntimeMapProductV01 CompileWilderness(const IVuldoSourceSession& session,
                                                      std::string_view map_id) const = 0;
};

class VuldoNonSettlementRuntimeMapProviderV01 final : public IVuldoRuntimeMapProviderV01 {
 public:
  static constexpr std::string_view ProviderId = "VULDO_NON_SETTLEMENT_RUNTIME_MAP_PROVIDER_V01";
  static constexpr std::string_view CanonicalPayloadDisposition =
      "IN_MEMORY_PRODUCT_CANONICAL_SHA256_WITHOUT_RETAINED_JSON";

  // Argument-null "contentService" or "composers" without them.
  VuldoNonSettlementRuntimeMapProviderV01(
      std::shared_ptr<IVuldoRuntimeContentService> content_service,
      std::shared_ptr<const IVuldoNonSettlementMapComposersV01> composers);

  // The quest palace; a world-bound id of province 0 to 8 with slot 32 to 47; a window id when windows are
  // served.
  bool CanProvide(std::string_view map_id) const override;
  // Invalid data "NON_SETTLEMENT_RUNTIME_MAP_ROUTE_UNRESOLVED:<id>" for an id it does not own, and
  // "NON_SETTLEMENT_RUNTIME_MAP_PRODUCT_IDENTITY_MISMATCH" for a product of another session or map.
  VuldoRuntimeMapProductPtr Require(std::string_view map_id) const override;

  // The product of a compiled package: digest streamed from the package, manifest text kept, package text
  // not.
  static VuldoRuntimeMapProductV01 BuildProduct(const IVuldoSourceSession& session,
                                                VuldoCompiledMapPackageV01 compiled);
  // An estimate from element counts and the kept texts; at least 1.
  static std::int64_t MeasureBytes(const VuldoRuntimeMapProductV01& product);

 private:
  class Decoder;

  std::shared_ptr<IVuldoRuntimeContentService> content_service_;
  std::shared_ptr<const IVuldoNonSettlementMapComposersV01> composers_;
  std::shared_ptr<const Decoder> decoder_;
};

}  // namespace vuldo
