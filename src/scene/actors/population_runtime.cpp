/*
 * Compiles a map package into a plan, creates the plan's objects under one generated root, and
 * then keeps account of objects added later. Generation in one call and generation in steps share
 * a path: the root is made first, a flat index picks the object to create, and finalizing fills in
 * the counts and the result. Later batches of actors, entities, guards and citizens need that root
 * and the catalog; they are checked as a whole before the first object is made and entered by
 * stable id afterwards. Removal and clearing go by those entries, so objects and entries must
 * change together.
 */
#include "scene/actors/population_runtime.h"

#include <algorithm>
#include <limits>
#include <set>

#include "base/error.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"
#include "base/workers/worker_pool.h"
#include "engine/scene/scene.h"
#include "maps/model/population_source_registry.h"
#include "population/actors/humanoid_combat_profile.h"
#include "population/plans/population_compiler.h"
#include "scene/actors/owned_objects.h"
#include "scene/builder/prism_generator.h"
#include "scene/presentation/prism_coordinate_bridge.h"

namespace vuldo {
namespace {

namespace Vocabulary = VuldoPopulationVocabularyV01;
using Runtime = VuldoPopulationCompilerRuntimeV01;

constexpr std::string_view CatalogRequired = "Population asset catalog is required.";
constexpr std::string_view QuestCaptiveRole = "QUEST_CAPTIVE_NPC_ANCHOR";

// Map "M" at level 2 gives "M:L002:". The closing colon keeps levels apart: without it, the prefix
// of level 100 would also match ids of level 1000.
std::string LevelPrefix(std::string_view map_id, std::int32_t level) {
  return fmt::format("{}:L{:03}:", map_id, level);
}

// Makes the `count` objects of a batch, `make(i)` each; when one fails, those made before it are destroyed
// again, and the failure goes on.
template <typename Make>
auto MakeBatch(std::size_t count, Make make) {
  std::vector<decltype(make(std::size_t{0}))> made;
  try {
    for (std::size_t i = 0; i < count; ++i) made.push_back(make(i));
  } catch (...) {
    // Holds the objects whose creation returned. Callers enter a batch in their maps after this
    // function returns, so a failure leaves no entries to undo.
    for (auto* runtime : made) DestroyOwnedObject(&runtime->GetNode());
    throw;
  }
  return made;
}

std::int32_t Count(std::size_t size) { return static_cast<std::int32_t>(size); }

}  // namespace

// Generation steps.

VuldoPopulationGenerationSteps::VuldoPopulationGenerationSteps(
    VuldoPopulationCompilerRuntimeV01& owner, std::shared_ptr<const VuldoNormalizedMapPackage> package,
    std::string level_id, std::int32_t work_batch_size)
    : owner_(owner),
      package_(std::move(package)),
      level_id_(std::move(level_id)),
      work_batch_size_(work_batch_size) {}

// Returns true while work is left. The first call makes the checks and starts the compilation on a
// worker; later calls poll it without blocking. The call that finds the plan ready makes the root
// and the first batch at once, and the call that creates the last object normally finalizes too.
bool VuldoPopulationGenerationSteps::Step() {
  if (finished_) return false;
  // Looked up anew in each step, because the component may be destroyed between two steps.
  VuldoPopulationCompilerRuntimeV01* owner = owner_.Get();
  RequireOperation(owner != nullptr, "Population compiler was destroyed during generation.");
  if (!started_) {
    if (owner->RequireSourceReady) owner->RequireSourceReady();
    RequireOperation(owner->AssetCatalog != nullptr, "{}", CatalogRequired);
    RequireInRange(work_batch_size_ >= 1, "workBatchSize");
    RequireArgument(package_ != nullptr, "package");
    owner->GeneratedLevelId = level_id_;
    // The task holds its own share of the package and its own copy of the level id, so it touches
    // neither the component nor this object. Scene objects are made in the steps themselves, not
    // on the worker.
    compile_ = Workers().Run([package = package_, level = level_id_] {
      return VuldoPopulationCompilerV02::Compile(*package, level);
    });
    // Set last, so a check that throws above is made again by the next step.
    started_ = true;
  }
  if (compile_) {
    if (!compile_->IsDone()) return true;
    VuldoPopulationCompilationPlanV01 plan = std::move(*compile_).Get();
    compile_.reset();
    // Comes before the plan is stored: if a generated root already exists this throws, and the
    // plan that belongs to that root stays in place.
    owner->BeginGeneration(plan);
    owner->last_plan_ = std::move(plan);
  }
  VuldoPopulationObjectFactoryV01 factory = owner->Factory();
  const std::size_t total = owner->PlanObjectCount();
  // Counts within this step, while next_ runs across steps. With 25 objects and a batch size of
  // 10, the steps make 10, 10 and 5, and the third also finalizes.
  std::int32_t made = 0;
  while (next_ < total) {
    owner->CreatePlanObject(factory, next_);
    ++next_;
    // A batch may end right after the last object; the next step then only finishes.
    if (++made == work_batch_size_) return true;
  }
  owner->Finalize();
  finished_ = true;
  return false;
}

// Generation.

engine::Node& Runtime::RequireCoordinateRoot() {
  // A root that was set or found earlier wins. Otherwise the map generator on the same node
  // supplies its root, which is then remembered. A remembered root that has been destroyed reads
  // as null and is looked up again.
  engine::Node* root = CoordinateMapRoot.Get();
  if (root == nullptr) {
    const auto* builder = GetNode().GetComponent<NormalizedMapPrismGenerator>();
    root = builder != nullptr ? builder->GeneratedRoot() : nullptr;
    if (root != nullptr) CoordinateMapRoot = engine::Handle<engine::Node>(*root);
  }
  RequireOperation(root != nullptr, "POPULATION_COORDINATE_MAP_ROOT_REQUIRED");
  return *root;
}

VuldoPopulationObjectFactoryV01 Runtime::Factory() {
  RequireOperation(AssetCatalog != nullptr, "{}", CatalogRequired);
  return VuldoPopulationObjectFactoryV01(AssetCatalog, RequireCoordinateRoot(), SimulationStartsFrozen);
}

// A component owns one generated root at a time, so a second generation is refused while the first
// root exists.
void Runtime::BeginGeneration(const VuldoPopulationCompilationPlanV01& plan) {
  RequireOperation(GeneratedRoot.Get() == nullptr, "Population compiler already owns a generated root.");
  engine::Node& coordinate_root = RequireCoordinateRoot();
  engine::Node& root = GetScene().CreateNode(std::string(RootPrefix) + plan.MapId, &coordinate_root);
  // With no offset from the coordinate root, a map-local point can be used directly as a local
  // position under this root.
  root.SetLocalPose({0, 0, 0}, engine::kNoRotation);
  GeneratedRoot = engine::Handle<engine::Node>(root);
}

// Must cover the same lists as CreatePlanObject, which relies on this total as the bound of its
// index.
std::size_t Runtime::PlanObjectCount() const {
  return last_plan_.Actors.size() + last_plan_.Entities.size() + last_plan_.Containers.size() +
         last_plan_.FixedItems.size();
}

// Treats the plan's lists as one sequence: actors, entities, containers, fixed items. With 5
// actors, 3 entities and 2 containers, index 9 becomes 4 after the actors and 1 after the
// entities, which is the second container. The root must exist and the index must be below
// PlanObjectCount, since the last branch takes whatever remains as a fixed item.
void Runtime::CreatePlanObject(VuldoPopulationObjectFactoryV01& factory, std::size_t index) {
  engine::Node& root = *GeneratedRoot.Get();
  if (index < last_plan_.Actors.size()) {
    factory.CreateActor(last_plan_.Actors[index], root);
    return;
  }
  index -= last_plan_.Actors.size();
  if (index < last_plan_.Entities.size()) {
    const VuldoPopulationObjectFactoryV01::Outcome outcome =
        factory.CreateEntity(last_plan_.Entities[index], root);
    // Whether an entity is visible or deferred is known from the factory's outcome and not from
    // the plan, so these two are tallied here rather than in Finalize.
    if (outcome.Visible) ++GeneratedVisibleEntityCount;
    if (outcome.Deferred) ++GeneratedDeferredEntityPresentationCount;
    return;
  }
  index -= last_plan_.Entities.size();
  if (index < last_plan_.Containers.size()) {
    factory.CreateContainer(last_plan_.Containers[index], root);
    return;
  }
  index -= last_plan_.Containers.size();
  factory.CreateFixedItem(last_plan_.FixedItems[index], root);
}

void Runtime::Finalize() {
  GeneratedMapId = last_plan_.MapId;
  // Must be set before the recount, which adds it to the dynamic and transient actors.
  fixed_generated_actor_count_ = Count(last_plan_.Actors.size());
  RecomputeActorCounts();
  // Includes the dynamic entities, so finalizing again during a reconciliation does not drop them
  // from the count.
  GeneratedEntityCount = Count(last_plan_.Entities.size() + dynamic_entity_blueprints_.size());
  GeneratedContainerCount = Count(last_plan_.Containers.size());
  GeneratedFixedItemCount = Count(last_plan_.FixedItems.size());
  GeneratedEncounterRegionCount = Count(last_plan_.EncounterRegions.size());
  RandomLootGenerationEvents = last_plan_.RandomLootGenerationEvents;
  ManualEntityPlacements = last_plan_.ManualEntityPlacements;
  StartingDungeonCorrectiveBranches = last_plan_.MapSpecificCorrectiveBranches;
  // One nonzero counter is enough for the failing result. It is only recorded: nothing is thrown
  // and the objects stay.
  const bool clean = RandomLootGenerationEvents == 0 && ManualEntityPlacements == 0 &&
                     StartingDungeonCorrectiveBranches == 0;
  Result = std::string(clean ? Pass : Fail);
}

// Derives the counts from the maps instead of adjusting them, so it can be called after any
// change. Citizens have their own count and stay out of the total: 40 fixed, 3 dynamic and 2
// transient actors give 45, however many citizens there are.
void Runtime::RecomputeActorCounts() {
  GeneratedDynamicActorCount = Count(dynamic_actor_objects_.size());
  GeneratedTransientActorCount = Count(transient_actor_objects_.size());
  GeneratedCitizenCount = Count(transient_citizen_objects_.size());
  GeneratedActorCount =
      fixed_generated_actor_count_ + GeneratedDynamicActorCount + GeneratedTransientActorCount;
}

// Does the work of the steps in one blocking call, with the compilation on the calling thread.
void Runtime::GenerateFromNormalizedMap(const VuldoNormalizedMapPackage& package,
                                        std::string_view active_level_id) {
  // The boot guard refuses here in place of disabling the component when no classic source is active.
  if (RequireSourceReady) RequireSourceReady();
  RequireOperation(AssetCatalog != nullptr, "{}", CatalogRequired);
  GeneratedLevelId = std::string(active_level_id);
  last_plan_ = VuldoPopulationCompilerV02::Compile(package, active_level_id);
  BeginGeneration(last_plan_);
  VuldoPopulationObjectFactoryV01 factory = Factory();
  const std::size_t total = PlanObjectCount();
  for (std::size_t i = 0; i < total; ++i) CreatePlanObject(factory, i);
  Finalize();
}

// Only stores the arguments. The checks, the compilation and the objects wait for the first step,
// so a bad batch size or a null package is reported there and not here.
VuldoPopulationGenerationSteps Runtime::GenerateFromNormalizedMapIncrementally(
    std::shared_ptr<const VuldoNormalizedMapPackage> package, std::string_view active_level_id,
    std::int32_t work_batch_size) {
  return VuldoPopulationGenerationSteps(*this, std::move(package), std::string(active_level_id),
                                        work_batch_size);
}

// Searches the tree below the root, so it finds planned, dynamic and transient actors alike,
// inactive ones too. Without a root the result is empty.
std::vector<VuldoPopulationActorRuntime*> Runtime::ActorRuntimes() const {
  std::vector<VuldoPopulationActorRuntime*> found;
  if (const engine::Node* root = GeneratedRoot.Get())
    root->GetComponentsInChildren(found, engine::Inactive::Include);
  return found;
}

std::vector<VuldoPopulationInteractionRuntime*> Runtime::InteractionRuntimes() const {
  std::vector<VuldoPopulationInteractionRuntime*> found;
  if (const engine::Node* root = GeneratedRoot.Get())
    root->GetComponentsInChildren(found, engine::Inactive::Include);
  return found;
}

// Finds planned actors as well, which have no entry in the dynamic or transient maps. Each call
// walks the whole tree.
bool Runtime::ActorIdUnderRoot(std::string_view id) const {
  for (const VuldoPopulationActorRuntime* actor : ActorRuntimes()) {
    if (actor->StableInstanceId() == id) return true;
  }
  return false;
}

bool Runtime::InteractionIdUnderRoot(std::string_view id) const {
  for (const VuldoPopulationInteractionRuntime* interaction : InteractionRuntimes()) {
    if (interaction->StableInstanceId == id) return true;
  }
  return false;
}

// Fits objects that already exist to a freshly compiled plan. It creates and destroys nothing:
// containers are matched by stable id and get their record and loot fields rewritten, and the
// counts are taken again from the new plan.
void Runtime::ReconcileRuntimeBindingsFromNormalizedMap(const VuldoNormalizedMapPackage& package,
                                                        std::string_view active_level_id) {
  // The boot guard refuses here in place of disabling the component when no classic source is active.
  if (RequireSourceReady) RequireSourceReady();
  RequireOperation(GeneratedRoot.Get() != nullptr, "Population compiler has no generated root to reconcile.");
  // Called for its check and for remembering the root; the returned node is not needed.
  RequireCoordinateRoot();
  last_plan_ = VuldoPopulationCompilerV02::Compile(package, active_level_id);
  std::map<std::string, VuldoPopulationInteractionRuntime*, std::less<>> by_id;
  std::size_t container_runtimes = 0;
  for (VuldoPopulationInteractionRuntime* interaction : InteractionRuntimes()) {
    // For a repeated id the map keeps the first runtime, but the container counter below counts
    // each one, so a doubled container still shows up in the comparison of totals.
    by_id.emplace(interaction->StableInstanceId, interaction);
    if (interaction->Kind == VuldoPopulationInteractionKind::Container) ++container_runtimes;
  }
  for (const VuldoContainerInstance& container : last_plan_.Containers) {
    auto found = by_id.find(container.StableInstanceId);
    RequireOperation(found != by_id.end() && found->second->Kind == VuldoPopulationInteractionKind::Container,
                     "Source container runtime binding is missing: {}", container.StableInstanceId);
    VuldoPopulationInteractionRuntime& runtime = *found->second;
    runtime.SourceRecordId = container.SourceRecordId;
    runtime.LootAuthorityStatus = container.LootAuthorityStatus;
    runtime.LootTableReference = container.LootTableReference.value_or("");
    runtime.InventoryBackendPresent = container.InventoryBackend == Vocabulary::DeterministicLootBackend;
  }
  // The loop above finds planned containers that the scene lacks; this finds surplus ones in the
  // scene, such as 13 runtimes for 12 planned containers.
  RequireOperation(container_runtimes == last_plan_.Containers.size(),
                   "Generated container runtime count does not match normalized-map authority.");
  Finalize();
  GeneratedMapId = package.Identity.MapId;
  GeneratedLevelId = std::string(active_level_id);
}

// Objects added after generation are destroyed rather than reset, and that comes before the walks
// over the remaining actors and interactions.
void Runtime::ResetGeneratedRuntimeState() {
  RequireOperation(GeneratedRoot.Get() != nullptr, "Population compiler has no generated root to reset.");
  ClearDynamicActors();
  ClearDynamicEntities();
  ClearTransientRuntimeObjects();
  for (VuldoPopulationActorRuntime* actor : ActorRuntimes()) {
    // The walk also returns actors that were switched off, so each one is activated before its
    // reset.
    actor->GetNode().SetActive(true);
    actor->ResetActor(SimulationStartsFrozen);
  }
  for (VuldoPopulationInteractionRuntime* interaction : InteractionRuntimes())
    interaction->ResetInteraction();
  RandomLootGenerationEvents = 0;
}

// Rebuilds the plan's class humanoids from their saved generation inputs, or from the player's
// level when there is no state to restore. It works in three passes: compute the replacements,
// check that each has a runtime and a presentation, then swap the objects. Errors in the first two
// passes leave the scene and the stored plan as they were.
void Runtime::BindFixedHumanoidGeneration(const VuldoNormalizedMapPackage& package,
                                          const VuldoPersistentMapStateV01& persistent,
                                          bool restore_existing_state, std::uint8_t player_source_level) {
  RequireOperation(GeneratedRoot.Get() != nullptr && AssetCatalog != nullptr,
                   "FIXED_HUMANOID_BINDING_ROOT_REQUIRED");
  // A working copy, stored at the end. When no plan is held, one is compiled for the last level
  // named in the persistent state.
  VuldoPopulationCompilationPlanV01 plan =
      last_plan_.MapId.empty() && last_plan_.Actors.empty()
          ? VuldoPopulationCompilerV02::Compile(package, persistent.LastLevelId)
          : last_plan_;
  std::map<std::string, const VuldoNormalizedAnchor*, std::less<>> anchors;
  for (const VuldoNormalizedAnchor& anchor : package.NpcAnchors) anchors.emplace(anchor.AnchorId, &anchor);

  struct Replacement {
    std::size_t PlanIndex = 0;
    VuldoActorInstance Actor;
  };
  std::vector<Replacement> replacements;
  for (std::size_t i = 0; i < plan.Actors.size(); ++i) {
    const VuldoActorInstance& actor = plan.Actors[i];
    if (actor.ActorKind != Vocabulary::HumanoidClassKind) continue;
    const std::string& id = actor.StableInstanceId;
    const auto anchor = anchors.find(id);
    RequireOperation(anchor != anchors.end(), "FIXED_HUMANOID_ANCHOR_MISSING:{}", id);
    const std::int32_t class_id = actor.OriginalClassId.value_or(0);
    // Depends on nothing but the stable id, so the same actor gets the same seed each time.
    const std::uint32_t seed = VuldoHumanoidCombatProfileGeneratorV01::StableSeed(id);
    std::optional<VuldoActorRuntimeStateV01> saved;
    VuldoHumanoidGenerationInputsV01 inputs;
    // There are three cases. A saved state with inputs reuses them; one without gets inputs from
    // the class id, 1 and the seed, so the player's level plays no part; with no saved state, or
    // when restoring is not asked for, the inputs are resolved from the player's level.
    const auto stored = persistent.ActorStateById.find(id);
    if (restore_existing_state && stored != persistent.ActorStateById.end()) {
      const std::string& text = stored->second;
      // An empty text or a JSON null holds no state to restore. Both are refused by name here,
      // before the parser sees them.
      RequireOperation(!IsBlank(text) && Trim(text) != "null", "FIXED_HUMANOID_SAVED_STATE_EMPTY:{}", id);
      saved = json::Read<VuldoActorRuntimeStateV01>(text);
      RequireOperation(saved->StableInstanceId == id, "FIXED_HUMANOID_SAVED_ID_MISMATCH:{}", id);
      inputs = saved->HumanoidGenerationInputs.value_or(VuldoHumanoidGenerationInputsV01(
          class_id, 1, seed, std::string(Vocabulary::FixedMapHumanoidLevelAuthority)));
    } else {
      inputs = VuldoHumanoidCombatProfileGeneratorV01::ResolveSourceSpawnRequest(class_id,
                                                                                 player_source_level, seed);
    }
    VuldoActorInstance rebuilt =
        VuldoPopulationCompilerV02::BuildHumanoidActor(package, *anchor->second, inputs);
    // The saved state is used here for its inputs and for this comparison; it is not applied to
    // the actor. A different template would mean that the state describes another kind of actor
    // than the one rebuilt.
    if (saved) {
      RequireOperation(rebuilt.ActorTemplateId == saved->TemplateId,
                       "FIXED_HUMANOID_SAVED_TEMPLATE_MISMATCH:{}", id);
    }
    replacements.push_back({i, std::move(rebuilt)});
  }
  if (replacements.empty()) return;

  std::map<std::string, VuldoPopulationActorRuntime*, std::less<>> runtimes;
  for (VuldoPopulationActorRuntime* actor : ActorRuntimes())
    runtimes.emplace(actor->StableInstanceId(), actor);
  VuldoPopulationObjectFactoryV01 factory = Factory();
  // A rehearsal for the whole batch: the presentation is resolved and thrown away, so that one
  // that cannot be resolved fails before the first old object is destroyed.
  for (const Replacement& replacement : replacements) {
    const std::string& id = replacement.Actor.StableInstanceId;
    RequireOperation(runtimes.contains(id), "FIXED_HUMANOID_RUNTIME_MISSING:{}", id);
    (void)factory.ResolveActorPresentation(replacement.Actor);
  }
  engine::Node& root = *GeneratedRoot.Get();
  for (Replacement& replacement : replacements) {
    DestroyOwnedObject(&runtimes.at(replacement.Actor.StableInstanceId)->GetNode());
    factory.CreateActor(replacement.Actor, root);
    // The record is moved only after the actor has been created from it, and it returns to its old
    // index, so the plan's order is kept.
    plan.Actors[replacement.PlanIndex] = std::move(replacement.Actor);
  }
  last_plan_ = std::move(plan);
}

// Dynamic actors.

VuldoActorInstance* Runtime::FindDynamicActorBlueprint(std::string_view stable_instance_id) {
  // Points into the stored map: changes made through it change the blueprint itself, and it must
  // not be used once that actor is removed or the dynamic actors are cleared.
  const auto found = dynamic_actor_blueprints_.find(stable_instance_id);
  return found == dynamic_actor_blueprints_.end() ? nullptr : &found->second;
}

// Each check runs over the whole batch before the next one begins: ownership, duplicates,
// collisions, presentation. The returned runtimes are in the order of the instances, which the
// entries below rely on.
std::vector<VuldoPopulationActorRuntime*> Runtime::CreateDynamicActors(
    const std::vector<VuldoActorInstance>& instances) {
  RequireOperation(GeneratedRoot.Get() != nullptr && AssetCatalog != nullptr,
                   "Dynamic actor generation requires an active population root and catalog.");
  if (instances.empty()) return {};
  std::set<std::string, std::less<>> batch;
  for (const VuldoActorInstance& actor : instances) {
    // An actor of map "M" at level 4 needs an id that starts with "M:L004:", and "M" must be the
    // map generated here.
    const bool owned = !IsBlank(actor.StableInstanceId) && actor.MapId == GeneratedMapId &&
                       actor.StableInstanceId.starts_with(LevelPrefix(actor.MapId, actor.Level));
    RequireOperation(owned, "Dynamic actor identity is not owned by the generated map and level.");
  }
  for (const VuldoActorInstance& actor : instances) {
    RequireOperation(batch.insert(actor.StableInstanceId).second,
                     "Dynamic actor batch contains duplicate stable IDs.");
  }
  for (const VuldoActorInstance& actor : instances) {
    // The tree holds the planned and transient actors too; the blueprint map also covers a dynamic
    // actor whose object has already left the tree.
    RequireOperation(!ActorIdUnderRoot(actor.StableInstanceId) &&
                         !dynamic_actor_blueprints_.contains(actor.StableInstanceId),
                     "Dynamic actor stable ID collides with an existing actor.");
  }
  VuldoPopulationObjectFactoryV01 factory = Factory();
  for (const VuldoActorInstance& actor : instances) {
    const auto presentation = factory.ResolveActorPresentation(actor);
    // A sprite takes its size from its first frame, so a visual without one is refused before
    // anything is made.
    RequireOperation(presentation.Visual->InitialFrame() != nullptr,
                     "Dynamic actor visual has no initial frame: {}", actor.StableInstanceId);
  }
  std::vector<VuldoPopulationActorRuntime*> made = MakeBatch(instances.size(), [&](std::size_t i) {
    return &factory.CreateActor(instances[i], *GeneratedRoot.Get());
  });
  for (std::size_t i = 0; i < instances.size(); ++i) {
    const std::string& id = instances[i].StableInstanceId;
    dynamic_actor_blueprints_.insert_or_assign(id, instances[i]);
    // A handle and not a pointer, because the object may be destroyed by other means while its
    // entry remains.
    dynamic_actor_objects_.insert_or_assign(id, engine::Handle<engine::Node>(made[i]->GetNode()));
  }
  RecomputeActorCounts();
  return made;
}

bool Runtime::RemoveDynamicActor(std::string_view stable_instance_id) {
  RequireArgument(!IsBlank(stable_instance_id), "stableInstanceId", "Dynamic actor identity is required.");
  const auto blueprint = dynamic_actor_blueprints_.find(stable_instance_id);
  // An unknown id is an ordinary false, unlike a blank one, which is an argument error.
  if (blueprint == dynamic_actor_blueprints_.end()) return false;
  dynamic_actor_blueprints_.erase(blueprint);
  const auto object = dynamic_actor_objects_.find(stable_instance_id);
  RequireOperation(object != dynamic_actor_objects_.end(), "DYNAMIC_ACTOR_OBJECT_MISSING:{}",
                   stable_instance_id);
  DestroyOwnedObject(object->second.Get());
  dynamic_actor_objects_.erase(object);
  RecomputeActorCounts();
  return true;
}

void Runtime::ClearDynamicActors() {
  for (const auto& [id, object] : dynamic_actor_objects_) DestroyOwnedObject(object.Get());
  dynamic_actor_objects_.clear();
  dynamic_actor_blueprints_.clear();
  // Leaves the planned and transient actors in the total.
  RecomputeActorCounts();
}

// Dynamic entities: captive quest NPCs.

std::vector<VuldoPopulationInteractionRuntime*> Runtime::CreateDynamicEntities(
    const std::vector<VuldoEntityInstance>& instances) {
  RequireOperation(GeneratedRoot.Get() != nullptr && AssetCatalog != nullptr,
                   "DYNAMIC_ENTITY_POPULATION_RUNTIME_REQUIRED");
  // Finds ids repeated within the batch; the checks below compare against what exists already.
  std::set<std::string, std::less<>> batch;
  for (const VuldoEntityInstance& entity : instances)
    RequireOperation(batch.insert(entity.StableInstanceId).second, "DYNAMIC_ENTITY_DUPLICATE_IDENTITY");
  for (const VuldoEntityInstance& entity : instances) {
    // At level 3 of map "M" this is "M:L003:quest-npc:". The id must also be longer than the
    // prefix, so that something names the person after it.
    const std::string quest_prefix = LevelPrefix(GeneratedMapId, entity.Level) + "quest-npc:";
    bool valid = entity.SchemaId == Vocabulary::EntitySchemaId && !IsBlank(entity.StableInstanceId) &&
                 entity.Level >= 0 && entity.MapId == GeneratedMapId &&
                 entity.StableInstanceId.size() > quest_prefix.size() &&
                 entity.StableInstanceId.starts_with(quest_prefix) &&
                 !InteractionIdUnderRoot(entity.StableInstanceId) &&
                 !dynamic_entity_blueprints_.contains(entity.StableInstanceId) &&
                 entity.RuntimeAction == VuldoPopulationObjectFactoryV01::CaptiveAction;
    if (valid) {
      try {
        // Cuts the record id at the first '#': "REC12#3" becomes "REC12". Without a '#' the search
        // yields npos and the whole id is kept.
        const std::string_view base =
            std::string_view(entity.SourceRecordId).substr(0, entity.SourceRecordId.find('#'));
        // A failed registry lookup that throws Error counts as a wrong role, so both end in the
        // same identity error. Other exceptions pass through.
        valid = VuldoPopulationSourceRegistryV02::Resolve(base, entity.OriginalEntityIndex).SemanticRole ==
                QuestCaptiveRole;
      } catch (const Error&) {
        valid = false;
      }
    }
    RequireOperation(valid, "DYNAMIC_ENTITY_SOURCE_IDENTITY_INVALID");
    const VuldoPopulationVisual visual = AssetCatalog->TryResolve(entity.SourceRecordId);
    RequireOperation(visual && visual->InitialFrame(), "QUEST_NPC_SOURCE_PRESENTATION_REQUIRED:{}",
                     entity.SourceRecordId);
  }
  VuldoPopulationObjectFactoryV01 factory = Factory();
  std::vector<VuldoPopulationInteractionRuntime*> made = MakeBatch(instances.size(), [&](std::size_t i) {
    engine::Node* node = factory.CreateEntity(instances[i], *GeneratedRoot.Get()).Object;
    return node->GetComponent<VuldoPopulationInteractionRuntime>();
  });
  for (std::size_t i = 0; i < instances.size(); ++i) {
    const std::string& id = instances[i].StableInstanceId;
    dynamic_entity_blueprints_.insert_or_assign(id, instances[i]);
    dynamic_entity_objects_.insert_or_assign(id, engine::Handle<engine::Node>(made[i]->GetNode()));
  }
  // Adds to the count where Finalize recomputes it; both come to planned plus dynamic entities.
  GeneratedEntityCount += Count(made.size());
  return made;
}

bool Runtime::RemoveDynamicEntity(std::string_view stable_id) {
  const auto blueprint = dynamic_entity_blueprints_.find(stable_id);
  if (blueprint == dynamic_entity_blueprints_.end()) return false;
  const auto object = dynamic_entity_objects_.find(stable_id);
  // Checked before anything is erased, so a missing object leaves the blueprint in place.
  RequireOperation(object != dynamic_entity_objects_.end(), "DYNAMIC_ENTITY_OBJECT_MISSING:{}", stable_id);
  DestroyOwnedObject(object->second.Get());
  dynamic_entity_objects_.erase(object);
  dynamic_entity_blueprints_.erase(blueprint);
  GeneratedEntityCount = std::max(0, GeneratedEntityCount - 1);
  return true;
}

void Runtime::ClearDynamicEntities() {
  for (const auto& [id, object] : dynamic_entity_objects_) DestroyOwnedObject(object.Get());
  // Must come before the maps are cleared, since it takes the number to subtract from the
  // blueprints: 12 entities with 2 dynamic ones go back to 10.
  GeneratedEntityCount = std::max(0, GeneratedEntityCount - Count(dynamic_entity_blueprints_.size()));
  dynamic_entity_objects_.clear();
  dynamic_entity_blueprints_.clear();
}

// Transient guards and citizens.

std::vector<VuldoPopulationActorRuntime*> Runtime::CreateTransientActors(
    const std::vector<VuldoActorInstance>& instances) {
  RequireOperation(GeneratedRoot.Get() != nullptr && AssetCatalog != nullptr,
                   "Transient actor generation requires an active population root and catalog.");
  if (instances.empty()) return {};
  for (const VuldoActorInstance& actor : instances) {
    // A guard at level 0 of map "M" needs an id that starts with "M:L000:citizen-guard:". The
    // persistence profile must match as well, so an ordinary actor cannot enter by this path.
    const bool valid =
        !IsBlank(actor.StableInstanceId) && actor.MapId == GeneratedMapId &&
        actor.StableInstanceId.starts_with(LevelPrefix(actor.MapId, actor.Level) + "citizen-guard:") &&
        actor.PersistenceProfileId == TransientGuardPersistence;
    RequireOperation(valid, "Transient guard identity or persistence policy is invalid.");
  }
  std::set<std::string, std::less<>> batch;
  for (const VuldoActorInstance& actor : instances) {
    RequireOperation(batch.insert(actor.StableInstanceId).second,
                     "Transient actor batch contains duplicate stable IDs.");
  }
  for (const VuldoActorInstance& actor : instances) {
    const std::string& id = actor.StableInstanceId;
    // Guards share the id space of planned and dynamic actors, so all three are searched.
    RequireOperation(!ActorIdUnderRoot(id) && !transient_actor_objects_.contains(id) &&
                         !dynamic_actor_blueprints_.contains(id),
                     "Transient actor stable ID collides with an existing actor.");
  }
  VuldoPopulationObjectFactoryV01 factory = Factory();
  std::vector<VuldoPopulationActorRuntime*> made = MakeBatch(instances.size(), [&](std::size_t i) {
    return &factory.CreateActor(instances[i], *GeneratedRoot.Get());
  });
  for (std::size_t i = 0; i < instances.size(); ++i) {
    // Only the handle is kept. Unlike dynamic actors, guards leave no blueprint behind.
    transient_actor_objects_.insert_or_assign(instances[i].StableInstanceId,
                                              engine::Handle<engine::Node>(made[i]->GetNode()));
  }
  RecomputeActorCounts();
  return made;
}

std::vector<VuldoCitizenRuntimeV01*> Runtime::CreateTransientCitizens(
    const VuldoCitizenMaterializationV01& materialization) {
  RequireOperation(GeneratedRoot.Get() != nullptr && AssetCatalog != nullptr,
                   "Transient citizen generation requires an active population root and catalog.");
  // Citizens and elevations are paired by index, so their lengths must agree.
  RequireOperation(materialization.Citizens.size() == materialization.Elevations.size(),
                   "CITIZEN_ELEVATION_CARDINALITY_MISMATCH");
  // A citizen without an identity gets an empty id, which fails the ownership check below; two of
  // them in one batch already fail as duplicates.
  const auto id_of = [](const VuldoCitizenStateV01& citizen) {
    return citizen.Identity ? citizen.Identity->StableCitizenId : std::string();
  };
  std::set<std::string, std::less<>> batch;
  for (const VuldoCitizenStateV01& citizen : materialization.Citizens)
    RequireOperation(batch.insert(id_of(citizen)).second, "CITIZEN_STABLE_ID_DUPLICATE");
  // Stops at ":L", so a citizen is tied to the map but may belong to any of its levels.
  const std::string owner = GeneratedMapId + ":L";
  for (const VuldoCitizenStateV01& citizen : materialization.Citizens) {
    const std::string id = id_of(citizen);
    RequireOperation(id.starts_with(owner) && !transient_citizen_objects_.contains(id),
                     "CITIZEN_STABLE_ID_NOT_OWNED_BY_ACTIVE_MAP");
  }
  VuldoPopulationObjectFactoryV01 factory = Factory();
  std::vector<VuldoCitizenRuntimeV01*> made = MakeBatch(materialization.Citizens.size(), [&](std::size_t i) {
    // Each runtime gets its own copy of the state, so later changes to it do not reach the
    // materialization passed in.
    return &factory.CreateCitizen(std::make_shared<VuldoCitizenStateV01>(materialization.Citizens[i]),
                                  materialization.Elevations[i], *GeneratedRoot.Get());
  });
  for (VuldoCitizenRuntimeV01* citizen : made)
    transient_citizen_objects_.insert_or_assign(citizen->StableCitizenId(),
                                                engine::Handle<engine::Node>(citizen->GetNode()));
  RecomputeActorCounts();
  return made;
}

// Replaces a citizen that is already entered and cannot add a new one. The new object is made
// before the old one goes, so a failed creation leaves the old citizen and its entry untouched.
VuldoCitizenRuntimeV01& Runtime::ReplaceTransientCitizen(std::shared_ptr<VuldoCitizenStateV01> replacement,
                                                         float elevation) {
  RequireOperation(GeneratedRoot.Get() != nullptr && AssetCatalog != nullptr,
                   "Transient citizen replacement requires an active population root and catalog.");
  // Copied out before the state is moved into the factory. A null state or a missing identity
  // gives an empty id, which the next check refuses.
  const std::string id =
      replacement && replacement->Identity ? replacement->Identity->StableCitizenId : std::string();
  RequireOperation(!IsBlank(id) && id.starts_with(GeneratedMapId + ":L"),
                   "CITIZEN_REPLACEMENT_IDENTITY_INVALID");
  const auto old = transient_citizen_objects_.find(id);
  RequireOperation(old != transient_citizen_objects_.end(), "CITIZEN_REPLACEMENT_PREIMAGE_MISSING:{}", id);
  VuldoCitizenRuntimeV01* made = nullptr;
  try {
    made = &Factory().CreateCitizen(std::move(replacement), elevation, *GeneratedRoot.Get());
  } catch (...) {
    RecomputeActorCounts();
    throw;
  }
  engine::Node* previous = old->second.Get();
  // The entry is switched over before the old object is destroyed, so the map does not refer to an
  // object on its way out.
  old->second = engine::Handle<engine::Node>(made->GetNode());
  DestroyOwnedObject(previous);
  RecomputeActorCounts();
  return *made;
}

void Runtime::ClearTransientCitizens() {
  for (const auto& [id, object] : transient_citizen_objects_) DestroyOwnedObject(object.Get());
  transient_citizen_objects_.clear();
  // Citizens are not part of the actor total, so no recount is needed here.
  GeneratedCitizenCount = 0;
}

void Runtime::ClearTransientRuntimeObjects() {
  for (const auto& [id, object] : transient_actor_objects_) DestroyOwnedObject(object.Get());
  transient_actor_objects_.clear();
  ClearTransientCitizens();
  // The guards did count towards the total, so it is taken again.
  RecomputeActorCounts();
}

// Lets a caller ask first: a missing root, catalog, visual or first frame gives false instead of
// an error.
bool Runtime::CanCreateDroppedEquipment() {
  if (GeneratedRoot.Get() == nullptr || AssetCatalog == nullptr) return false;
  const VuldoPopulationVisual visual = AssetCatalog->TryResolve(DroppedEquipmentSource);
  return visual && visual->InitialFrame();
}

// The item is not entered in any map here nor added to the fixed item count, so the removal and
// clearing calls above do not reach it by id.
engine::Node& Runtime::CreateDroppedEquipment(std::string_view stable_id, std::string_view item_id,
                                              std::int32_t x, std::int32_t y, float elevation) {
  engine::Node* root = GeneratedRoot.Get();
  RequireOperation(root != nullptr, "DROP_POPULATION_ROOT_MISSING");
  return Factory().CreateFixedItemAt(
      stable_id, DroppedEquipmentSource, item_id, -1,
      VuldoPrismCoordinateBridgeV01::VuldoUnitsToPrismMapLocal(x, y, elevation), *root);
}

}  // namespace vuldo
