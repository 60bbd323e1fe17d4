#include "shell/world/map_router.h"

#include <utility>

#include "base/error.h"
#include "maps/model/package.h"
#include "maps/model/package_index.h"
#include "maps/state/load_planner.h"
#include "maps/state/terrain_projection.h"
#include "maps/wilderness/window.h"
#include "scene/loader/map_loader.h"
#include "scene/loader/product_resolver.h"
#include "shell/game_session.h"
#include "source/coordinate_bridge.h"
#include "source/world/world_locations.h"

namespace vuldo {

MapRouter::MapRouter(Services services)
    : services_(std::move(services)), session_(*services_.Session), loader_(*services_.Loader) {}

void MapRouter::AddRoute(std::shared_ptr<IMapRoute> route) {
  RequireArgument(route != nullptr, "route");
  routes_.push_back(std::move(route));
}

bool MapRouter::CanLoad(std::string_view map_id, const VuldoWorldRuntimeStateV01& world) const {
  if (VuldoProductionMapLoaderV01::IsBootstrapMap(map_id)) return true;
  for (const std::shared_ptr<IMapRoute>& route : routes_)
    if (route->Owns(map_id, world)) return true;
  return interiors_.contains(map_id) || loader_.HasRegisteredMap(map_id);
}

MapLoadIds MapRouter::NextIds() {
  return {session_.Transient.GameSessionGenerationId(), session_.Transient.WorldInstanceGenerationId(),
          session_.NextMapGenerationId()};
}

VuldoProductionMapLoadResultPrismV01 MapRouter::Load(VuldoWorldRuntimeStateV01& world,
                                                     const MapLoadOrder& order) {
  if (services_.PrepareArrival) services_.PrepareArrival();
  const bool bootstrap = VuldoProductionMapLoaderV01::IsBootstrapMap(order.MapId);
  if (!bootstrap) {
    for (const std::shared_ptr<IMapRoute>& route : routes_)
      if (route->Owns(order.MapId, world)) return route->Load(world, order, NextIds());
    if (const VuldoWildernessInteriorRuntimeMapV01* interior = ResolveWildernessInterior(order.MapId, world))
      return LoadWildernessInterior(world, *interior, order);
  }
  RequireOperation(bootstrap || loader_.HasRegisteredMap(order.MapId), "MAP_ROUTE_NOT_FOUND:{}", order.MapId);
  if (windows_ != nullptr) windows_->ReleaseBeforeLoad(order.MapId);
  const MapLoadIds ids = NextIds();
  const std::optional<std::string_view> level =
      order.LevelId ? std::optional<std::string_view>(*order.LevelId) : std::nullopt;
  const std::optional<std::string_view> arrival =
      order.ArrivalId ? std::optional<std::string_view>(*order.ArrivalId) : std::nullopt;
  const std::optional<std::string_view> suppress =
      order.SuppressTransitionCellId ? std::optional<std::string_view>(*order.SuppressTransitionCellId)
                                     : std::nullopt;
  return loader_.LoadRegisteredMap(
      world, order.MapId, level, arrival, order.ExplicitPoint, ids.GameSession, ids.World, ids.Map,
      order.RestoreExistingState && world.Maps.contains(order.MapId), order.PlacePlayerAtArrival,
      order.RequireCompleteBindings, suppress, order.InitialTerrainMutations);
}

const VuldoWildernessInteriorRuntimeMapV01* MapRouter::FindWildernessInterior(std::string_view map_id) const {
  const auto found = interiors_.find(map_id);
  return found == interiors_.end() ? nullptr : &found->second;
}

const VuldoWildernessInteriorRuntimeMapV01& MapRouter::CacheWildernessInterior(
    VuldoWildernessInteriorRuntimeMapV01 interior) {
  RequireArgument(!interior.MapId.empty(), "interior");
  std::string map_id = interior.MapId;
  return interiors_.insert_or_assign(std::move(map_id), std::move(interior)).first->second;
}

const VuldoWildernessInteriorRuntimeMapV01* MapRouter::ResolveWildernessInterior(
    std::string_view map_id, const VuldoWorldRuntimeStateV01& world) {
  if (const VuldoWildernessInteriorRuntimeMapV01* cached = FindWildernessInterior(map_id)) return cached;
  if (!interior_source_) return nullptr;
  std::optional<VuldoWildernessInteriorRuntimeMapV01> compiled = interior_source_(map_id, world);
  if (!compiled) return nullptr;
  return &CacheWildernessInterior(std::move(*compiled));
}

std::uint32_t MapRouter::ProvinceSeed(std::int32_t continental_x, std::int32_t continental_y,
                                      std::int32_t province_index) {
  const std::uint32_t corner = (static_cast<std::uint32_t>(continental_x) << 16) |
                               (static_cast<std::uint32_t>(continental_y) & 0xFFFFu);
  return corner * static_cast<std::uint32_t>(province_index);
}

const VuldoWildernessInteriorRuntimeMapV01& MapRouter::CompileWildernessInterior(
    std::string_view window_map_id, std::string_view entrance_id, std::string_view interior_map_id) {
  RequireOperation(windows_ != nullptr && services_.Source != nullptr && services_.Locations != nullptr,
                   "WILDERNESS_WINDOWS_UNAVAILABLE");
  const VuldoWildernessRuntimeWindowV01& window = windows_->RequireWildernessWindow(window_map_id);
  const VuldoWildernessInteriorEntranceV01* entrance = nullptr;
  for (const VuldoWildernessInteriorEntranceV01& candidate : window.InteriorEntrances)
    if (candidate.EntranceId == entrance_id && candidate.DestinationMapId == interior_map_id)
      entrance = &candidate;
  RequireOperation(entrance != nullptr, "WILDERNESS_INTERIOR_ENTRANCE_NOT_FOUND");
  const VuldoWorldLocationDefinitionV02& location = services_.Locations->Require(window.LocationId);
  const VuldoProvinceDefinitionV01& province = services_.Locations->RequireProvince(location.ProvinceId);
  const std::uint32_t seed =
      ProvinceSeed(province.ContinentalX, province.ContinentalY, location.ProvinceIndex);
  return CacheWildernessInterior(VuldoWildernessInteriorProductRuntimeV01::CompileInterior(
      *services_.Source, *entrance, seed, services_.Digests));
}

VuldoProductionMapLoadResultPrismV01 MapRouter::LoadWildernessInterior(
    VuldoWorldRuntimeStateV01& world, const VuldoWildernessInteriorRuntimeMapV01& interior,
    const MapLoadOrder& order) {
  const MapLoadIds ids = NextIds();
  VuldoProductionMapLoadRequestV01 request;
  request.MapId = interior.MapId;
  request.LocationId = interior.LocationId;
  request.LevelId = order.LevelId
                        ? *order.LevelId
                        : VuldoMapProductResolverV01::RequireStartingLevel(interior.Package).LevelId;
  request.ArrivalAnchorId = order.ArrivalId ? *order.ArrivalId : interior.ArrivalAnchorId;
  request.PackageSha256 = interior.PackageSha256;
  request.GameSessionGenerationId = ids.GameSession;
  request.WorldGenerationId = ids.World;
  request.MapGenerationId = ids.Map;
  request.RestoreExistingState = order.RestoreExistingState && world.Maps.contains(interior.MapId);
  request.PlacePlayerAtArrival = order.PlacePlayerAtArrival;
  request.ExplicitArrivalPoint = order.ExplicitPoint;
  request.SuppressTransitionCellId = order.SuppressTransitionCellId;
  return loader_.Preparer().LoadPackage(interior.Package, interior.Manifest, interior.PackageJson, world,
                                        request, order.RequireCompleteBindings);
}

std::string MapRouter::CellIdAt(const VuldoNormalizedMapPackage& package, std::string_view level_id,
                                VuldoMapPositionV01 position, const VuldoPersistentMapStateV01* state) {
  const VuldoNormalizedCell* cell =
      package.Index().CellAt(level_id, VuldoCoordinateBridgeV01::VuldoUnitsToCell(position.X),
                             VuldoCoordinateBridgeV01::VuldoUnitsToCell(position.Y));
  RequireOperation(cell != nullptr, "WILDERNESS_ARRIVAL_CELL_NOT_FOUND");
  const bool walkable = VuldoMapTransitionDestinationRuntimeV01::IsWalkable(*cell);
  if (state == nullptr) {
    RequireOperation(walkable, "WILDERNESS_ARRIVAL_CELL_NOT_WALKABLE");
    return std::string(cell->CellId);
  }
  RequireOperation(state->MapId == package.Identity.MapId, "ARRIVAL_MAP_STATE_IDENTITY_MISMATCH");
  // Magic may have opened a wall, made a floor or left the player in a chasm or on a raised block.
  namespace arrivals = VuldoProductionMapLoaderRuntimeV01;
  const bool chasm = arrivals::IsSavedChasmArrivalCell(package, *cell, position, *state);
  const bool source =
      walkable || chasm || arrivals::SavedRaisedArrivalSupport(package, *cell, position, *state) != nullptr;
  RequireOperation(
      VuldoTerrainMagicRuntimeV01::ResolveTraversability(*state, level_id, cell->X, cell->Y, source) || chasm,
      "WILDERNESS_ARRIVAL_CELL_NOT_WALKABLE");
  return std::string(cell->CellId);
}

void MapRouter::ResetForSession() {
  interiors_.clear();
  for (const std::shared_ptr<IMapRoute>& route : routes_) route->ResetForSession();
}

}  // namespace vuldo
