/*
 * Binds a built map to its saved state and answers questions about the people and things in its
 * scene. Make checks builder, population and state against one another, then fills a BoundMap with
 * engine handles, so that a node destroyed later reads as null. The roster starts empty and
 * RefreshActors must run before LiveActors can return anything, while StreetCitizens and
 * Interactions search the scene anew at every call. The free functions work out steps between
 * wilderness windows and number the bindings.
 */
#include "gameplay/controller/bound_map.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "base/error.h"
#include "base/text/strings.h"
#include "maps/model/map_ids.h"
#include "scene/actors/citizen_runtime.h"
#include "scene/actors/population_runtime.h"
#include "scene/builder/prism_generator.h"

namespace vuldo {
namespace {

constexpr std::string_view BindingArguments =
    "Active map generator, population compiler and persistent state are required.";

// A blank built id stands for a build of the whole package, which names no single level. With
// "L001" as the package's one level and as the last level, the blank id matches; with two levels
// in the package it doesn't, since the build can't tell which one is meant.
bool SameBuiltLevel(const VuldoNormalizedMapPackage& package, std::string_view built_level_id,
                    std::string_view last_level_id) {
  if (last_level_id == built_level_id) return true;
  return IsBlank(built_level_id) && package.Levels.size() == 1 &&
         package.Levels.front().LevelId == last_level_id;
}

}  // namespace

BoundMap BoundMap::Make(NormalizedMapPrismGenerator* builder, VuldoPopulationCompilerRuntimeV01* population,
                        VuldoPersistentMapStateV01* persistent) {
  if (builder == nullptr || population == nullptr || persistent == nullptr)
    Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", std::string(BindingArguments));
  const std::shared_ptr<const VuldoNormalizedMapPackage>& package = builder->LoadedPackage();
  RequireOperation(package != nullptr, "ACTIVE_MAP_NORMALIZED_PACKAGE_MISSING");
  RequireOperation(builder->GeneratedRoot() != nullptr, "ACTIVE_MAP_COORDINATE_ROOT_MISSING");
  const engine::Node* root = population->GeneratedRoot.Get();
  RequireOperation(root != nullptr && root->ActiveInHierarchy(), "ACTIVE_MAP_POPULATION_ROOT_MISSING");
  RequireOperation(package->Identity.MapId == persistent->MapId &&
                       SameBuiltLevel(*package, builder->GeneratedLevelId(), persistent->LastLevelId),
                   "ACTIVE_MAP_RUNTIME_IDENTITY_MISMATCH");

  BoundMap map;
  map.Builder = engine::Handle<NormalizedMapPrismGenerator>(*builder);
  map.Package = package;
  map.Population = engine::Handle<VuldoPopulationCompilerRuntimeV01>(*population);
  map.PopulationRoot = population->GeneratedRoot;
  map.Persistent = persistent;
  map.MapId = persistent->MapId;
  // Taken from the state and not from the builder, whose level id may be blank for a single-level
  // package.
  map.LevelId = persistent->LastLevelId;
  for (const VuldoNormalizedLevel& level : package->Levels) {
    if (level.LevelId == map.LevelId) {
      map.LevelIndex = level.LevelIndex;
      break;
    }
  }
  // Drawn after the checks, so a refused binding uses up no epoch.
  map.Epoch = NextBindingEpoch();
  return map;
}

bool BoundMap::Complete() const {
  return Builder && Builder->GeneratedRoot() != nullptr && PopulationRoot && Population &&
         Persistent != nullptr && !IsBlank(MapId) && !IsBlank(LevelId);
}

VuldoPopulationCompilerRuntimeV01& BoundMap::RequirePopulation() const {
  VuldoPopulationCompilerRuntimeV01* population = Population.Get();
  RequireOperation(population != nullptr, "ACTIVE_MAP_POPULATION_ROOT_MISSING");
  return *population;
}

engine::Node* BoundMap::CoordinateRoot() const { return Builder ? Builder->GeneratedRoot() : nullptr; }

engine::Node& RequireCoordinateMapRoot(const std::optional<BoundMap>& map) {
  engine::Node* root = map ? map->CoordinateRoot() : nullptr;
  RequireOperation(root != nullptr, "PLAYER_COORDINATE_MAP_ROOT_REQUIRED");
  return *root;
}

void BoundMap::RefreshActors() {
  std::vector<VuldoPopulationActorRuntime*> found;
  if (const engine::Node* root = PopulationRoot.Get())
    root->GetComponentsInChildren(found, engine::Inactive::Include);
  // Sorting by id gives loops an order that doesn't depend on the scene tree; actors with equal
  // ids keep the order they were found in.
  std::stable_sort(found.begin(), found.end(), [](const auto* a, const auto* b) {
    return a->StableInstanceId() < b->StableInstanceId();
  });
  // The old handles go even when the population root has gone: nothing was found then, and the
  // roster ends up empty.
  Actors.clear();
  Actors.reserve(found.size());
  for (VuldoPopulationActorRuntime* actor : found) Actors.emplace_back(*actor);
}

std::vector<VuldoCitizenRuntimeV01*> BoundMap::StreetCitizens() const {
  std::vector<VuldoCitizenRuntimeV01*> citizens;
  if (const engine::Node* root = PopulationRoot.Get()) root->GetComponentsInChildren(citizens);
  // Citizens without a state are dropped here, so callers can read State without a null check.
  std::erase_if(citizens, [](const VuldoCitizenRuntimeV01* c) { return c->State == nullptr; });
  return citizens;
}

std::vector<VuldoPopulationActorRuntime*> BoundMap::LiveActors() const {
  std::vector<VuldoPopulationActorRuntime*> live;
  live.reserve(Actors.size());
  for (const auto& handle : Actors)
    if (VuldoPopulationActorRuntime* actor = handle.Get()) live.push_back(actor);
  return live;
}

std::vector<VuldoPopulationInteractionRuntime*> BoundMap::Interactions() const {
  std::vector<VuldoPopulationInteractionRuntime*> found;
  if (const engine::Node* root = PopulationRoot.Get())
    root->GetComponentsInChildren(found, engine::Inactive::Include);
  return found;
}

std::optional<WindowStep> NeighbourWildernessWindowStep(std::string_view from_map_id,
                                                        std::string_view to_map_id) {
  const auto from = VuldoWildernessProductRuntimeV01::TryParseMapId(from_map_id);
  const auto to = VuldoWildernessProductRuntimeV01::TryParseMapId(to_map_id);
  if (!from || !to || from->LocationId != to->LocationId) return std::nullopt;
  const WindowStep step{to->BlockX - from->BlockX, to->BlockY - from->BlockY};
  // From block (4, 7) to (5, 8) the step is {1, 1} and passes; to (6, 7) it is {2, 0} and fails. A
  // zero step, a window compared with itself, fails too.
  if (std::abs(step.DeltaX) > 1 || std::abs(step.DeltaY) > 1 || step == WindowStep{}) return std::nullopt;
  return step;
}

std::optional<WindowStep> AdjacentWildernessWindowStep(std::string_view from_map_id,
                                                       std::string_view to_map_id) {
  const std::optional<WindowStep> step = NeighbourWildernessWindowStep(from_map_id, to_map_id);
  // The absolute deltas of a neighbour add up to 1 on a straight step and 2 on a diagonal, so {0,
  // -1} is kept and {1, 1} dropped.
  if (!step || std::abs(step->DeltaX) + std::abs(step->DeltaY) != 1) return std::nullopt;
  return step;
}

std::uint64_t NextBindingEpoch() {
  static std::atomic<std::uint64_t> last{0};
  // fetch_add returns the old value, hence the added 1; the value 0 stays the default of a
  // BoundMap that Make hasn't filled.
  return last.fetch_add(1) + 1;
}

}  // namespace vuldo
