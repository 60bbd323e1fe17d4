/*
 * Compiles the maps that are not settlements by handing the source session, with expected digests
 * from the release profile, to the compiler for each kind. The constructor fixes the profile, the
 * override state, the exterior provider and the identity text, and the compile calls only read
 * them. A wilderness window takes two steps: its map id is first resolved to a route holding the
 * neighbouring settlement's product, then the window is compiled over that settlement's package.
 * Only this path needs the exterior provider.
 */
#include "maps/providers/non_settlement_composers.h"

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "maps/dungeons/dungeon_locations.h"
#include "maps/dungeons/procedural_package.h"
#include "maps/dungeons/quest_palace.h"
#include "maps/dungeons/story_binder.h"
#include "maps/model/map_ids.h"
#include "maps/settlements/exact_source_index.h"
#include "maps/settlements/settlement_providers.h"
#include "maps/wilderness/window_compiler.h"
#include "source/archive/source_session.h"

namespace vuldo {
namespace {

// A location id and its settlement's map id differ only in these prefixes: VULDO-LOCATION-7
// belongs to VULDO-MAP-LOCATION-7.
constexpr std::string_view LocationPrefix = "VULDO-LOCATION-";
constexpr std::string_view SettlementPrefix = "VULDO-MAP-LOCATION-";

}  // namespace

// The digests are read from the member profile_, because the parameter has already been moved
// from. Members are initialised in declaration order, so profile_ must stay declared before
// digests_.
VuldoNonSettlementMapComposersV01::VuldoNonSettlementMapComposersV01(
    ReleaseProfile profile, VuldoProceduralDungeonFourLevelOverrideStateV01 state,
    std::shared_ptr<const VuldoSettlementExteriorContentProviderV01> exteriors)
    : profile_(std::move(profile)),
      state_(std::move(state)),
      exteriors_(std::move(exteriors)),
      digests_(VuldoWildernessExpectedDigestsV01::FromProfile(profile_)) {
  // Validation comes before the state is hashed into the identity, so a refused state never yields
  // one.
  state_.Validate();
  // The exterior provider already refused an unvalidated copy; the profile holds that copy's GLOBAL.QDA.
  identity_ = Sha256HexLower(VuldoWorldDungeonLocationCompilerV01::SerializeCanonical(state_)) + ":" +
              (exteriors_ ? std::string(ResolverId) + ":" + ToLower(digests_.GlobalQdaSha256)
                          : std::string("NO_WILDERNESS_RESOLVER"));
}

// The text is the hash of the override state, a colon, then either the resolver id with the
// lower-case GLOBAL.QDA digest or NO_WILDERNESS_RESOLVER, so two composers with different override
// states can be told apart.
std::string VuldoNonSettlementMapComposersV01::Identity() const { return identity_; }

VuldoCompiledMapPackageV01 VuldoNonSettlementMapComposersV01::CompileFixedStory(
    const IVuldoSourceSession& session, std::string_view map_id) const {
  return VuldoWorldDungeonLocationCompilerV01::CompileFixedStoryDungeon(session, map_id, profile_);
}

VuldoCompiledMapPackageV01 VuldoNonSettlementMapComposersV01::CompileProcedural(
    const IVuldoSourceSession& session, std::string_view map_id) const {
  return VuldoWorldDungeonLocationCompilerV01::CompileProceduralDungeon(
      session, map_id, profile_.Files.CityDataSha256.value_or(""), digests_.UnpackedExecutableSha256, state_);
}

VuldoCompiledMapPackageV01 VuldoNonSettlementMapComposersV01::CompileCastrelPalace(
    const IVuldoSourceSession& session) const {
  return VuldoQuestPalaceMapCompilerV01::CompileCastrelPalace(session,
                                                              profile_.Files.CasPalMifSha256.value_or(""));
}

VuldoWildernessRuntimeRouteV01 VuldoNonSettlementMapComposersV01::ResolveRoute(
    const IVuldoSourceSession& session, std::string_view map_id) const {
  RequireOperation(exteriors_ != nullptr, "WILDERNESS_RUNTIME_ROUTE_RESOLVER_REQUIRED");
  session.VerifyStillValid();
  const auto parsed = VuldoWildernessProductRuntimeV01::TryParseMapId(map_id);
  // The size test refuses an id that is the bare prefix, so the settlement id built below always
  // has something after its own prefix.
  RequireData(parsed && parsed->LocationId.starts_with(LocationPrefix) &&
                  parsed->LocationId.size() > LocationPrefix.size(),
              "WILDERNESS_ROUTE_MAP_ID_INVALID:{}", map_id);
  const std::string settlement_map_id =
      std::string(SettlementPrefix) + parsed->LocationId.substr(LocationPrefix.size());
  const auto index = exteriors_->SourceIndex();
  // The plan's seed, MIF name and climate come from this index, so it must have been built from
  // the same source as the session that will compile the window.
  RequireData(index->SourceSessionIdentity() == session.Identity(),
              "WILDERNESS_ROUTE_SETTLEMENT_INDEX_SOURCE_MISMATCH");
  const auto plan = index->RequireExterior(settlement_map_id);
  RequireData(plan.LocationId == parsed->LocationId && plan.MapId == settlement_map_id,
              "WILDERNESS_ROUTE_SETTLEMENT_PLAN_IDENTITY_MISMATCH");
  VuldoWildernessRuntimeRouteV01 route;
  route.SettlementProduct = exteriors_->Require(settlement_map_id);
  // Checked a second time because fetching the settlement product may take a while, and a route
  // must not be handed out for a session that lapsed meanwhile.
  session.VerifyStillValid();
  // Filled by position: the first four values come from the settlement's plan, the block
  // coordinates from the map id itself.
  route.Request = {plan.LocationId, plan.GeneratorSeed, plan.BaseMifName, plan.Environment.ClimateClass,
                   parsed->BlockX,  parsed->BlockY};
  return route;
}

VuldoRuntimeMapProductV01 VuldoNonSettlementMapComposersV01::CompileWilderness(
    const IVuldoSourceSession& session, std::string_view map_id) const {
  // Built just above from this id and session, the route is never missing, foreign or for another window.
  const auto route = ResolveRoute(session, map_id);
  const auto& settlement = route.SettlementProduct;
  RequireData(settlement->SourceSessionIdentity == session.Identity(),
              "WILDERNESS_RUNTIME_ROUTE_IDENTITY_MISMATCH");
  const std::string& location = route.Request.LocationId;
  // Maps the location back to its settlement and compares it with the package actually supplied.
  // The size test runs first because substr throws when its start lies beyond the end.
  RequireData(location.size() >= LocationPrefix.size() &&
                  settlement->Package->Identity.MapId ==
                      std::string(SettlementPrefix) + location.substr(LocationPrefix.size()),
              "WILDERNESS_RUNTIME_ROUTE_IDENTITY_MISMATCH");
  // The package lives as long as the product that holds it.
  const std::shared_ptr<const VuldoNormalizedMapPackage> package = settlement->Package.Shared();
  auto window =
      VuldoWildernessProductRuntimeV01::CompileStreamingWindow(session, route.Request, package, digests_);
  // An id that parses but is not spelled as the window compiler writes it is refused here.
  RequireData(window.MapId == map_id, "WILDERNESS_RUNTIME_PRODUCT_MAP_ID_MISMATCH");
  VuldoRuntimeMapProductV01 product;
  product.ProviderId = VuldoNonSettlementRuntimeMapProviderV01::ProviderId;
  product.SourceSessionIdentity = session.Identity();
  product.MapId = map_id;
  product.MapFamily = window.Package->Identity.MapFamily;
  // The manifest is serialised, and the family above read from the package, before both are moved
  // into the product below; keep that order.
  product.CanonicalManifestJson = VuldoNormalizedMapImporterV02::SerializeCanonical(window.Manifest);
  product.PackageSha256 = window.PackageSha256;
  product.Package = std::move(window.Package);
  product.Manifest = std::move(window.Manifest);
  return product;
}

}  // namespace vuldo
