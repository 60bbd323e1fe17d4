/*
 * Serves map orders for the dungeons that artifact quests name. Load takes the built record from
 * the cache, or compiles, checks and stores it on the first request, then has LoadRequest settle
 * level, arrival and point from the order, the saved map state and the package. The quest check
 * runs ahead of the cache lookup, so even a built dungeon is refused when no artifact quest in the
 * current game names it. A record enters the cache only after its checks have passed.
 */
#include "shell/world/artifact_dungeons.h"

#include <algorithm>
#include <utility>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/strings.h"
#include "maps/dungeons/dungeon_locations.h"
#include "maps/dungeons/procedural_package.h"
#include "maps/model/canonical_json.h"
#include "maps/model/map_ids.h"
#include "maps/model/transitions.h"
#include "maps/state/destinations.h"
#include "newgame/game_state.h"
#include "scene/loader/map_loader.h"
#include "shell/game_session.h"
#include "source/world/world_locations.h"

namespace vuldo {
namespace {

namespace dungeons = VuldoWorldDungeonLocationCompilerV01;
namespace destinations = VuldoMapTransitionDestinationRuntimeV01;

// Scans on past the first match so that a second starting level is caught; none and two fail with
// the same code. The result points into the package, which must outlive it.
const VuldoNormalizedLevel& StartingLevel(const VuldoNormalizedMapPackage& package) {
  const VuldoNormalizedLevel* found = nullptr;
  for (const VuldoNormalizedLevel& level : package.Levels) {
    if (!level.IsStartingLevel) continue;
    RequireOperation(found == nullptr, "ARTIFACT_DUNGEON_STARTING_LEVEL_NOT_UNIQUE");
    found = &level;
  }
  RequireOperation(found != nullptr, "ARTIFACT_DUNGEON_STARTING_LEVEL_NOT_UNIQUE");
  return *found;
}

// Anchors of other levels are skipped, so the rule is one player start for the requested level,
// not one for the whole package.
const VuldoNormalizedAnchor& PlayerStart(const VuldoNormalizedMapPackage& package,
                                         std::string_view level_id) {
  const VuldoNormalizedAnchor* found = nullptr;
  for (const VuldoNormalizedAnchor& anchor : package.PlayerStartAnchors) {
    if (anchor.LevelId != level_id) continue;
    RequireOperation(found == nullptr, "ARTIFACT_DUNGEON_PLAYER_START_NOT_UNIQUE");
    found = &anchor;
  }
  RequireOperation(found != nullptr, "ARTIFACT_DUNGEON_PLAYER_START_NOT_UNIQUE");
  return *found;
}

}  // namespace

// Source is not required here because it may be null; it is checked only when a dungeon has to be
// built, and a cached one is served without it.
ArtifactDungeonRoute::ArtifactDungeonRoute(Services services) : services_(std::move(services)) {
  RequireArgument(services_.Session != nullptr, "session");
  RequireArgument(services_.Loader != nullptr, "loader");
  RequireArgument(services_.Locations != nullptr, "locations");
}

bool ArtifactDungeonRoute::IsArtifactQuestDungeonMap(std::string_view map_id) const {
  const VuldoNewGameStateV01* game = services_.Session->game.get();
  if (game == nullptr || IsBlank(map_id)) return false;
  for (const auto& [id, quest] : game->QuestRuntime().QuestInstances)
    if (quest.Family == VuldoQuestFamilyV01::Artifact &&
        (quest.TargetMapId == map_id || quest.SecondaryTargetMapId == map_id))
      return true;
  return false;
}

bool ArtifactDungeonRoute::HasFourJoinedLevels(const VuldoNormalizedMapPackage& package) {
  if (package.Levels.size() != 4) return false;
  // The indexes are sorted in a copy, so the order of the levels in the package does not matter:
  // 2, 0, 3, 1 passes, while 0, 1, 1, 3 fails.
  std::vector<std::int32_t> indexes;
  for (const VuldoNormalizedLevel& level : package.Levels) indexes.push_back(level.LevelIndex);
  std::sort(indexes.begin(), indexes.end());
  if (indexes != std::vector<std::int32_t>{0, 1, 2, 3}) return false;
  const auto count = [&package](std::string_view kind) {
    return std::count_if(
        package.LevelTransitions().begin(), package.LevelTransitions().end(),
        [kind](const VuldoNormalizedTransition& transition) { return transition.Kind == kind; });
  };
  // Four levels in a row have three joins, so each direction needs at least three transitions:
  // three down and two up gives false. Only the kinds are counted here, not which levels they
  // connect.
  return count(VuldoMapTransitionVocabularyV01::LevelDown) > 2 &&
         count(VuldoMapTransitionVocabularyV01::LevelUp) > 2;
}

const VuldoArtifactDungeonRuntimeMapV01& ArtifactDungeonRoute::RequireArtifactDungeonRuntimeMap(
    std::string_view map_id) {
  RequireOperation(IsArtifactQuestDungeonMap(map_id), "ARTIFACT_DUNGEON_QUEST_BINDING_REQUIRED:{}", map_id);
  if (const auto found = cache_.find(map_id); found != cache_.end()) return found->second;
  RequireOperation(services_.Source != nullptr, "ARTIFACT_DUNGEON_SOURCE_SESSION_REQUIRED");
  const auto bound = dungeons::TryParseWorldBoundMapId(map_id);
  RequireOperation(bound.has_value(), "ARTIFACT_DUNGEON_QUEST_BINDING_REQUIRED:{}", map_id);
  VuldoProceduralDungeonFourLevelOverrideStateV01 state;
  state.Schema = std::string(dungeons::FourLevelOverrideStateSchema);
  state.Keys.push_back({bound->ProvinceIndex, bound->SourceSlot});
  VuldoCompiledMapPackageV01 compiled = dungeons::CompileProceduralDungeon(
      *services_.Source, map_id, services_.CityDataSha256, services_.ExecutableSha256, state);
  RequireOperation(HasFourJoinedLevels(compiled.Package),
                   "ARTIFACT_DUNGEON_FOUR_LEVEL_OVERRIDE_POSTCONDITION_FAILED:{}", map_id);
  const VuldoWorldLocationDefinitionV02* location = nullptr;
  // The search runs through the whole registry, since a second location leading to this map would
  // leave the location and arrival ids ambiguous.
  for (const VuldoWorldLocationDefinitionV02& candidate : services_.Locations->Locations) {
    if (candidate.DestinationMapId != map_id) continue;
    RequireOperation(location == nullptr, "ARTIFACT_DUNGEON_LOCATION_NOT_UNIQUE:{}", map_id);
    location = &candidate;
  }
  RequireOperation(location != nullptr, "ARTIFACT_DUNGEON_LOCATION_NOT_UNIQUE:{}", map_id);
  VuldoArtifactDungeonRuntimeMapV01 record;
  record.MapId = std::string(map_id);
  record.LocationId = location->LocationId;
  record.ArrivalAnchorId = location->ArrivalAnchorId;
  // The JSON must be made before the package is moved into the record, and the digest is taken
  // from that same stored text, so the two match.
  record.PackageJson = VuldoNormalizedMapImporterV02::SerializeCanonical(compiled.Package);
  record.PackageSha256 = Sha256HexLower(record.PackageJson);
  record.Package = std::move(compiled.Package);
  record.Manifest = std::move(compiled.Manifest);
  // Later insertions into a std::map leave its elements in place, so the returned reference stays
  // valid while the route lives.
  return cache_.emplace(std::string(map_id), std::move(record)).first->second;
}

// Answers from the current game's quests alone; the world is not consulted and nothing is built.
bool ArtifactDungeonRoute::Owns(std::string_view map_id, const VuldoWorldRuntimeStateV01&) const {
  return IsArtifactQuestDungeonMap(map_id);
}

VuldoProductionMapLoadRequestV01 ArtifactDungeonRoute::LoadRequest(
    const VuldoArtifactDungeonRuntimeMapV01& record, const VuldoWorldRuntimeStateV01& world,
    const MapLoadOrder& order, const MapLoadIds& ids) {
  // The argument of value_or is evaluated even when the order names a level, so a package without
  // exactly one starting level fails here either way.
  std::string level = order.LevelId.value_or(StartingLevel(record.Package).LevelId);
  std::string arrival = order.ArrivalId.value_or(std::string());
  std::optional<VuldoMapPositionV01> point = order.ExplicitPoint;
  std::optional<std::string> suppressed = order.SuppressTransitionCellId;
  const auto saved = world.Maps.find(record.MapId);
  // The saved state counts only when the order restores, does not place the player at an arrival,
  // and the map has an entry. Otherwise a blank arrival becomes the player start of the chosen
  // level.
  if (!order.RestoreExistingState || order.PlacePlayerAtArrival || saved == world.Maps.end()) {
    if (IsBlank(arrival)) arrival = PlayerStart(record.Package, level).AnchorId;
  } else {
    // Saved values replace the level, point and arrival of the order. The point is set first
    // because the arrival cell is looked up from it.
    level = saved->second.LastLevelId;
    point = saved->second.PlayerPosition;
    arrival = MapRouter::CellIdAt(record.Package, level, *point, &saved->second);
  }
  // An arrival that names a cell is resolved to the cell and point where the player ends up. A
  // point already known, from the order or the saved state, skips this.
  if (!point && arrival.find(":cell:") != std::string::npos) {
    const VuldoMapCellDestinationV01 cell = destinations::ParseCell(arrival);
    const VuldoMapTransitionArrivalV01 resolved = destinations::ResolveArrival(record.Package, cell);
    // Uses the cell named by the order, not the resolved one, so it must be read before arrival is
    // overwritten. An empty id counts as none given.
    if (!suppressed || suppressed->empty()) suppressed = cell.CellId;
    arrival = resolved.ArrivalCellId;
    point = resolved.ArrivalPoint;
  }
  VuldoProductionMapLoadRequestV01 request;
  request.MapId = record.MapId;
  request.LocationId = record.LocationId;
  request.LevelId = level;
  request.ArrivalAnchorId = arrival;
  request.PackageSha256 = record.PackageSha256;
  request.GameSessionGenerationId = ids.GameSession;
  request.WorldGenerationId = ids.World;
  request.MapGenerationId = ids.Map;
  // The first arrival has nothing to restore.
  request.RestoreExistingState = order.RestoreExistingState && saved != world.Maps.end();
  request.PlacePlayerAtArrival = order.PlacePlayerAtArrival;
  request.ExplicitArrivalPoint = point;
  request.SuppressTransitionCellId = suppressed;
  return request;
}

VuldoProductionMapLoadResultPrismV01 ArtifactDungeonRoute::Load(VuldoWorldRuntimeStateV01& world,
                                                                const MapLoadOrder& order,
                                                                const MapLoadIds& ids) {
  // Building the record and the request only reads the world, so a failure in either comes before
  // the preparer can change it.
  const VuldoArtifactDungeonRuntimeMapV01& record = RequireArtifactDungeonRuntimeMap(order.MapId);
  return services_.Loader->Preparer().LoadPackage(record.Package, record.Manifest, record.PackageJson, world,
                                                  LoadRequest(record, world, order, ids), true);
}

}  // namespace vuldo
