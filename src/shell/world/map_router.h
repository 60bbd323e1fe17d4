// The one "load this map id" of the world flow: travel, stairs, doors and a loaded save all load through it.
//
// A map id goes to the first route that owns it: the starting dungeon (adopted in place, as the loader
// does), then the routes added with `AddRoute` in their order (wilderness windows, artifact dungeons), then
// the wilderness interiors compiled this session, then the maps that the map provider registers. Every load
// takes the running session's game-session and world generation ids and a fresh map generation id, so that
// within one session the map ids only grow.
//
// It keeps, for the session, every interior compiled behind a wilderness entrance by its map id, and
// answers which cell a position stands on (`CellIdAt`). `ResetForSession` forgets the interiors and tells
// every route. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maps/state/destinations.h"
#include "maps/state/world_state.h"
#include "maps/wilderness/interior_compiler.h"
#include "scene/loader/load_result.h"

namespace vuldo {

class GameSession;
class IVuldoSourceSession;
class VuldoProductionMapLoaderV01;
class VuldoWorldLocationRegistryV02;
struct VuldoNormalizedMapPackage;
struct VuldoWildernessRuntimeWindowV01;

// What one load asks for. Without a level the map's starting level is taken, without an arrival the
// loader's own arrival rule applies.
struct MapLoadOrder {
  std::string MapId;
  std::optional<std::string> LevelId;
  std::optional<std::string> ArrivalId;
  std::optional<VuldoMapPositionV01> ExplicitPoint;
  // Apply the map's saved state when the world state holds one.
  bool RestoreExistingState = true;
  bool PlacePlayerAtArrival = true;
  bool RequireCompleteBindings = true;
  // The transitions on this cell do not fire until the player has stepped off it.
  std::optional<std::string> SuppressTransitionCellId;
  // Taken only by a fresh load of a map that has no state yet.
  std::optional<VuldoTextStateMap> InitialTerrainMutations;
};

// The generation ids that one load passes to the loader.
struct MapLoadIds {
  std::int64_t GameSession = 0;
  std::int64_t World = 0;
  std::int64_t Map = 0;
};

// A family of maps that the router does not load itself.
class IMapRoute {
 public:
  virtual ~IMapRoute() = default;
  // Never fails.
  virtual bool Owns(std::string_view map_id, const VuldoWorldRuntimeStateV01& world) const = 0;
  virtual VuldoProductionMapLoadResultPrismV01 Load(VuldoWorldRuntimeStateV01& world,
                                                    const MapLoadOrder& order, const MapLoadIds& ids) = 0;
  // A new or loaded game begins: drop what belongs to the old one.
  virtual void ResetForSession() {}
};

// The wilderness windows of the running game, as the wilderness streaming holds them.
class IWildernessWindows {
 public:
  virtual ~IWildernessWindows() = default;
  // The compiled window of `map_id`; fails when it cannot be had.
  virtual const VuldoWildernessRuntimeWindowV01& RequireWildernessWindow(std::string_view map_id) = 0;
  // Begins preparing the window's scene out of sight, so that the way back to it is ready.
  virtual void StartWildernessRuntimePreparation(std::string_view map_id) = 0;
  // A registered map is about to be loaded: lets go of the windows that its location will not need, before
  // the load takes memory of its own.
  virtual void ReleaseBeforeLoad(std::string_view map_id) = 0;
};

class MapRouter {
 public:
  // What the router reaches; every member outlives it.
  struct Services {
    GameSession* Session = nullptr;
    VuldoProductionMapLoaderV01* Loader = nullptr;
    // The classic files and their digests, which interiors behind wilderness entrances are compiled from.
    std::shared_ptr<const IVuldoSourceSession> Source;
    VuldoWildernessExpectedDigestsV01 Digests;
    const VuldoWorldLocationRegistryV02* Locations = nullptr;
    // Readies the player's body for being placed, before every load; may be empty.
    std::function<void()> PrepareArrival;
  };

