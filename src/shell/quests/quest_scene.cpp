/*
 * Answers where the player is by asking the loaded world first and the saved game state second.
 * Attach copies the shell's links and takes the gameplay parts from their world, while the queries
 * look the loader up anew on each call. Missing links, loader or session lead to empty strings or
 * null instead of an error.
 */
#include "shell/quests/quest_scene.h"

#include <utility>

#include "gameplay/controller/bound_map.h"
#include "newgame/game_state.h"
#include "scene/builder/prism_generator.h"
#include "scene/loader/map_loader.h"
#include "shell/game_session.h"
#include "world/palaces/palace_registry.h"

namespace vuldo {

void QuestScene::Attach(const WorldShellLinks& links) {
  Links = links;
  const GameplayParts* parts = links.World != nullptr ? links.World->Gameplay() : nullptr;
  if (parts == nullptr) {
    // Clears parts of an earlier world, so no pointer to them outlives this call here.
    Play = {};
    return;
  }
  // ActiveMapId keeps a copy of the map getter and calls it on each use, so it follows later map
  // changes without another Attach.
  Play = {.Record = parts->Record,
          .Talk = parts->Talk,
          .Projection = parts->Projection,
          .Settlements = parts->Settlements,
          .ActiveMapId = [map = parts->Map] {
            const BoundMap* bound = map();
            return bound != nullptr ? bound->MapId : std::string();
          }};
}

void QuestScene::SetStatus(std::string status) const {
  if (Session != nullptr) Session->Status = std::move(status);
}

std::string QuestScene::CurrentMapId() const {
  VuldoProductionMapLoaderV01* loader = Links.World != nullptr ? Links.World->Loader() : nullptr;
  // An empty id from the loader counts as no loaded map.
  if (loader != nullptr && !loader->CurrentMapId().empty()) return loader->CurrentMapId();
  // Without a loaded map, the map the world last committed.
  return Session != nullptr && Session->game ? Session->game->Universal.WorldRuntime.CurrentMapId
                                             : std::string();
}

std::string QuestScene::LoadedMapFamily() const {
  VuldoProductionMapLoaderV01* loader = Links.World != nullptr ? Links.World->Loader() : nullptr;
  // The generator can exist before a package is loaded, so both are tested.
  const NormalizedMapPrismGenerator* generator = loader != nullptr ? loader->CurrentGenerator() : nullptr;
  return generator != nullptr && generator->LoadedPackage() != nullptr
             ? generator->LoadedPackage()->Identity.MapFamily
             : std::string();
}

std::string QuestScene::CurrentLocationId() const {
  VuldoProductionMapLoaderV01* loader = Links.World != nullptr ? Links.World->Loader() : nullptr;
  if (loader != nullptr && !loader->CurrentLocationId().empty()) return loader->CurrentLocationId();
  return Session != nullptr && Session->game ? Session->game->Universal.WorldMap.CurrentLocationId
                                             : std::string();
}

const VuldoPalaceDefinitionV01* QuestScene::CurrentPalace() const {
  const VuldoPalaceRegistryV01* palaces = Links.World != nullptr ? Links.World->Palaces() : nullptr;
  // Null also when the location has no palace.
  return palaces != nullptr ? palaces->TryResolve(CurrentLocationId()) : nullptr;
}

}  // namespace vuldo
