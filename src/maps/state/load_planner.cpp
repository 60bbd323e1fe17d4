/*
 * Checks a load request against its map package, manifest and world state, and resolves it into a
 * load plan. Control enters at Prepare: the package and manifest are checked first, then seed
 * terrain, arrival point and suppressed transition, and the plan is filled from the results. When
 * the world already holds the map, its saved state is checked against the plan and may be rebound
 * to a new package digest, which is the one change made to the world. The public arrival
 * predicates at the end serve the explicit arrival check, where they admit cells that ordinary
 * walkability refuses. Passed package checks are remembered in a small table shared between
 * threads.
 */
#include "maps/state/load_planner.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"
#include "maps/import/surface_rules.h"
#include "maps/model/entrance_approach.h"
#include "maps/model/package_index.h"
#include "maps/providers/runtime_map_product.h"
#include "maps/state/terrain_mutations.h"
#include "maps/state/terrain_projection.h"
#include "source/coordinate_bridge.h"

namespace vuldo::VuldoProductionMapLoaderRuntimeV01 {
namespace {

namespace Terrain = VuldoTerrainMagicRuntimeV01;
namespace Bridge = VuldoCoordinateBridgeV01;

// Every anchor, in the order player start, monster spawn, NPC, item, loot, quest, trigger.
std::vector<const VuldoNormalizedAnchor*> AllAnchors(const VuldoNormalizedMapPackage& package) {
  // The pointers lead into the package's own lists, so they are good only while the package lives
  // and those lists are unchanged.
  std::vector<const VuldoNormalizedAnchor*> anchors;
  for (const auto* list :
       {&package.PlayerStartAnchors, &package.MonsterSpawnAnchors, &package.NpcAnchors, &package.ItemAnchors,
        &package.LootAnchors, &package.QuestAnchors, &package.TriggerAnchors}) {
    for (const VuldoNormalizedAnchor& anchor : *list) anchors.push_back(&anchor);
  }
  return anchors;
}

std::int32_t Count(std::size_t size) { return static_cast<std::int32_t>(size); }

// Takes its list by value, so sorting never disturbs the order kept in the manifest.
std::vector<std::string> Sorted(std::vector<std::string> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Compares the manifest with the package from cheap facts to costly ones: contract fields, level
// order, counts, ids, then references. The first difference raises its code, and neither argument
// is changed.
void ValidateContract(const VuldoNormalizedMapPackage& package, const VuldoMapPackageManifestV01& manifest) {
  RequireOperation(package.Identity.SchemaId == "VULDO_NORMALIZED_MAP_PACKAGE_SCHEMA_V01" &&
                       manifest.Schema == VuldoMapPackageCompilerV02::ManifestSchema &&
                       manifest.CompilerId == VuldoMapPackageCompilerV02::CompilerId &&
                       manifest.MapId == package.Identity.MapId &&
                       manifest.PresentationProfile == "CLASSIC_ORIGINAL" &&
                       !manifest.RawOriginalPayloadEmbedded &&
                       manifest.PersistentStateOwner == VuldoMapPackageCompilerV02::PersistentStateOwner,
                   "MAP_PACKAGE_MANIFEST_CONTRACT_MISMATCH");

  // Levels must agree in order as well as in name. The size comparison comes first because the
  // loop indexes both lists with one counter, and the loop stops at the first difference.
  bool levels = manifest.Levels.size() == package.Levels.size();
  for (std::size_t i = 0; levels && i < package.Levels.size(); ++i) {
    levels = manifest.Levels[i].LevelId == package.Levels[i].LevelId;
  }
  RequireOperation(levels, "MAP_PACKAGE_LEVEL_MANIFEST_MISMATCH");

  const std::pair<std::string_view, std::size_t> counts[] = {
      {"levels", package.Levels.size()},
      {"cells", package.CellRegistry().size()},
      {"walls", package.WallDescriptors.size()},
      {"floors", package.FloorDescriptors.size()},
      {"ceilings", package.CeilingDescriptors.size()},
      {"doors", package.DoorDescriptors.size()},
      {"transitions", package.LevelTransitions().size()},
      {"automap_levels", package.AutomapTopology.size()},
  };
  for (const auto& [key, count] : counts) {
    // A count missing from the manifest fails just like a wrong one. Keys in the manifest beyond
    // these are not looked at.
    const auto stated = manifest.StructuralCounts.find(std::string(key));
    RequireOperation(stated != manifest.StructuralCounts.end() && stated->second == Count(count),
                     "MAP_PACKAGE_STRUCTURAL_COUNT_MISMATCH");
  }

  std::vector<std::string_view> ids;
  for (const auto& cell : package.CellRegistry()) ids.push_back(cell.CellId);
  for (const auto& door : package.DoorDescriptors) ids.push_back(door.DoorId);
  for (const auto& transition : package.LevelTransitions()) ids.push_back(transition.TransitionId);
  for (const VuldoNormalizedAnchor* anchor : AllAnchors(package)) ids.push_back(anchor->AnchorId);
  // One set serves cells, doors, transitions and anchors together, so a door that shares its id
  // with a cell is a collision too. The set holds views into the package, not copies.
  std::unordered_set<std::string_view> seen;
  for (const std::string_view id : ids) {
    RequireOperation(!IsBlank(id) && seen.insert(id).second, "MAP_PACKAGE_STABLE_ID_COLLISION");
  }
  // The colon is part of the prefix so that one map's name cannot pass for the start of another's:
  // for map "M1" the prefix "M1:" refuses "M10:door".
  const std::string owner = package.Identity.MapId + ":";
  for (const std::string_view id : ids) {
    RequireOperation(id.starts_with(owner), "MAP_PACKAGE_STABLE_ID_OWNER_MISMATCH");
  }

  std::vector<std::string> transitions, quests;
  for (const auto& transition : package.LevelTransitions()) transitions.push_back(transition.TransitionId);
  for (const auto& anchor : package.QuestAnchors) quests.push_back(anchor.AnchorId);
  // Both sides are sorted, so the manifest may list its ids in any order, but each id must be
  // there exactly as often as in the package.
  RequireOperation(Sorted(manifest.TransitionIds) == Sorted(transitions) &&
                       Sorted(manifest.QuestAnchors) == Sorted(quests),
                   "MAP_PACKAGE_MANIFEST_STABLE_REFERENCE_MISMATCH");
}

}  // namespace

// Packages are immutable once indexed, so a package and manifest that passed once pass again: `Prepare`
// runs twice for every load, the uniqueness check walks every id of the map, and the worker that compiles a
// wilderness window checks it ahead of the windows being committed between.
//
// A manifest that passed is remembered by the digest of its text, not by a copy. A copy is some hundreds of
// small blocks, made in the middle of a load's or a compile's passing ones and kept for the next sixteen
// loads, which would leave holes around each in the pool that made it.
void ValidatePackageManifest(const VuldoNormalizedMapPackage& package,
                             const VuldoMapPackageManifestV01& manifest) {
  // One remembered success. Both the package's serial and the digest of the manifest text must
  // match, so a changed manifest for the same package is checked again.
  struct Passed {
    std::uint64_t Serial = 0;
    Sha256Digest Manifest{};
  };
  static std::mutex gate;
  static std::array<Passed, 16> passed;
  static std::size_t next = 0;
  // Writing and hashing the manifest happen before the lock is taken, so threads do not wait on
  // each other for that work.
  const Passed checked{package.Serial(), Sha256(json::Write(manifest, json::Lines))};
  {
    // The lock is released before the full check below. Two threads may therefore check the same
    // pair at once and both store it, which costs a slot but changes no result.
    const std::lock_guard lock(gate);
    for (const Passed& known : passed) {
      if (known.Serial == checked.Serial && known.Manifest == checked.Manifest) return;
    }
  }
  // A failure leaves by exception here, before anything is stored, so a refused pair is never
  // remembered and is checked in full the next time.
  ValidateContract(package, manifest);
  const std::lock_guard lock(gate);
  // The table is a ring: after slot 15 the index returns to 0, and the seventeenth stored entry
  // replaces the first.
  passed[next] = checked;
  next = (next + 1) % passed.size();
}

namespace {

VuldoMapPositionV01 Point(const VuldoNormalizedAnchor& anchor) {
  const auto point =
      Bridge::CanonicalCellSubcellToVuldoUnits(anchor.X, anchor.Y, anchor.SubcellX, anchor.SubcellY);
  return {point.X, point.Y};
}

// The saved state is the player's own at this point of this cell.
bool IsSavedPosition(const VuldoNormalizedMapPackage& package, const VuldoNormalizedCell& cell,
                     VuldoMapPositionV01 point, const VuldoPersistentMapStateV01& saved) {
  // The point must equal the saved one exactly and also lie in the given cell. A nearby point in
  // the same cell does not count, so the exceptions built on this admit only the place where the
  // player was saved.
  return saved.MapId == package.Identity.MapId && saved.LastLevelId == cell.LevelId &&
         saved.PlayerPosition == point && Bridge::VuldoUnitsToCell(point.X) == cell.X &&
         Bridge::VuldoUnitsToCell(point.Y) == cell.Y;
}

// The single element of a lookup that a valid package holds at most once.
template <class T, class Match>
const T* Single(const std::vector<T>& items, Match match, std::string_view what) {
  // The scan goes on after a match, because only a second match can show that the item is not
  // unique. No match gives null, which callers must handle; with "TRANSITION" a second one raises
  // MAP_LOAD_TRANSITION_NOT_UNIQUE.
  const T* found = nullptr;
  for (const T& item : items) {
    if (!match(item)) continue;
    RequireOperation(found == nullptr, "MAP_LOAD_{}_NOT_UNIQUE", what);
    found = &item;
  }
  return found;
}

// The cell's wall, upper walls aside; the package index holds at most one.
const VuldoNormalizedSurfaceDescriptor* CellWall(const VuldoNormalizedMapPackage& package,
                                                 const VuldoNormalizedCell& cell) {
  return package.Index().WallAt(cell.LevelId, cell.X, cell.Y);
}

// A wall from any other source layer counts as no wall and gives null, so the callers' tests on
// kind and collider apply to MAP1 walls alone.
const VuldoNormalizedSurfaceDescriptor* Map1Wall(const VuldoNormalizedMapPackage& package,
                                                 const VuldoNormalizedCell& cell) {
  const VuldoNormalizedSurfaceDescriptor* wall = CellWall(package, cell);
  return wall != nullptr && wall->SourceLayer == "MAP1" ? wall : nullptr;
}

// Decides whether a player may come back out of a building onto an edge cell that is not walkable.
// The suppressed cell names the entrance transition, while `cell` is where the player will stand;
// the two are linked through the entrance's selected approach.
bool IsAuthorizedSourceBuildingPartialEdgeReturn(const VuldoNormalizedMapPackage& package,
                                                 const VuldoProductionMapLoadRequestV01& request,
                                                 const VuldoNormalizedCell& cell) {
  if (!request.RestoreExistingState || !request.PlacePlayerAtArrival || !request.SuppressTransitionCellId ||
      IsBlank(*request.SuppressTransitionCellId)) {
    return false;
  }
  VuldoMapCellDestinationV01 destination;
  // A malformed id only means that this exception does not apply, so an invalid-operation error
  // becomes false. Errors of any other kind are passed on.
  try {
    destination = VuldoMapTransitionDestinationRuntimeV01::ParseCell(*request.SuppressTransitionCellId);
  } catch (const Error& error) {
    if (error.Kind() == ErrorKind::InvalidOperation) return false;
    throw;
  }
  if (destination.MapId != request.MapId || destination.LevelId != request.LevelId) return false;
  const VuldoNormalizedTransition* transition = Single(
      package.LevelTransitions(),
      [&](const auto& t) {
        return t.LevelId == request.LevelId && t.X == destination.CellX && t.Y == destination.CellY;
      },
      "TRANSITION");
  if (transition == nullptr || transition->Kind != "INTERIOR_ENTER" ||
      transition->ActivationPolicy != "CONTACT_INTERACT" || !transition->BuildingAccess) {
    return false;
  }
  const auto& approaches = package.Index().EntranceApproaches();
  const auto resolution = approaches.find(transition->TransitionId);
  // By now the transition is known to be a building entrance, so a missing or ambiguous approach
  // is raised as an error rather than answered with false.
  RequireOperation(resolution != approaches.end() && resolution->second.SelectedApproaches.size() == 1,
                   "MAP_LOAD_PARTIAL_EDGE_APPROACH_NOT_UNIQUE");
  const VuldoBuildingEntranceApproachV01& approach = resolution->second.SelectedApproaches.front();
  // The authority is searched for the partial-edge text rather than compared with it, so it may
  // carry other text as well.
  if (approach.ApproachCellId != cell.CellId ||
      approach.Authority.find(VuldoBuildingEntranceApproachResolverV01::PartialEdgeApproachAuthority) ==
          std::string::npos) {
    return false;
  }
  const VuldoNormalizedSurfaceDescriptor* wall = CellWall(package, cell);
  return wall != nullptr && wall->Kind == "Edge" && !wall->ColliderEnabled;
}

// The settled arrival, as it goes into both the plan and the fingerprint. Id is an anchor id, or
// the cell id when the request gave an explicit point.
struct Arrival {
  std::string Id;
  VuldoMapPositionV01 Point;
  bool PartialEdge = false;
};

// Accepts a point given by the caller. Its cell is derived from the point, and the request's
// arrival id must then name that same cell. Walkability starts from the package, is widened by the
// exceptions for unusual cells, and is finally put to the saved or seed terrain.
Arrival ExplicitArrival(const VuldoNormalizedMapPackage& package,
                        const VuldoProductionMapLoadRequestV01& request,
                        const VuldoWorldRuntimeStateV01& world) {
  RequireOperation(!IsBlank(request.ArrivalAnchorId), "MAP_LOAD_EXPLICIT_ARRIVAL_ID_REQUIRED");
  const VuldoMapPositionV01 point = *request.ExplicitArrivalPoint;
  const std::int32_t x = Bridge::VuldoUnitsToCell(point.X);
  const std::int32_t y = Bridge::VuldoUnitsToCell(point.Y);
  const std::int32_t subcell_x = Bridge::VuldoUnitsToSubcellUnits(point.X);
  const std::int32_t subcell_y = Bridge::VuldoUnitsToSubcellUnits(point.Y);
  const VuldoNormalizedCell* cell = package.Index().CellAt(request.LevelId, x, y);
  RequireOperation(cell != nullptr, "MAP_LOAD_EXPLICIT_ARRIVAL_CELL_NOT_FOUND");

  bool open = !cell->Solid && (cell->WalkableWithoutDoors || cell->WalkableWhenDoorOpen);
  bool partial = false;
  if (!open) {
    // The partial-edge test runs first because its result is also reported in the plan; the source
    // test is tried only when it fails.
    partial = IsAuthorizedSourceBuildingPartialEdgeReturn(package, request, *cell);
    open = partial || IsSourceNonCollidingArrivalCell(package, *cell);
  }

  // This first answer stands when there is neither saved state to restore nor seed terrain. A
  // restore without a saved state also keeps it, and is refused later in Prepare.
  bool traversable = open;
  const auto saved = world.Maps.find(request.MapId);
  if (request.RestoreExistingState && saved != world.Maps.end()) {
    const VuldoPersistentMapStateV01& state = saved->second;
    open = open || IsSavedPartialWallArrivalCell(package, *cell, point, state);
    const bool chasm = IsSavedChasmArrivalCell(package, *cell, point, state);
    const bool raised = SavedRaisedArrivalSupport(package, *cell, point, state) != nullptr;
    // The exceptions count as open ground before the saved terrain has its say, so changed terrain
    // can still close the cell. A saved chasm position has a second way through, by the occupancy
    // rule for typed chasms.
    traversable = Terrain::ResolveTraversability(state, request.LevelId, x, y, open || chasm || raised) ||
                  (chasm && Terrain::IsTypedChasmOccupancyAllowed(state, *cell));
  } else if (!request.RestoreExistingState && request.InitialTerrainMutations &&
             !request.InitialTerrainMutations->empty()) {
    // The terrain queries take a map state, so a temporary one is filled with the seed entries
    // alone. The world is not touched, and the arrival is judged as the ground will be once the
    // seed is applied.
    VuldoPersistentMapStateV01 scratch;
    scratch.TerrainMutationByKey = *request.InitialTerrainMutations;
    traversable = Terrain::ResolveTraversability(scratch, request.LevelId, x, y, open) ||
                  Terrain::IsTypedChasmOccupancyAllowed(scratch, *cell);
  }
  // A cell side is 128 units, so offsets within a cell run from 0 to 127. A wrong id, a negative
  // point and a blocked cell all raise this one code.
  RequireOperation(request.ArrivalAnchorId == cell->CellId && point.X >= 0 && point.Y >= 0 &&
                       subcell_x >= 0 && subcell_x <= 127 && subcell_y >= 0 && subcell_y <= 127 &&
                       traversable,
                   "MAP_LOAD_EXPLICIT_ARRIVAL_INVALID");
  return {cell->CellId, point, partial};
}

// An explicit point takes precedence over anchors. Otherwise the choice is limited to anchors on
// the requested level, so an existing anchor id from another level is reported as not found.
Arrival ChooseArrival(const VuldoNormalizedMapPackage& package,
                      const VuldoProductionMapLoadRequestV01& request,
                      const VuldoWorldRuntimeStateV01& world) {
  if (request.ExplicitArrivalPoint) return ExplicitArrival(package, request, world);
  std::vector<const VuldoNormalizedAnchor*> level_anchors;
  for (const VuldoNormalizedAnchor* anchor : AllAnchors(package)) {
    if (anchor->LevelId == request.LevelId) level_anchors.push_back(anchor);
  }
  const VuldoNormalizedAnchor* chosen = nullptr;
  // Without an anchor id the level must have exactly one anchor whose role is PLAYER_START. None
  // and several raise the same code, so with two starts the caller has to name one.
  if (IsBlank(request.ArrivalAnchorId)) {
    std::int32_t starts = 0;
    for (const VuldoNormalizedAnchor* anchor : level_anchors) {
      if (anchor->Role != "PLAYER_START") continue;
      chosen = anchor;
      ++starts;
    }
    RequireOperation(starts == 1, "MAP_LOAD_ARRIVAL_ANCHOR_REQUIRED");
  } else {
    for (const VuldoNormalizedAnchor* anchor : level_anchors) {
      if (anchor->AnchorId != request.ArrivalAnchorId) continue;
      RequireOperation(chosen == nullptr, "MAP_LOAD_ARRIVAL_ANCHOR_NOT_UNIQUE");
      chosen = anchor;
    }
    RequireOperation(chosen != nullptr, "MAP_LOAD_ARRIVAL_ANCHOR_NOT_FOUND");
  }
  return {chosen->AnchorId, Point(*chosen), false};
}

void ValidateInitialTerrain(const VuldoNormalizedMapPackage& package,
                            const VuldoProductionMapLoadRequestV01& request,
                            const VuldoWorldRuntimeStateV01& world) {
  // Absent and empty maps both mean that there is no seed terrain, here as in the arrival check,
  // the fingerprint and the plan.
  if (!request.InitialTerrainMutations || request.InitialTerrainMutations->empty()) return;
  RequireOperation(!request.RestoreExistingState && !world.Maps.contains(request.MapId),
                   "MAP_INITIAL_TERRAIN_REQUIRES_FRESH_LOAD");
  for (const auto& [key, value] : *request.InitialTerrainMutations) {
    Terrain::MutationKeyParts parts;
    // The key is parsed before its parts are read; the order of these conditions matters because
    // `parts` is filled by the parse. Every entry must lie on the requested level, in a cell that
    // exists.
    RequireOperation(Terrain::IsStoredMutationValid(key, value) && Terrain::TryParseMutationKey(key, parts) &&
                         parts.LevelId == request.LevelId &&
                         package.Index().CellAt(request.LevelId, parts.X, parts.Y) != nullptr,
                     "MAP_INITIAL_TERRAIN_CELL_INVALID");
  }
}

void ValidateSuppression(const VuldoNormalizedMapPackage& package,
                         const VuldoProductionMapLoadRequestV01& request) {
  // Only an absent or empty id skips the check. An id of spaces goes on to the parser and is
  // refused there.
  if (!request.SuppressTransitionCellId || request.SuppressTransitionCellId->empty()) return;
  const VuldoMapCellDestinationV01 cell =
      VuldoMapTransitionDestinationRuntimeV01::ParseCell(*request.SuppressTransitionCellId);
  const bool transition =
      std::any_of(package.LevelTransitions().begin(), package.LevelTransitions().end(),
                  [&](const VuldoNormalizedTransition& t) {
                    return t.LevelId == request.LevelId && t.X == cell.CellX && t.Y == cell.CellY;
                  });
  // Suppression is allowed only with an explicit arrival point, and the named cell must hold a
  // transition on the requested level. It need not be the arrival cell itself.
  RequireOperation(request.ExplicitArrivalPoint && cell.MapId == request.MapId &&
                       cell.LevelId == request.LevelId && transition,
                   "MAP_LOAD_TRANSITION_SUPPRESSION_INVALID");
}

std::string Sha256Text(std::string_view text) { return Sha256HexLower(text); }

// Hashes the inputs as lines in a fixed order, so moving, adding or respelling a field changes
// every fingerprint. The restore and placement flags are not among the lines: requests that differ
// only in those get the same value.
std::string Fingerprint(const VuldoMapPackageManifestV01& manifest,
                        const VuldoProductionMapLoadRequestV01& request, const Arrival& arrival) {
  const std::string values[] = {
      std::string(LoaderId),
      manifest.CompilerId,
      std::string(VuldoMapPresentationCompilerId),
      request.MapId,
      request.LocationId,
      request.LevelId,
      arrival.Id,
      std::to_string(arrival.Point.X),
      std::to_string(arrival.Point.Y),
      request.SuppressTransitionCellId.value_or(""),
      arrival.PartialEdge ? "True" : "False",
      request.PackageSha256,
      std::to_string(request.GameSessionGenerationId),
      std::to_string(request.WorldGenerationId),
      std::to_string(request.MapGenerationId),
  };
  std::string fingerprint = Sha256Text(Join(values, "\n"));
  // Returning here gives a request with an empty terrain map the same fingerprint as one with
  // none.
  if (!request.InitialTerrainMutations || request.InitialTerrainMutations->empty()) return fingerprint;
  std::vector<std::string> entries;
  for (const auto& [key, value] : *request.InitialTerrainMutations) entries.push_back(key + "=" + value);
  // Entries are ordered by key alone, not by whole text. For the keys "a" and "a-b", whole texts
  // would put "a-b=1" before "a=1", since '-' sorts before '='; comparing keys puts "a" first.
  std::sort(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
    return a.substr(0, a.find('=')) < b.substr(0, b.find('='));
  });
  return Sha256Text(fingerprint + "\nINITIAL_TERRAIN\n" + Join(entries, "\n"));
}

// Fills the plan from values already checked, so it must run after the arrival is chosen. The
// loader and presentation compiler ids keep the defaults of the plan type.
VuldoProductionMapLoadPlanV01 IdentityPlan(const VuldoNormalizedMapPackage& package,
                                           const VuldoMapPackageManifestV01& manifest,
                                           const VuldoProductionMapLoadRequestV01& request,
                                           const Arrival& arrival, bool state_exists) {
  VuldoProductionMapLoadPlanV01 plan;
  plan.MapId = request.MapId;
  plan.LocationId = request.LocationId;
  plan.LevelId = request.LevelId;
  plan.ArrivalAnchorId = arrival.Id;
  plan.ArrivalPoint = arrival.Point;
  plan.SuppressTransitionCellId = request.SuppressTransitionCellId.value_or("");
  plan.PackageSha256 = request.PackageSha256;
  plan.PackageCompilerId = manifest.CompilerId;
  plan.MapFamily = manifest.MapFamily;
  plan.GameSessionGenerationId = request.GameSessionGenerationId;
  plan.WorldGenerationId = request.WorldGenerationId;
  plan.MapGenerationId = request.MapGenerationId;
  plan.RestoreExistingState = request.RestoreExistingState;
  plan.PlacePlayerAtArrival = request.PlacePlayerAtArrival;
  plan.SourceBuildingPartialEdgeReturn = arrival.PartialEdge;
  plan.PersistentStateExists = state_exists;
  plan.LevelCount = Count(package.Levels.size());
  plan.CellCount = Count(package.CellRegistry().size());
  plan.DoorCount = Count(package.DoorDescriptors.size());
  // The four reference counts come from the manifest's lists, while the structural counts around
  // them are taken from the package itself.
  plan.PopulationReferenceCount = Count(manifest.PopulationReferences.size());
  plan.ContainerReferenceCount = Count(manifest.ContainerReferences.size());
  plan.FixedItemReferenceCount = Count(manifest.FixedItemReferences.size());
  plan.LootReferenceCount = Count(manifest.LootReferences.size());
  plan.AutomapLevelCount = Count(package.AutomapTopology.size());
  plan.TransitionCount = Count(package.LevelTransitions().size());
  plan.InputFingerprint = Fingerprint(manifest, request, arrival);
  // An empty map is left out, so the plan has a single way of saying that there is no seed
  // terrain.
  if (request.InitialTerrainMutations && !request.InitialTerrainMutations->empty()) {
    plan.InitialTerrainMutations = request.InitialTerrainMutations;
  }
  const auto binding = VuldoRuntimeMapPersistenceV01::PalaceSourceBinding(package);
  plan.SourceMapMifName = binding.MifName;
  plan.SourceMapMifSha256 = binding.MifSha256;
  return plan;
}

// Looked up by the camel-case name, then the Pascal-case one; only a string counts.
std::string TextMember(const json::Value& item, std::string_view camel, std::string_view pascal) {
  // The first name present decides, even when its value is unusable: with "mapId" a number and
  // "MapId" a string the result is empty, and the second name is not tried.
  for (const std::string_view name : {camel, pascal}) {
    if (const json::Value* member = item.Find(name))
      return member->IsString() ? member->AsString() : std::string();
  }
  return {};
}

// Recognises an item that has no anchor because the player dropped it. Its stored text must name
// the same item and map, and a level that the package has. Text that does not parse, or is not an
// object, gives false.
bool IsCompatiblePlayerDrop(std::string_view item_id, std::string_view item_state,
                            std::string_view saved_map_id, const VuldoNormalizedMapPackageIndex& index) {
  json::Value item;
  try {
    item = json::Parse(item_state);
  } catch (const Error&) {
    return false;
  }
  if (!item.IsObject()) return false;
  return TextMember(item, "stableInstanceId", "StableInstanceId") == item_id &&
         TextMember(item, "sourceRecord", "SourceRecord") == "PLAYER_DROP" &&
         TextMember(item, "mapId", "MapId") == saved_map_id &&
         index.FindLevel(TextMember(item, "levelId", "LevelId")) != nullptr;
}

// Checks that everything the saved state names can still be found in a package with another
// digest. It only reads; the first missing reference raises an error that ends in its reason.
void ValidateCompatibleStateReferences(const VuldoPersistentMapStateV01& saved,
                                       const VuldoNormalizedMapPackage& package) {
  const VuldoNormalizedMapPackageIndex& index = package.Index();
  const auto require = [](bool ok, std::string_view reason) {
    RequireOperation(ok, "PERSISTENT_MAP_PACKAGE_REBIND_INCOMPATIBLE:{}", reason);
  };
  // The sets hold views of the anchor ids, so they must not outlive the package.
  const auto ids_of = [](const std::vector<VuldoNormalizedAnchor>& anchors) {
    std::unordered_set<std::string_view> ids;
    for (const auto& anchor : anchors) ids.insert(anchor.AnchorId);
    return ids;
  };
  require(index.FindLevel(saved.LastLevelId) != nullptr, "LEVEL_MISSING");
  require(index.CellAt(saved.LastLevelId, Bridge::VuldoUnitsToCell(saved.PlayerPosition.X),
                       Bridge::VuldoUnitsToCell(saved.PlayerPosition.Y)) != nullptr,
          "PLAYER_CELL_MISSING");
  // A cell id is accepted as well as an anchor id, because an explicit arrival is recorded in the
  // plan under its cell id.
  require(index.FindAnchor(saved.LastArrivalAnchorId) != nullptr ||
              index.FindCell(saved.LastArrivalAnchorId) != nullptr,
          "ARRIVAL_MISSING");
  for (const auto& [id, open] : saved.DoorOpenById) require(index.FindDoor(id) != nullptr, "DOOR_MISSING");
  for (const auto& [id, state] : saved.DoorStateById)
    require(index.FindDoor(id) != nullptr, "DOOR_STATE_MISSING");
  for (const auto& id : saved.ExploredCellIds)
    require(index.FindCell(id) != nullptr, "EXPLORED_CELL_MISSING");
  for (const auto& [id, grade] : saved.AutomapRevealGradeByCellId) {
    require(index.FindCell(id) != nullptr, "REVEAL_CELL_MISSING");
  }
  for (const auto& [id, state] : saved.TransitionStateById) {
    require(index.FindTransition(id) != nullptr, "TRANSITION_MISSING");
  }
  const std::string owner = saved.MapId + ":";
  for (const auto& [id, blueprint] : saved.DynamicActorBlueprintById) {
    // An actor created during play has no anchor in the package, so its blueprint must carry the
    // map's own prefix and have an actor state beside it.
    require(id.starts_with(owner) && saved.ActorStateById.contains(id), "DYNAMIC_ACTOR_INVALID");
  }
  const auto spawns = ids_of(package.MonsterSpawnAnchors);
  const auto npcs = ids_of(package.NpcAnchors);
  // An actor is known by a monster anchor, an NPC anchor or a dynamic blueprint. The blueprints
  // are checked just above, so an id accepted through one has already passed.
  const auto is_actor = [&](std::string_view id) {
    return spawns.contains(id) || npcs.contains(id) ||
           saved.DynamicActorBlueprintById.contains(std::string(id));
  };
  for (const auto& [id, state] : saved.ActorStateById) require(is_actor(id), "ACTOR_MISSING");
  const auto loot = ids_of(package.LootAnchors);
  for (const auto& [id, state] : saved.ContainerStateById) {
    constexpr std::string_view Corpse = ":corpse";
    // A body is stored as a container under its actor's id with a suffix. "M:a:corpse" loses its 7
    // last characters and "M:a" must then be a known actor; any other container needs a loot
    // anchor.
    const bool corpse =
        id.ends_with(Corpse) && is_actor(std::string_view(id).substr(0, id.size() - Corpse.size()));
    require(loot.contains(id) || corpse, "CONTAINER_MISSING");
  }
  const auto items = ids_of(package.ItemAnchors);
  for (const auto& [id, state] : saved.ItemStateById) {
    require(items.contains(id) || IsCompatiblePlayerDrop(id, state, saved.MapId, index), "ITEM_MISSING");
  }
  for (const auto& [key, value] : saved.TerrainMutationByKey) {
    Terrain::MutationKeyParts parts;
    require(
        Terrain::TryParseMutationKey(key, parts) && index.CellAt(parts.LevelId, parts.X, parts.Y) != nullptr,
        "TERRAIN_CELL_MISSING");
  }
}

// Brings a saved state into agreement with the plan, or raises an error. Equal digests need only
// the validations; a different digest is accepted when the identity fields match and every stored
// reference still resolves.
void ValidateOrRebindCompatiblePackage(VuldoPersistentMapStateV01& saved,
                                       const VuldoProductionMapLoadPlanV01& plan,
                                       const VuldoNormalizedMapPackage& package) {
  saved.ValidateStoredState();
  saved.ValidateSourceBinding(plan);
  if (saved.PackageSha256 != plan.PackageSha256) {
    RequireOperation(saved.MapId == plan.MapId && saved.LocationId == plan.LocationId &&
                         saved.PackageCompilerId == plan.PackageCompilerId &&
                         saved.PresentationCompilerId == plan.PresentationCompilerId &&
                         saved.MapFamily == plan.MapFamily &&
                         saved.GameSessionGenerationId == plan.GameSessionGenerationId &&
                         saved.WorldGenerationId == plan.WorldGenerationId,
                     "PERSISTENT_MAP_STATE_IDENTITY_MISMATCH");
    // The references are checked before the digest is written, so a refused rebind leaves the
    // saved state bound to its old package.
    ValidateCompatibleStateReferences(saved, package);
    saved.PackageSha256 = plan.PackageSha256;
    // The rebind counts as a change to the state. Preparing the same load again finds equal
    // digests and does not raise the sequence a second time.
    ++saved.MutationSequence;
  }
  // Runs on both paths and after the digest is replaced, so a rebound state has to pass the same
  // identity check as one that needed no rebind.
  saved.ValidateIdentity(plan);
}

}  // namespace

// Builds the plan, or raises an error. The world is taken by mutable reference because a
// compatible saved state may be rebound to the requested package digest.
VuldoProductionMapLoadPlanV01 Prepare(const VuldoNormalizedMapPackage& package,
                                      const VuldoMapPackageManifestV01& manifest,
                                      const VuldoProductionMapLoadRequestV01& request,
                                      VuldoWorldRuntimeStateV01& world) {
  world.Validate();
  ValidatePackageManifest(package, manifest);
  const VuldoNormalizedCoordinateSystem& coordinates = package.CoordinateSystem;
  Bridge::ValidatePackageCoordinateContract(coordinates.VuldoUnitsPerCell, coordinates.Origin,
                                            coordinates.XAxis, coordinates.YAxis);
  RequireOperation(request.MapId == package.Identity.MapId && request.MapId == manifest.MapId &&
                       request.LocationId == manifest.LocationId,
                   "MAP_LOAD_REQUEST_IDENTITY_MISMATCH");
  RequireOperation(
      request.GameSessionGenerationId >= 1 && request.WorldGenerationId >= 1 && request.MapGenerationId >= 1,
      "MAP_LOAD_GENERATION_ID_REQUIRED");
  RequireOperation(IsLowerHexSha256(request.PackageSha256), "MAP_PACKAGE_SHA256_REQUIRED");
  RequireOperation(package.Index().FindLevel(request.LevelId) != nullptr, "MAP_LOAD_LEVEL_NOT_FOUND");
  // Seed terrain is checked before the arrival is chosen, since an explicit arrival reads the same
  // entries to judge its cell.
  ValidateInitialTerrain(package, request, world);
  const Arrival arrival = ChooseArrival(package, request, world);
  ValidateSuppression(package, request);

  const auto saved = world.Maps.find(request.MapId);
  if (saved == world.Maps.end()) {
    // The restore flag must agree with the world: asking for a state that is not there is an
    // error, and so is leaving the flag off when one exists. A stored map is thus never silently
    // ignored.
    RequireOperation(!request.RestoreExistingState, "MAP_STATE_RESTORE_REQUESTED_BUT_MISSING");
    return IdentityPlan(package, manifest, request, arrival, false);
  }
  VuldoProductionMapLoadPlanV01 plan = IdentityPlan(package, manifest, request, arrival, true);
  RequireOperation(request.RestoreExistingState, "MAP_STATE_ALREADY_EXISTS_RESTORE_REQUIRED");
  // Comes last because it needs the finished plan and can write to the world. A request refused by
  // an earlier check leaves the saved state as it was.
  ValidateOrRebindCompatiblePackage(saved->second, plan, package);
  return plan;
}

// Admits a cell by its source surfaces alone, without any saved state. It needs a walkable floor
// with a collider, and a MAP1 edge or transparent wall that is marked as non-colliding.
bool IsSourceNonCollidingArrivalCell(const VuldoNormalizedMapPackage& package,
                                     const VuldoNormalizedCell& cell) {
  const VuldoNormalizedSurfaceDescriptor* floor = package.Index().FloorAt(cell.LevelId, cell.X, cell.Y);
  if (floor == nullptr || floor->Role != "FLOOR" || !floor->ColliderEnabled || floor->Collision != "WALKABLE")
    return false;
  const VuldoNormalizedSurfaceDescriptor* wall = Map1Wall(package, cell);
  return wall != nullptr && !wall->ColliderEnabled && wall->Collision == "NONCOLLIDING_SOURCE" &&
         (wall->Kind == "Edge" || wall->Kind == "TransparentWall");
}

bool IsSavedChasmArrivalCell(const VuldoNormalizedMapPackage& package, const VuldoNormalizedCell& cell,
                             VuldoMapPositionV01 point, const VuldoPersistentMapStateV01& saved) {
  if (!IsSavedPosition(package, cell, point, saved)) return false;
  // The terrain rules are asked before the cell's own flags, so a solid cell can still be accepted
  // through them. After that a cell walkable when wet passes, a solid one fails, and the kind of
  // floor decides the rest.
  if (Terrain::IsTypedChasmOccupancyAllowed(saved, cell) ||
      Terrain::IsSourceDryChasmOccupancyAllowed(saved, cell)) {
    return true;
  }
  if (cell.WalkableWhenWet) return true;
  if (cell.Solid) return false;
  return VuldoNormalizedMapImporterV02::IsChasmKind(cell.FloorKind);
}

const VuldoNormalizedSurfaceDescriptor* SavedRaisedArrivalSupport(const VuldoNormalizedMapPackage& package,
                                                                  const VuldoNormalizedCell& cell,
                                                                  VuldoMapPositionV01 point,
                                                                  const VuldoPersistentMapStateV01& saved) {
  // Returns the raised wall that holds the player up, or null when the cell or the saved position
  // does not qualify. The explicit arrival check uses only whether there is one.
  if (cell.MapKind != "Raised" || !IsSavedPosition(package, cell, point, saved)) return nullptr;
  // A bridge cell in the saved terrain is excluded. The traversability query is handed true as the
  // cell's own answer, so a refusal comes from the saved terrain.
  if (Terrain::IsTopologyBridgeCell(saved, cell.LevelId, cell.X, cell.Y) ||
      !Terrain::ResolveTraversability(saved, cell.LevelId, cell.X, cell.Y, true)) {
    return nullptr;
  }
  const VuldoNormalizedSurfaceDescriptor* wall = Map1Wall(package, cell);
  // A missing vertical offset becomes -1 and fails, while a stored offset of 0 passes.
  return wall != nullptr && wall->Role == "WALL" && wall->Kind == "Raised" && wall->ColliderEnabled &&
                 wall->OriginalVerticalOffsetVuldoUnits.value_or(-1) >= 0
             ? wall
             : nullptr;
}

bool IsSavedPartialWallArrivalCell(const VuldoNormalizedMapPackage& package, const VuldoNormalizedCell& cell,
                                   VuldoMapPositionV01 point, const VuldoPersistentMapStateV01& saved) {
  if (!IsSavedPosition(package, cell, point, saved) ||
      !Terrain::ResolveTraversability(saved, cell.LevelId, cell.X, cell.Y, true)) {
    return false;
  }
  const VuldoNormalizedSurfaceDescriptor* wall = Map1Wall(package, cell);
  // A diagonal wall qualifies with or without a collider, an edge wall only with one. Edges
  // without a collider are left to the source and partial-edge tests.
  return wall != nullptr && wall->Role == "WALL" &&
         (wall->Kind == "Diagonal" || (wall->Kind == "Edge" && wall->ColliderEnabled));
}

}  // namespace vuldo::VuldoProductionMapLoaderRuntimeV01
