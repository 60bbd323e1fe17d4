// The visual content provider: the one object through which classic pictures of the player's data become
// visual products in memory and files in the on-demand cache.
//
// One provider is active in a content context at a time (`active_provider.h` holds it and counts its
// leases). It decodes through the content service of the active source session, whose byte-budget cache holds
// the products; it adds the routes, the request flow, the product checks and the cache files. A file's path
// is the visual artifact address that the content side computes too: namespace "v", the identity "VISUAL",
// the source-session identity, the key and its route digest, one a line.
//
// Once made, a provider is shared by the main thread and workers: its routes never change, its counters are
// atomic, and each asset key's file is written under that key's own lock.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/case.h"
#include "content/ondemand/producers.h"
#include "content/service/content_service.h"
#include "visuals/palettes.h"
#include "visuals/products.h"
#include "visuals/provider_identity.h"
#include "visuals/routes.h"

namespace vuldo {

class VuldoRuntimeVisualContentProviderV01 {
 public:
  static constexpr std::string_view ProviderId = "VULDO_RUNTIME_VISUAL_CONTENT_PROVIDER_V01";
  static constexpr std::string_view MainSchema = "QUORVANE_0_9_0_ON_DEMAND_ROUTING_INDEX_V01";
  static constexpr std::string_view VisualSchema = "QUORVANE_0_9_0_ON_DEMAND_VISUAL_ROUTING_V01";
  static constexpr std::size_t MaximumBatchKeys = 256;

  // Argument-null ("contentService") for no service; argument "Visual output assets root is required."
  // ("outputAssetsRoot") for a blank root, which is made when missing. Loads the catalog: its errors fail
  // the construction. The pins are the release's digests of the two indexes.
  VuldoRuntimeVisualContentProviderV01(std::shared_ptr<IVuldoRuntimeContentService> content_service,
                                       const std::string& main_routing_index_path,
                                       const std::string& visual_routing_index_path,
                                       const std::string& output_assets_root,
                                       bool require_production_index_hashes,
                                       std::string_view pinned_main_sha256,
                                       std::string_view pinned_visual_sha256);
  // The same over a catalog already loaded, such as one made from the documents that content parsed.
  VuldoRuntimeVisualContentProviderV01(std::shared_ptr<IVuldoRuntimeContentService> content_service,
                                       VisualRouteCatalog catalog, const std::string& output_assets_root);

  // --- Entry points: each holds one lease on the active provider of the current context for its run. ---

  // Up to 256 products in memory, one per key in order, with two session checks for the whole batch.
  // Argument-out-of-range "VISUAL_PRESENTATION_BATCH_TOO_LARGE" ("assetKeys") beyond, before any lease.
  static std::vector<std::shared_ptr<const VuldoRuntimeVisualProductV01>> RequireActiveVisualProducts(
      const std::vector<std::string>& asset_keys);
  // The key's file exists whole at its address when this returns.
  static void RequireActiveAsset(std::string_view asset_key);
  static VuldoRuntimeVisualGroupResultV01 RequireActiveGroup(std::string_view group_id);

  // --- The request flow on this provider. ---

  // The key decoded from the first candidate member whose frame has the signed hash; with `materialize`
  // also its PNG file. Invalid data "VISUAL_ASSET_ROUTE_UNOWNED:<key>",
  // "VISUAL_ASSET_ROUTE_UNSUPPORTED:<key>" and "VISUAL_EXACT_SOURCE_MEMBER_UNRESOLVED:<key>:<failures>";
  // file-not-found "VISUAL_ROUTE_SOURCE_MEMBER_MISSING" when no member opens.
  std::shared_ptr<const VuldoRuntimeVisualProductV01> RequireAsset(std::string_view asset_key,
                                                                   bool materialize, bool check_session);
  // The key's file, made by whichever of the four roads its kind takes.
  void RequireMaterializedAsset(std::string_view asset_key);
  // Every member of the group in its order; the first failing member fails the group.
  VuldoRuntimeVisualGroupResultV01 RequireGroup(std::string_view group_id, bool materialize);
  // A raw interface resource: the member's bytes, which must be the route's artifact.
  std::shared_ptr<const VuldoRuntimeVisualBinaryProductV01> RequireBinaryAsset(std::string_view asset_key,
                                                                               bool materialize,
                                                                               bool check_session);
  // Copies an artifact that the direct content request publishes to the key's visual address.
  void RequireStaticArtifact(const VisualAssetRoute& route, bool check_session);
  void RequireTypedArtifact(const VisualAssetRoute& route, bool check_session);

  // --- Cache files. ---

  // Invalid data "VISUAL_ASSET_ROUTE_UNOWNED:<key>" for a key without a route.
  std::string ResolveOutputPath(std::string_view asset_key) const;
  // Makes sure the route's PNG file holds the product's pixels, writing it only when the file is missing or
  // does not prove. The caller holds the key's materialization lock.
  void MaterializePng(const VuldoRuntimeVisualProductV01& product, const VisualAssetRoute& route);
  // The RGBA byte count when the cached file proves the route's pixels (and bytes, when the route pins them).
  std::optional<std::int64_t> TryValidateMaterializedPng(const VisualAssetRoute& route);
  bool TryValidateTrustedMaterializedPng(const VisualAssetRoute& route);
  void RememberTrustedMaterializedPng(const VisualAssetRoute& route);

  // --- State. ---

  IVuldoRuntimeContentService& ContentService() const { return *content_service_; }
  const std::shared_ptr<IVuldoRuntimeContentService>& SharedContentService() const {
    return content_service_;
  }
  VuldoCacheSnapshot CacheSnapshot() const { return content_service_->CacheSnapshot(); }
  const VisualRouteCatalog& Catalog() const { return catalog_; }
  const std::string& OutputAssetsRoot() const { return output_assets_root_; }

  void RecordSourceDecode(std::int64_t elapsed_ticks);
  std::int64_t SourceDecodeCount() const { return source_decode_count_.load(); }
  // The sum of the decode times.
  std::chrono::nanoseconds SourceDecodeElapsed() const {
    return std::chrono::nanoseconds(source_decode_elapsed_ticks_.load() * 100);
  }
  std::int64_t MaterializedPngWriteCount() const { return materialized_png_write_count_.load(); }
  std::int64_t DeepPngValidationCount() const { return deep_png_validation_count_.load(); }

 private:
  const VisualAssetRoute& RequireRoute(const std::string& key, std::string_view unowned_code) const;
  std::mutex& MaterializationGate(const std::string& asset_key);
  void VerifySession() const;
  // The cache root that every file must lie below.
  std::string CacheRoot() const;
  void PublishCopy(const std::string& from, const VisualAssetRoute& route);

  std::shared_ptr<IVuldoRuntimeContentService> content_service_;
  std::string output_assets_root_;
  VisualRouteCatalog catalog_;
  std::mutex trusted_gate_;
  IgnoreCaseMap<TrustedMaterializedPng> trusted_;
  std::mutex gates_sync_;
  IgnoreCaseMap<std::unique_ptr<std::mutex>> materialization_gates_;
  VuldoColPaletteCacheV01 col_palettes_;
  std::atomic<std::int64_t> source_decode_count_{0};
  std::atomic<std::int64_t> source_decode_elapsed_ticks_{0};
  std::atomic<std::int64_t> materialized_png_write_count_{0};
  std::atomic<std::int64_t> deep_png_validation_count_{0};
};

}  // namespace vuldo