  // Compiles the interior behind a wilderness entrance that the cache lacks (after a game saved inside one
  // was loaded), from the world state that leads to it; none when the map id is no such interior.
  using InteriorSource = std::function<std::optional<VuldoWildernessInteriorRuntimeMapV01>(
      std::string_view map_id, const VuldoWorldRuntimeStateV01& world)>;

  explicit MapRouter(Services services);

  void AddRoute(std::shared_ptr<IMapRoute> route);
  void SetInteriorSource(InteriorSource source) { interior_source_ = std::move(source); }
  // Null until the wilderness streaming is wired; then the windows come from it.
  void SetWildernessWindows(IWildernessWindows* windows) { windows_ = windows; }
  IWildernessWindows* WildernessWindows() const { return windows_; }

  // Whether some route would take the map.
  bool CanLoad(std::string_view map_id, const VuldoWorldRuntimeStateV01& world) const;

  // The running session's ids, with the next map generation id.
  MapLoadIds NextIds();
  // Loads by the route that owns the map; "MAP_ROUTE_NOT_FOUND:" and the id when none does.
  VuldoProductionMapLoadResultPrismV01 Load(VuldoWorldRuntimeStateV01& world, const MapLoadOrder& order);

  // The wilderness interiors of the session, by map id.
  const VuldoWildernessInteriorRuntimeMapV01* FindWildernessInterior(std::string_view map_id) const;
  const VuldoWildernessInteriorRuntimeMapV01& CacheWildernessInterior(
      VuldoWildernessInteriorRuntimeMapV01 interior);
  // Compiles and caches the interior behind the entrance `entrance_id` of window `window_map_id`, which
  // leads to `interior_map_id`; "WILDERNESS_WINDOWS_UNAVAILABLE" without windows, and
  // "WILDERNESS_INTERIOR_ENTRANCE_NOT_FOUND" when the window has no such entrance.
  const VuldoWildernessInteriorRuntimeMapV01& CompileWildernessInterior(std::string_view window_map_id,
                                                                        std::string_view entrance_id,
                                                                        std::string_view interior_map_id);
  // The seed of a province's dens: its continental corner packed into 32 bits, times its index.
  static std::uint32_t ProvinceSeed(std::int32_t continental_x, std::int32_t continental_y,
                                    std::int32_t province_index);
  // Loads a compiled interior's package; the order's level, arrival and point are used as given.
  VuldoProductionMapLoadResultPrismV01 LoadWildernessInterior(
      VuldoWorldRuntimeStateV01& world, const VuldoWildernessInteriorRuntimeMapV01& interior,
      const MapLoadOrder& order);

  // The cell of `package`'s level `level_id` that `position` (classic units) stands on, when the player may
  // stand there: "WILDERNESS_ARRIVAL_CELL_NOT_FOUND" or "WILDERNESS_ARRIVAL_CELL_NOT_WALKABLE" otherwise, and
  // "ARRIVAL_MAP_STATE_IDENTITY_MISMATCH" for a saved state of another map. With a saved state the terrain
  // that magic changed counts, and so do a saved place in a chasm the player may occupy or on a raised block.
  static std::string CellIdAt(const VuldoNormalizedMapPackage& package, std::string_view level_id,
                              VuldoMapPositionV01 position, const VuldoPersistentMapStateV01* state);

  void ResetForSession();

 private:
  // The interior from the cache, else compiled by the interior source and cached; null when neither has it.
  const VuldoWildernessInteriorRuntimeMapV01* ResolveWildernessInterior(
      std::string_view map_id, const VuldoWorldRuntimeStateV01& world);

  Services services_;
  GameSession& session_;
  VuldoProductionMapLoaderV01& loader_;
  IWildernessWindows* windows_ = nullptr;
  std::vector<std::shared_ptr<IMapRoute>> routes_;
  std::map<std::string, VuldoWildernessInteriorRuntimeMapV01, std::less<>> interiors_;
  InteriorSource interior_source_;
};

}  // namespace vuldo
