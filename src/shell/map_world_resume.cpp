// The first load of an imported classic game. The saved game names no map yet: it resumes on the map and
// level where the classic save stood, loaded fresh, with the player at the classic point and facing, and
// with the classic world's changed walls and floors as the map's first terrain. The map's state keeps them
// from then on, so the projection runs for this load alone. Inside a building the street outside is loaded
// first, at the door's place, so that the way back out has a map to return to.
#include <fmt/format.h>

#include "base/error.h"
#include "base/log/log.h"
#include "newgame/classic/dos_save_converter.h"
#include "newgame/game_state.h"
#include "scene/loader/map_loader.h"
#include "shell/map_world_session.h"
#include "shell/world/map_router.h"
#include "shell/world/transition_director.h"

namespace vuldo {

namespace {

std::optional<VuldoTextStateMap> InitialTerrain(const VuldoNewGameStateV01& game,
                                                const VuldoNormalizedMapPackage* package) {
  const VuldoDosImportResumeStateV01& resume = game.Universal.DosImportResume;
  if (package == nullptr) return std::nullopt;
  const VuldoDosLegacyStateV01* legacy = game.Universal.DosLegacy ? &*game.Universal.DosLegacy : nullptr;
  std::string disposition;
  const std::map<std::string, std::string> entries =
      VuldoDosSaveConverterV01::ProjectCurrentWorldTerrain(legacy, *package, resume.LevelId, disposition);
  LogInformation(fmt::format("DOS_IMPORT_TERRAIN:{}:{}:{}", resume.LevelId, disposition, entries.size()));
  if (entries.empty()) return std::nullopt;
  VuldoTextStateMap terrain;
  for (const auto& [key, value] : entries) terrain.insert_or_assign(key, value);
  return terrain;
}

bool IsExplicitArrivalRefusal(const Error& error) {
  return error.Kind() == ErrorKind::InvalidOperation &&
         error.Message() == "MAP_LOAD_EXPLICIT_ARRIVAL_INVALID";
}

// A fresh load at the point, or at the anchor when the point is refused.
VuldoProductionMapLoadResultPrismV01 LoadAtPoint(MapRouter& router, VuldoWorldRuntimeStateV01& world,
                                                 MapLoadOrder order, const std::string& anchor) {
  if (!order.ExplicitPoint) return router.Load(world, order);
  // A point is taken with the id of the cell it lies in.
  const std::optional<std::string> requested = order.ArrivalId;
  order.ArrivalId =
      TransitionDirector::SourceCellId(order.LevelId.value_or(std::string()), *order.ExplicitPoint);
  try {
    return router.Load(world, order);
  } catch (const Error& error) {
    if (!IsExplicitArrivalRefusal(error)) throw;
  }
  order.ExplicitPoint.reset();
  order.ArrivalId = anchor.empty() ? requested : std::optional<std::string>(anchor);
  return router.Load(world, order);
}

}  // namespace

VuldoProductionMapLoadResultPrismV01 VuldoMapWorldSessionV01::LoadImportResume(GameSession& session) {
  VuldoNewGameStateV01& game = *game_;
  VuldoDosImportResumeStateV01& resume = game.Universal.DosImportResume;
  VuldoWorldRuntimeStateV01& world = game.Universal.WorldRuntime;
  std::optional<VuldoMapPositionV01> point;
  if (resume.VuldoX != 0 || resume.VuldoY != 0) point = VuldoMapPositionV01{resume.VuldoX, resume.VuldoY};

  VuldoProductionMapLoadResultPrismV01 result;
  if (VuldoProductionMapLoaderV01::IsBootstrapMap(resume.MapId)) {
    // The starting dungeon takes a point only through its adoption.
    const std::optional<VuldoTextStateMap> terrain =
        InitialTerrain(game, &loader_->RequireBootstrapPackage());
    const auto adopt = [&](std::optional<VuldoMapPositionV01> at) {
      return loader_->AdoptBootstrap(world, session.Transient.GameSessionGenerationId(),
                                     session.Transient.WorldInstanceGenerationId(),
                                     session.NextMapGenerationId(), false, true, false, at, terrain);
    };
    try {
      result = adopt(point);
    } catch (const Error& error) {
      if (!point || !IsExplicitArrivalRefusal(error)) throw;
      result = adopt(std::nullopt);
    }
  } else {
    RequireOperation(router_ != nullptr, "WORLD_SESSION_SAVED_MAP_NOT_REACHABLE:{}", resume.MapId);
    std::optional<VuldoMapReturnContextV01> back = resume.ExteriorReturn;
    if (back) {
      MapLoadOrder street;
      street.MapId = back->SourceMapId;
      street.LevelId = back->SourceLevelId;
      street.ExplicitPoint = back->SourcePosition;
      street.RestoreExistingState = false;
      LoadAtPoint(*router_, world, street, std::string());
      loader_->CaptureCurrentState(world);
      const VuldoPersistentMapStateV01& outside = world.RequireCurrent();
      back->GameSessionGenerationId = outside.GameSessionGenerationId;
      back->WorldGenerationId = outside.WorldGenerationId;
    }
    const VuldoNormalizedMapPackage* package = nullptr;
    VuldoRuntimeMapProductPtr product;
    try {
      product = loader_->RequireRegisteredProduct(resume.MapId, world);
      package = &product->Package.Get();
    } catch (const Error& error) {
      // A wilderness window has no product of its own to compare: the load shows its own failures.
      LogInformation("DOS_IMPORT_TERRAIN_PACKAGE_UNAVAILABLE:" + error.Message());
    }
    MapLoadOrder order;
    order.MapId = resume.MapId;
    order.LevelId = resume.LevelId;
    order.ExplicitPoint = point;
    if (!point && !resume.ArrivalAnchorId.empty()) order.ArrivalId = resume.ArrivalAnchorId;
    order.RestoreExistingState = false;
    order.InitialTerrainMutations = InitialTerrain(game, package);
    result = LoadAtPoint(*router_, world, order, resume.ArrivalAnchorId);
    if (back) {
      world.KeepReturnContext(resume.MapId, *back);
      back->Validate(resume.MapId, world);
    }
  }
  VuldoPersistentMapStateV01& current = world.RequireCurrent();
  current.PlayerFacing = resume.FacingHeading512 & 511;
  ++current.MutationSequence;
  resume.Complete();
  return result;
}

}  // namespace vuldo
