// The population of one prepared map in the scene: the plan's actors, people, containers and pick-ups under
// one root "GENERATED_POPULATION__" + map id below the map's coordinate root, with the counts and the
// `Result` that the map loader checks before it commits the map; and the population the game adds while it
// plays: dynamic actors and captive NPCs (saved with the map as blueprints), crime guards and street
// citizens (never saved), and dropped equipment.
//
// The map loader adds it to the map's staging object, sets `AssetCatalog`, `CoordinateMapRoot`, the
// starting frozen flag and the readiness check of the player's data, and generates: at once, or in batches
// over frames while the plan compiles on a worker. Nothing generates at creation, so there is no setting to
// clear then, and the readiness check runs when a generation or a reconcile begins. Every batch creation
// checks the whole batch first and removes what it made when a later creation fails, so a failing call leaves
// maps and counts as they were. A removed object is gone at once, so that a search under the root in the same
// frame misses it. Main thread only, the plan compilation aside.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/workers/task.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "maps/model/package.h"
#include "maps/state/world_state.h"
#include "population/citizens/citizen_records.h"
#include "population/plans/population_instances.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/citizen_runtime.h"
#include "scene/actors/interaction_runtime.h"
#include "scene/actors/population_asset_catalog.h"
#include "scene/actors/population_objects.h"

namespace vuldo {

class VuldoPopulationCompilerRuntimeV01;

// The steps of a generation spread over frames. `Step` does one frame's share and tells whether more
// follow; abandoning the sequence leaves what was made under the root.
class VuldoPopulationGenerationSteps {
 public:
  bool Step();
  bool Finished() const { return finished_; }
  // The plan is still being compiled on a worker: a step now does nothing but say that more remains.
  bool Waiting() const { return compile_ && !compile_->IsDone(); }

 private:
  friend class VuldoPopulationCompilerRuntimeV01;

  VuldoPopulationGenerationSteps(VuldoPopulationCompilerRuntimeV01& owner,
                                 std::shared_ptr<const VuldoNormalizedMapPackage> package,
                                 std::string level_id, std::int32_t work_batch_size);

  engine::Handle<VuldoPopulationCompilerRuntimeV01> owner_;
  std::shared_ptr<const VuldoNormalizedMapPackage> package_;
  std::string level_id_;
  std::int32_t work_batch_size_;
  bool started_ = false;
  bool finished_ = false;
  std::optional<Task<VuldoPopulationCompilationPlanV01>> compile_;
  // The next object of the plan to create, across the four kinds in order.
  std::size_t next_ = 0;
};

class VuldoPopulationCompilerRuntimeV01 : public engine::Component {
 public:
  static constexpr std::string_view NotRun = "NOT_RUN";
  static constexpr std::string_view Pass = "PASS";
  static constexpr std::string_view Fail = "FAIL";
  static constexpr std::string_view RootPrefix = "GENERATED_POPULATION__";
  static constexpr std::string_view DroppedEquipmentSource = "EQUIPMEN.IMG#flat:8";
  static constexpr std::string_view TransientGuardPersistence = "VULDO-PERSISTENCE-TRANSIENT-GUARD-NONE-V01";

  using ObjectMap = std::map<std::string, engine::Handle<engine::Node>, std::less<>>;

  std::shared_ptr<VuldoPopulationAssetCatalogV01> AssetCatalog;
  // When unset, the generated root of the map scene builder on the same node, kept here once found.
  engine::Handle<engine::Node> CoordinateMapRoot;
  // Throws when the player's data is not ready; checked before anything else of a generation or a
  // reconcile. The map loader sets its boot guard here.
  std::function<void()> RequireSourceReady;
  engine::Handle<engine::Node> GeneratedRoot;
  std::string Result = std::string(NotRun);
  std::int32_t GeneratedActorCount = 0;
  std::int32_t GeneratedEntityCount = 0;
  std::int32_t GeneratedVisibleEntityCount = 0;
  std::int32_t GeneratedDeferredEntityPresentationCount = 0;
  std::int32_t GeneratedContainerCount = 0;
  std::int32_t GeneratedFixedItemCount = 0;
  std::int32_t GeneratedEncounterRegionCount = 0;
  std::int32_t RandomLootGenerationEvents = 0;
  std::int32_t ManualEntityPlacements = 0;
  std::int32_t StartingDungeonCorrectiveBranches = 0;
  std::int32_t GeneratedDynamicActorCount = 0;
  std::int32_t GeneratedTransientActorCount = 0;
  std::int32_t GeneratedCitizenCount = 0;
  std::string GeneratedMapId;
  std::string GeneratedLevelId;
  // Given to every actor and citizen made.
  bool SimulationStartsFrozen = true;

