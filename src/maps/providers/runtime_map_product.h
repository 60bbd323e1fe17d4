// A runtime map product: everything the map loader needs in memory to load one map, its package, the
// package's manifest and the identities that tie both to the player's classic data. Products are immutable
// and never written to a file; their identity is the session identity, the map id and the package digest.
//
// Map providers turn a map id into a product. Each owns a fixed range of ids; the composite sends every id
// to the single provider that owns it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "maps/model/package.h"
#include "maps/model/shared_package.h"
#include "maps/providers/manifest.h"
#include "maps/state/world_state.h"

namespace vuldo {

inline constexpr std::string_view VuldoRuntimeMapProductSchema = "VULDO_RUNTIME_MAP_PRODUCT_V01";

struct VuldoRuntimeMapProductV01 {
  std::string Schema = std::string(VuldoRuntimeMapProductSchema);
  std::string ProviderId;
  // The 64 hex digits of the source session that decoded the product.
  std::string SourceSessionIdentity;
  std::string MapId;
  std::string MapFamily;
  VuldoSharedMapPackage Package;
  VuldoMapPackageManifestV01 Manifest;
  // Kept by the starting dungeon only; empty elsewhere.
  std::string CanonicalPackageJson;
  std::string CanonicalManifestJson;
  // SHA-256 of the package's canonical JSON, 64 lower-case hex digits.
  std::string PackageSha256;

  bool operator==(const VuldoRuntimeMapProductV01&) const = default;

  // The invariants every consumer relies on; invalid data "RUNTIME_MAP_PRODUCT_INVARIANT_FAILED:<map id>".
  void Validate() const;
};

using VuldoRuntimeMapProductPtr = std::shared_ptr<const VuldoRuntimeMapProductV01>;

class IVuldoRuntimeMapProviderV01 {
 public:
  virtual ~IVuldoRuntimeMapProviderV01() = default;
  // Whether the id lies in this provider's range, not whether the map exists. Never fails.
  virtual bool CanProvide(std::string_view map_id) const = 0;
  // A verified product, or a failure.
  virtual VuldoRuntimeMapProductPtr Require(std::string_view map_id) const = 0;
};

// A provider whose product depends on the map's saved state (palace interiors).
class IVuldoPersistentRuntimeMapProviderV01 {
 public:
  virtual ~IVuldoPersistentRuntimeMapProviderV01() = default;
  virtual VuldoRuntimeMapProductPtr Require(std::string_view map_id,
                                            const VuldoPersistentMapStateV01& saved_state) const = 0;
  // A product of the same map built the same way as `product`.
  virtual VuldoRuntimeMapProductPtr RequireMatching(const VuldoRuntimeMapProductV01& product) const = 0;
};

class VuldoCompositeRuntimeMapProviderV01 final : public IVuldoRuntimeMapProviderV01,
                                                  public IVuldoPersistentRuntimeMapProviderV01 {
 public:
  // Nulls are dropped; at least one provider must remain.
  explicit VuldoCompositeRuntimeMapProviderV01(
      std::vector<std::shared_ptr<const IVuldoRuntimeMapProviderV01>> providers);

  // True when exactly one provider owns the id.
  bool CanProvide(std::string_view map_id) const override;
  VuldoRuntimeMapProductPtr Require(std::string_view map_id) const override;
  VuldoRuntimeMapProductPtr Require(std::string_view map_id,
                                    const VuldoPersistentMapStateV01& saved_state) const override;
  VuldoRuntimeMapProductPtr RequireMatching(const VuldoRuntimeMapProductV01& product) const override;

 private:
  // The one owner; invalid data "RUNTIME_MAP_PROVIDER_OWNERSHIP_COUNT_INVALID:<map id>:<count>" otherwise.
  const IVuldoRuntimeMapProviderV01& Owner(std::string_view map_id) const;

  std::vector<std::shared_ptr<const IVuldoRuntimeMapProviderV01>> providers_;
};

namespace VuldoRuntimeMapPersistenceV01 {

inline constexpr std::string_view PalaceMapFamily = PalaceInteriorMapFamily;

struct PalaceBinding {
  std::string MifName;
  std::string MifSha256;
  bool operator==(const PalaceBinding&) const = default;
};

// The classic palace file a palace interior was built from; two empty texts for any other family.
PalaceBinding PalaceSourceBinding(const VuldoNormalizedMapPackage& package);
// With a saved state for the map and a provider that heeds it, the product for that state; otherwise the
// provider's plain product.
VuldoRuntimeMapProductPtr Require(const IVuldoRuntimeMapProviderV01& provider, std::string_view map_id,
                                  const VuldoWorldRuntimeStateV01* world);
// The same with the map's saved state, or none, given apart from the world's.
VuldoRuntimeMapProductPtr Require(const IVuldoRuntimeMapProviderV01& provider, std::string_view map_id,
                                  const VuldoPersistentMapStateV01* saved_state);
VuldoRuntimeMapProductPtr RequireMatching(const IVuldoRuntimeMapProviderV01& provider,
                                          const VuldoRuntimeMapProductV01& product);

}  // namespace VuldoRuntimeMapPersistenceV01

}  // namespace vuldo
