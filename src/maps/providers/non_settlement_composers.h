// The composers behind the non-settlement map provider: the story dungeons, the procedural dungeons (with the
// four-level override state of the session), the quest palace and, given the settlement exterior provider,
// the wilderness windows around settlements, each compiled through the session from the player's copy.
//
// A window is routed to its settlement: the exterior provider's plan gives the generator seed, base map and
// climate of the request, and its product is the settlement package the window is composed against.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "maps/dungeons/dungeon_location_records.h"
#include "maps/providers/non_settlement_provider.h"
#include "maps/wilderness/source_runtime.h"
#include "maps/wilderness/window.h"
#include "source/release_profile.h"

namespace vuldo {

class VuldoSettlementExteriorContentProviderV01;

// The window request of a wilderness map id, from the plan of its settlement, and that settlement's product.
struct VuldoWildernessRuntimeRouteV01 {
  VuldoWildernessRuntimeWindowRequestV01 Request;
  VuldoRuntimeMapProductPtr SettlementProduct;
};

// The wilderness route resolver is folded in here, its only user: it resolves through the given exterior
// provider instead of building a second one, so the settlement index is built once a session.
class VuldoNonSettlementMapComposersV01 final : public IVuldoNonSettlementMapComposersV01 {
 public:
  static constexpr std::string_view ResolverId = "VULDO_SETTLEMENT_WILDERNESS_RUNTIME_ROUTE_RESOLVER_V01";

  // Without `exteriors` no window is served. The override state is validated.
  VuldoNonSettlementMapComposersV01(
      ReleaseProfile profile, VuldoProceduralDungeonFourLevelOverrideStateV01 state,
      std::shared_ptr<const VuldoSettlementExteriorContentProviderV01> exteriors);

  // The lower-case SHA-256 of the override state's canonical text, ":", and the resolver's identity (over the
  // profile's GLOBAL.QDA) or "NO_WILDERNESS_RESOLVER".
  std::string Identity() const override;
  bool ServesWildernessWindows() const override { return exteriors_ != nullptr; }

  VuldoCompiledMapPackageV01 CompileFixedStory(const IVuldoSourceSession& session,
                                               std::string_view map_id) const override;
  VuldoCompiledMapPackageV01 CompileProcedural(const IVuldoSourceSession& session,
                                               std::string_view map_id) const override;
  VuldoCompiledMapPackageV01 CompileCastrelPalace(const IVuldoSourceSession& session) const override;
  VuldoRuntimeMapProductV01 CompileWilderness(const IVuldoSourceSession& session,
                                              std::string_view map_id) const override;

  // The route of a window id. Invalid data "WILDERNESS_ROUTE_MAP_ID_INVALID:<id>" for an id that names no
  // settlement's wilderness, "WILDERNESS_ROUTE_SETTLEMENT_INDEX_SOURCE_MISMATCH" for a settlement index of
  // another session and "WILDERNESS_ROUTE_SETTLEMENT_PLAN_IDENTITY_MISMATCH" for a plan of another place.
  // `CompileWilderness` refuses a settlement product of another session or place with
  // "WILDERNESS_RUNTIME_ROUTE_IDENTITY_MISMATCH".
  VuldoWildernessRuntimeRouteV01 ResolveRoute(const IVuldoSourceSession& session,
                                              std::string_view map_id) const;

 private:
  ReleaseProfile profile_;
  VuldoProceduralDungeonFourLevelOverrideStateV01 state_;
  std::shared_ptr<const VuldoSettlementExteriorContentProviderV01> exteriors_;
  VuldoWildernessExpectedDigestsV01 digests_;
  std::string identity_;
};

}  // namespace vuldo
