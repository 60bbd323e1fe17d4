// The hidden dungeons of artifact quests: four levels each, built by the shell itself.
//
// An artifact quest sends the player to a procedural dungeon of the world map that must have four levels.
// The route builds it once per map id with a four-level override naming exactly that dungeon, checks that it
// has four levels joined by stairs, gives it its canonical JSON and SHA-256, and keeps it for the life of the
// route; every travel to it, level change in it and load of a game saved in it goes through the map loader
// with that package. A map id counts as an artifact dungeon while any artifact quest, in any state, names it.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "maps/model/package.h"
#include "maps/model/shared_package.h"
#include "maps/providers/manifest.h"
#include "maps/state/load_plan.h"
#include "shell/world/map_router.h"

namespace vuldo {

class GameSession;
class IVuldoSourceSession;
class VuldoProductionMapLoaderV01;
class VuldoWorldLocationRegistryV02;

struct VuldoArtifactDungeonRuntimeMapV01 {
  std::string MapId;
  std::string LocationId;
  std::string ArrivalAnchorId;
  // Shared with the product and the scene made from it.
  VuldoSharedMapPackage Package;
  VuldoMapPackageManifestV01 Manifest;
  std::string PackageJson;
  // Of `PackageJson` in UTF-8, 64 lower-case hex digits.
  std::string PackageSha256;
};

class ArtifactDungeonRoute final : public IMapRoute {
 public:
  struct Services {
    GameSession* Session = nullptr;
    VuldoProductionMapLoaderV01* Loader = nullptr;
    const VuldoWorldLocationRegistryV02* Locations = nullptr;
    // Null while no session of the player's data is active.
    std::shared_ptr<const IVuldoSourceSession> Source;
    // The release profile's digests of CITYDATA and of the unpacked executable.
    std::string CityDataSha256;
    std::string ExecutableSha256;
  };

  explicit ArtifactDungeonRoute(Services services);

  // False without a game or for a blank id.
  bool IsArtifactQuestDungeonMap(std::string_view map_id) const;
  // "ARTIFACT_DUNGEON_QUEST_BINDING_REQUIRED:" and the id when no artifact quest names it;
  // "ARTIFACT_DUNGEON_FOUR_LEVEL_OVERRIDE_POSTCONDITION_FAILED:" and the id when the dungeon built is not
  // four levels joined by stairs (nothing is kept then).
  const VuldoArtifactDungeonRuntimeMapV01& RequireArtifactDungeonRuntimeMap(std::string_view map_id);
  // Whether the package is four levels, indexed 0 to 3, with more than two stairs down and more than two up.
  static bool HasFourJoinedLevels(const VuldoNormalizedMapPackage& package);

  // What the loader is asked for the dungeon: its starting level's player start on the first arrival, at an
  // arrival the order names or where the player stood when the saved state is restored.
  static VuldoProductionMapLoadRequestV01 LoadRequest(const VuldoArtifactDungeonRuntimeMapV01& record,
                                                      const VuldoWorldRuntimeStateV01& world,
                                                      const MapLoadOrder& order, const MapLoadIds& ids);

  // IMapRoute: travel, stairs and loaded saves.
  bool Owns(std::string_view map_id, const VuldoWorldRuntimeStateV01& world) const override;
  VuldoProductionMapLoadResultPrismV01 Load(VuldoWorldRuntimeStateV01& world, const MapLoadOrder& order,
                                            const MapLoadIds& ids) override;

 private:
  Services services_;
  // Built dungeons; never emptied, also across sessions (the copy of the data does not change).
  std::map<std::string, VuldoArtifactDungeonRuntimeMapV01, std::less<>> cache_;
};

}  // namespace vuldo