  // Generation. A second generation fails on the existing root ("Population compiler already owns a
  // generated root."); without a catalog "Population asset catalog is required.", without a coordinate root
  // "POPULATION_COORDINATE_MAP_ROOT_REQUIRED".
  void GenerateFromNormalizedMap(const VuldoNormalizedMapPackage& package, std::string_view active_level_id);
  // The plan compiles on a worker that owns a share of the package. A batch size below 1 is an
  // out-of-range error naming "workBatchSize" at the first step.
  VuldoPopulationGenerationSteps GenerateFromNormalizedMapIncrementally(
      std::shared_ptr<const VuldoNormalizedMapPackage> package, std::string_view active_level_id,
      std::int32_t work_batch_size);
  // Rebinds the containers of an existing population to a fresh plan after a restore.
  void ReconcileRuntimeBindingsFromNormalizedMap(const VuldoNormalizedMapPackage& package,
                                                 std::string_view active_level_id);
  // Back to the generated state: no dynamic or transient population, every actor active and reset.
  void ResetGeneratedRuntimeState();
  // Regenerates the plan's fixed humanoids for the player's level, or from their saved inputs.
  void BindFixedHumanoidGeneration(const VuldoNormalizedMapPackage& package,
                                   const VuldoPersistentMapStateV01& persistent, bool restore_existing_state,
                                   std::uint8_t player_source_level);

  const VuldoPopulationCompilationPlanV01& LastCompilationPlan() const { return last_plan_; }
  const std::map<std::string, VuldoActorInstance, std::less<>>& DynamicActorBlueprints() const {
    return dynamic_actor_blueprints_;
  }
  const std::map<std::string, VuldoEntityInstance, std::less<>>& DynamicEntityBlueprints() const {
    return dynamic_entity_blueprints_;
  }
  // What is saved of a dynamic actor, to change a part of it; null for an actor without a blueprint.
  VuldoActorInstance* FindDynamicActorBlueprint(std::string_view stable_instance_id);
  const ObjectMap& DynamicActorObjects() const { return dynamic_actor_objects_; }
  const ObjectMap& DynamicEntityObjects() const { return dynamic_entity_objects_; }
  const ObjectMap& TransientActorObjects() const { return transient_actor_objects_; }
  const ObjectMap& TransientCitizenObjects() const { return transient_citizen_objects_; }

  // Dynamic and transient population.
  std::vector<VuldoPopulationActorRuntime*> CreateDynamicActors(
      const std::vector<VuldoActorInstance>& instances);
  bool RemoveDynamicActor(std::string_view stable_instance_id);
  void ClearDynamicActors();
  std::vector<VuldoPopulationInteractionRuntime*> CreateDynamicEntities(
      const std::vector<VuldoEntityInstance>& instances);
  bool RemoveDynamicEntity(std::string_view stable_id);
  void ClearDynamicEntities();
  std::vector<VuldoPopulationActorRuntime*> CreateTransientActors(
      const std::vector<VuldoActorInstance>& instances);
  std::vector<VuldoCitizenRuntimeV01*> CreateTransientCitizens(
      const VuldoCitizenMaterializationV01& materialization);
  VuldoCitizenRuntimeV01& ReplaceTransientCitizen(std::shared_ptr<VuldoCitizenStateV01> replacement,
                                                  float elevation);
  void ClearTransientCitizens();
  void ClearTransientRuntimeObjects();
  bool CanCreateDroppedEquipment();
  engine::Node& CreateDroppedEquipment(std::string_view stable_id, std::string_view item_id, std::int32_t x,
                                       std::int32_t y, float elevation);

  // Every actor and every interaction under the root, inactive ones included.
  std::vector<VuldoPopulationActorRuntime*> ActorRuntimes() const;
  std::vector<VuldoPopulationInteractionRuntime*> InteractionRuntimes() const;

 private:
  friend class VuldoPopulationGenerationSteps;

  engine::Node& RequireCoordinateRoot();
  VuldoPopulationObjectFactoryV01 Factory();
  void BeginGeneration(const VuldoPopulationCompilationPlanV01& plan);
  std::size_t PlanObjectCount() const;
  // Creates the plan's object at `index` across actors, entities, containers and fixed items.
  void CreatePlanObject(VuldoPopulationObjectFactoryV01& factory, std::size_t index);
  void Finalize();
  void RecomputeActorCounts();
  bool ActorIdUnderRoot(std::string_view id) const;
  bool InteractionIdUnderRoot(std::string_view id) const;

  VuldoPopulationCompilationPlanV01 last_plan_;
  std::int32_t fixed_generated_actor_count_ = 0;
  std::map<std::string, VuldoActorInstance, std::less<>> dynamic_actor_blueprints_;
  std::map<std::string, VuldoEntityInstance, std::less<>> dynamic_entity_blueprints_;
  ObjectMap dynamic_actor_objects_;
  ObjectMap dynamic_entity_objects_;
  ObjectMap transient_actor_objects_;
  ObjectMap transient_citizen_objects_;
};

}  // namespace vuldo
