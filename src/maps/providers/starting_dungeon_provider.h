// The starting dungeon's map provider: the one fixed map every new game begins in, imported from START.MIF
// and START.INF of the player's copy and checked against the digests the release profile measured.
//
// The product is decoded once per session through the content service and cached there; it is the only
// product that keeps its package's canonical JSON, which the presentation compilers read. `Build` is the
// same decode without the service, for a caller (the release builder) that holds a session and digests it
// has just measured.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "maps/import/starting_dungeon.h"
#include "maps/providers/runtime_map_product.h"
#include "source/release_profile.h"

namespace vuldo {

class IVuldoRuntimeContentService;
class IVuldoSourceSession;

// The three classic files the dungeon is imported from, as 64 lower-case hex digits each.
struct VuldoStartingDungeonDigestsV01 {
  std::string StartingDungeonMifSha256;
  std::string GlobalQdaSha256;
  std::string StartingDungeonInfSha256;

  // An absent measurement stays empty, and the import refuses it.
  static VuldoStartingDungeonDigestsV01 FromProfile(const ReleaseProfile& profile);

  bool operator==(const VuldoStartingDungeonDigestsV01&) const = default;
};

class VuldoRuntimeMapProviderV01 final : public IVuldoRuntimeMapProviderV01 {
 public:
  static constexpr std::string_view SchemaId = VuldoRuntimeMapProductSchema;
  static constexpr std::string_view ProviderId = "VULDO_RUNTIME_MAP_PROVIDER_V01";
  static constexpr std::string_view StartingDungeonMapId =
      StartingDungeonNormalizedMapImporter::StartingDungeonMapId;
  static constexpr std::string_view StartingDungeonMapFamily = "FIXED_STARTING_DUNGEON";
  static constexpr std::string_view DecoderIdentity = "vuldo-r50-starting-dungeon-runtime-decoder-v1";
  static constexpr std::string_view MifName = "START.MIF";
  static constexpr std::string_view InfName = "START.INF";

  // Argument-null "contentService" without a service; invalid data
  // "RUNTIME_MAP_PROVIDER_SOURCE_SESSION_NOT_VALIDATED" when its session's validation failed.
  VuldoRuntimeMapProviderV01(std::shared_ptr<IVuldoRuntimeContentService> content_service,
                             const ReleaseProfile& profile);

  // The ids this provider owns: the starting dungeon's alone.
  static std::span<const std::string_view> PortedMapIds();

  bool CanProvide(std::string_view map_id) const override;
  // Invalid operation "RUNTIME_MAP_FAMILY_NOT_PORTED:<id>" for an id it does not own; invalid data
  // "RUNTIME_MAP_PRODUCT_IDENTITY_MISMATCH:<id>" for a product of another session or map.
  VuldoRuntimeMapProductPtr Require(std::string_view map_id) const override;

  // The short request of the dungeon in the session's folder, with the three digests.
  static VuldoNormalizedMapImportRequest ImportRequest(const IVuldoSourceSession& session,
                                                       const VuldoStartingDungeonDigestsV01& digests);
  // Imports the dungeon from the session, builds its manifest and keeps both canonical texts; the package
  // digest is the hash of the kept text. The session is not verified again here.
  static VuldoRuntimeMapProductV01 Build(const IVuldoSourceSession& session,
                                         const VuldoStartingDungeonDigestsV01& digests);
  // What the product costs in the content cache: four times the UTF-8 bytes of its two texts. Overflow
  // beyond 32 bits fails.
  static std::int64_t MeasureBytes(const VuldoRuntimeMapProductV01& product);

 private:
  class StartingDungeonDecoder;

  std::shared_ptr<IVuldoRuntimeContentService> content_service_;
  std::shared_ptr<const StartingDungeonDecoder> decoder_;
};

}  // namespace vuldo
