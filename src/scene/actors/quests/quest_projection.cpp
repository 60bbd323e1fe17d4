/*
 * Puts the objects of generated quests into the live population and finds them again when the same
 * request comes back. The three entry points share one path: check the population, map and
 * request, settle the level, then look for an object with the request's stable id. An object found
 * that way is confirmed or rebound; otherwise a cell is chosen, a record built and the object
 * created from it. Actor and captive meet through the dynamic actor blueprints: a new captive is
 * placed from the blueprint of the guard projected earlier with the same StableActorId.
 */
#include "scene/actors/quests/quest_projection.h"

#include <bit>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/strings.h"
#include "engine/scene/scene.h"
#include "population/plans/palace_quest_cells.h"
#include "population/plans/population_compiler.h"
#include "scene/actors/population_objects.h"
#include "scene/actors/quests/quest_actor_binding.h"
#include "scene/actors/quests/quest_placement.h"

namespace vuldo::VuldoQuestProjectionV01 {
namespace {

namespace Placement = VuldoQuestPlacementV01;
namespace Compiler = VuldoPopulationCompilerV02;
using Kind = VuldoGeneratedQuestObjectiveKindV01;
using Binding = VuldoQuestActorProductBindingV01;

// Both pointers are dereferenced further on without another test, so each entry point calls this
// before it touches the population.
bool PopulationReady(const VuldoPopulationCompilerRuntimeV01& population) {
  return population.GeneratedRoot.Get() != nullptr && population.AssetCatalog != nullptr;
}

// All three map ids must agree: the package's, the request's and that of the map the population
// was generated from. Otherwise cells worked out from one map could be used to place objects in
// another.
bool SameMap(const VuldoPopulationCompilerRuntimeV01& population, const VuldoNormalizedMapPackage& package,
             std::string_view request_map) {
  return package.Identity.MapId == request_map && population.GeneratedMapId == request_map;
}

// The generated level when it is the package's last, as palace quests require.
const VuldoNormalizedLevel& BottomFloor(const VuldoPopulationCompilerRuntimeV01& population,
                                        const VuldoNormalizedMapPackage& package, std::string_view failure) {
  // The level comes from the population and not from the request, so the result is both the
  // generated level and the bottom one. The reference points into the package, which must outlive
  // it.
  const VuldoNormalizedLevel* level = Placement::FindLevel(package, population.GeneratedLevelId);
  RequireOperation(
      level != nullptr && Compiler::IsOriginalPalaceQuestActorLevel(
                              level->LevelIndex, static_cast<std::int32_t>(package.Levels.size())),
      "{}", failure);
  return *level;
}

// A binding added here is still empty. Callers read its blank ids as unclaimed, so a fresh binding
// passes their collision checks.
Binding& BindingOf(engine::Node& node) {
  Binding* binding = node.GetComponent<Binding>();
  return binding != nullptr ? *binding : node.AddComponent<Binding>();
}

// Null is an ordinary result and tells the caller to create the actor.
VuldoPopulationActorRuntime* ActorUnderRoot(const VuldoPopulationCompilerRuntimeV01& population,
                                            std::string_view stable_id) {
  for (VuldoPopulationActorRuntime* actor : population.ActorRuntimes())
    if (actor->StableInstanceId() == stable_id) return actor;
  return nullptr;
}

VuldoPopulationInteractionRuntime* InteractionUnderRoot(const VuldoPopulationCompilerRuntimeV01& population,
                                                        std::string_view stable_id) {
  for (VuldoPopulationInteractionRuntime* interaction : population.InteractionRuntimes())
    if (interaction->StableInstanceId == stable_id) return interaction;
  return nullptr;
}

// Reads the blueprints as they are now, so quest actors and captives created by earlier
// projections count as occupied too.
Placement::Cells LevelOccupancy(const VuldoPopulationCompilerRuntimeV01& population,
                                const VuldoNormalizedLevel& level) {
  return Placement::Occupancy(population.DynamicActorBlueprints(), population.DynamicEntityBlueprints(),
                              level.LevelIndex);
}

float ElevationAt(const VuldoNormalizedMapPackage& package, const VuldoNormalizedLevel& level,
                  VuldoPopulationCell cell) {
  return Compiler::CellElevation(package, level.LevelId, cell.X, cell.Y);
}

// An actor that stands already: rebound as the objective, or turned into the captive's guard.
VuldoPopulationActorRuntime& Reproject(VuldoPopulationCompilerRuntimeV01& population,
                                       VuldoPopulationActorRuntime& actor,
                                       const VuldoQuestActorSpawnRequestV01& request) {
  engine::Node& node = actor.GetNode();
  // As an objective, the actor may be unclaimed (blank ids) or already bound to this same quest
  // and actor, which makes a repeat harmless. Each id is tested by itself, so a binding with a
  // blank QuestId but another actor's id is still refused.
  if (request.IsObjectiveTarget) {
    Binding& binding = BindingOf(node);
    const bool ours =
        (IsBlank(binding.SemanticActorId) || binding.SemanticActorId == request.StableActorId) &&
        (IsBlank(binding.QuestId) || binding.QuestId == request.QuestId);
    RequireOperation(ours, "QUEST_ACTOR_PROJECTION_STABLE_ID_COLLISION");
    binding.Bind(request);
    return actor;
  }
  // A guard stands for no objective, so a binding left on it is removed. Both ids must match
  // first; a binding of another quest stops the projection before the guard is changed.
  if (Binding* binding = node.GetComponent<Binding>()) {
    RequireOperation(binding->QuestId == request.QuestId && binding->SemanticActorId == request.StableActorId,
                     "QUEST_GUARD_LEGACY_BINDING_COLLISION");
    binding->ObjectiveCommitted = true;
    binding->SetEnabled(false);
    node.GetScene().Destroy(*binding);
  }
  // The running actor and its blueprint are changed separately. The simulation and foundation
  // state make the standing actor hostile now, while the blueprint is what the map is saved with;
  // changing one alone would let the two disagree.
  actor.Simulation.HostilityFaction = VuldoPopulationVocabularyV01::HostileCreature;
  actor.Simulation.ActivationState = VuldoPopulationVocabularyV01::ActiveHostile;
  // The foundation state is optional, and an actor without it gets only the simulation values.
  if (const auto& state = actor.FoundationState()) {
    state->HostileBehavior = true;
    state->ActiveHostileBehavior = true;
  }
  if (VuldoActorInstance* blueprint = population.FindDynamicActorBlueprint(actor.StableInstanceId()))
    Placement::ApplyGuardVariant(*blueprint);
  return actor;
}

}  // namespace

bool ProjectQuestItem(VuldoPopulationCompilerRuntimeV01& population, const VuldoNormalizedMapPackage& package,
                      const VuldoQuestItemSpawnRequestV01& request) {
  RequireOperation(PopulationReady(population), "QUEST_ITEM_POPULATION_RUNTIME_REQUIRED");
  const VuldoNormalizedLevel* generated = Placement::FindLevel(package, population.GeneratedLevelId);
  RequireOperation(SameMap(population, package, request.MapId) && !IsBlank(request.StableItemId) &&
                       !IsBlank(request.SemanticItemId) && !IsBlank(request.SourceRecordId) &&
                       generated != nullptr,
                   "QUEST_ITEM_PROJECTION_IDENTITY_MISMATCH");
  // Without PreferDeepestReachableLevel the target is the generated level itself, so false is
  // possible only with it. For example, with level indexes 0 to 3 and level 1 generated, such an
  // item belongs on level 3 and nothing is placed.
  const VuldoNormalizedLevel* target =
      request.PreferDeepestReachableLevel ? Placement::DeepestLevel(package) : generated;
  if (target->LevelId != generated->LevelId) return false;

  // The stable id alone is not enough: the object must also be a quest item anchor for the same
  // semantic item. A match is left exactly as it is, so repeating the request neither adds a
  // second item nor raises the count.
  if (const VuldoPopulationInteractionRuntime* existing =
          InteractionUnderRoot(population, request.StableItemId)) {
    RequireOperation(existing->Kind == VuldoPopulationInteractionKind::QuestItemAnchor &&
                         existing->ItemId == request.SemanticItemId,
                     "QUEST_ITEM_PROJECTION_STABLE_ID_COLLISION");
    return true;
  }

  // An item for the deepest level goes to the cell of the level's last classic trigger target;
  // other items go to the dry reachable cell farthest from the starts, entrances and exits.
  const VuldoPopulationCell cell =
      request.PreferDeepestReachableLevel
          ? Placement::ArtifactTargetCell(package, *target)
          : Placement::DryReachableCell(package, *target, Placement::ItemReservedCells(package, *target),
                                        "QUEST_ITEM_DEEPEST_LEVEL_HAS_NO_DRY_REACHABLE_CELL");
  const VuldoEntityInstance record =
      Placement::QuestItemRecord(request, *target, cell, ElevationAt(package, *target, cell));
  // The factory is used directly and no dynamic blueprint is recorded for the item. That is why
  // this function sets the item id and raises the entity count itself.
  VuldoPopulationObjectFactoryV01 factory(population.AssetCatalog, *population.CoordinateMapRoot.Get(),
                                          population.SimulationStartsFrozen);
  const VuldoPopulationObjectFactoryV01::Outcome made =
      factory.CreateEntity(record, *population.GeneratedRoot.Get());
  // The repeat check above compares this value with the request's SemanticItemId, so it must be
  // that id for the next projection to recognise the item.
  made.Object->GetComponent<VuldoPopulationInteractionRuntime>()->ItemId = request.SemanticItemId;
  ++population.GeneratedEntityCount;
  return true;
}

VuldoPopulationActorRuntime& ProjectQuestActor(VuldoPopulationCompilerRuntimeV01& population,
                                               const VuldoNormalizedMapPackage& package,
                                               const VuldoQuestActorSpawnRequestV01& request,
                                               std::optional<std::uint8_t> player_source_level) {
  RequireOperation(PopulationReady(population), "QUEST_ACTOR_POPULATION_RUNTIME_REQUIRED");
  // The mere presence of a class id makes the actor a fugitive, and that choice decides the stable
  // id, template, cell code and kind of record below.
  const bool fugitive = request.OriginalHumanoidClassId.has_value();
  const bool settles_an_actor = request.ObjectiveKind == Kind::CaptureTargetActor ||
                                request.ObjectiveKind == Kind::RescueTargetActor ||
                                request.ObjectiveKind == Kind::DefeatTargetActor;
  // A fugitive must be an objective to capture with class 0 to 17; a creature needs an entity id
  // from 1 to 24. Class 5 with a defeat objective therefore fails, while entity 24 with the same
  // objective passes.
  const bool kind_fits =
      fugitive ? (*request.OriginalHumanoidClassId >= 0 && *request.OriginalHumanoidClassId <= 17 &&
                  request.IsObjectiveTarget && request.ObjectiveKind == Kind::CaptureTargetActor)
               : (request.OriginalEntityId >= 1 && request.OriginalEntityId <= 24);
  RequireOperation(SameMap(population, package, request.MapId) && !IsBlank(request.QuestId) &&
                       !IsBlank(request.StableActorId) && kind_fits && settles_an_actor,
                   "QUEST_ACTOR_PROJECTION_IDENTITY_MISMATCH");
  const VuldoNormalizedLevel& level =
      BottomFloor(population, package, "QUEST_ACTOR_REQUIRES_ORIGINAL_BOTTOM_FLOOR");
  // The id depends only on the map, level, actor id and fugitive flag, so the same request leads
  // back to the same actor. The flag keeps a fugitive apart from a creature with the same
  // StableActorId.
  const std::string stable_id =
      Placement::QuestActorStableId(request.MapId, level.LevelIndex, request.StableActorId, fugitive);
  // Returning here skips template, cell and source level, so an actor that already stands keeps
  // its place and a repeated fugitive request needs no player level.
  if (VuldoPopulationActorRuntime* existing = ActorUnderRoot(population, stable_id))
    return Reproject(population, *existing, request);

  // The class is padded to three digits, so class 7 asks for "VULDO-HUMANOID-CLASS-007-V01". The
  // range check above has already ruled out negative values.
  const VuldoSourceActorTemplateRecordV01& actor_template =
      fugitive ? population.AssetCatalog->RequireActorTemplate(
                     fmt::format("VULDO-HUMANOID-CLASS-{:03}-V01", *request.OriginalHumanoidClassId))
               : population.AssetCatalog->RequireCreatureActorTemplate(request.OriginalEntityId);
  const Placement::Cells occupancy = LevelOccupancy(population, level);
  VuldoPopulationCell cell;
  // With an identity code the cell follows the classic selection. A fugitive's code is first
  // rotated left by four bits, so 0x12345678 becomes 0x23456781; bits wrap round and none are
  // lost.
  if (request.OriginalGeneratedIdentityCode) {
    const std::uint32_t code = *request.OriginalGeneratedIdentityCode;
    const VuldoNormalizedCell chosen = Compiler::SelectOriginalPalaceQuestTargetCell(
        package, level, fugitive ? std::rotl(code, 4) : code, occupancy);
    cell = {chosen.X, chosen.Y};
  } else {
    cell = Placement::DryReachableCell(
        package, level,
        Placement::ActorReservedCells(package, level, population.LastCompilationPlan(), occupancy, false),
        "QUEST_ACTOR_LEVEL_HAS_NO_DRY_REACHABLE_CELL");
  }
  // Must come before the record is built, because the fugitive branch dereferences the optional
  // level. Nothing has been created yet, so a failure leaves the population as it was.
  RequireOperation(!fugitive || player_source_level.has_value(), "QUEST_HUMANOID_SOURCE_LEVEL_REQUIRED");
  const VuldoActorInstance record =
      fugitive
          ? Placement::FugitiveRecord(package, request, actor_template, level, cell, *player_source_level)
          : Placement::QuestCreatureRecord(request, actor_template, level, cell,
                                           ElevationAt(package, level, cell));

  VuldoPopulationActorRuntime& actor = *population.CreateDynamicActors({record}).front();
  // Only an objective gets a binding. A guard is left without one, the same state that rebinding
  // an existing guard leads to.
  if (request.IsObjectiveTarget) actor.GetNode().AddComponent<Binding>().Bind(request);
  return actor;
}

VuldoPopulationInteractionRuntime& ProjectQuestNpc(VuldoPopulationCompilerRuntimeV01& population,
                                                   const VuldoNormalizedMapPackage& package,
                                                   const VuldoQuestActorSpawnRequestV01& request) {
  const std::optional<std::int32_t> index = request.OriginalStaticEntityIndex;
  // Comparing the optional directly also rejects a missing index, since an empty optional equals
  // neither 11 nor 12.
  RequireOperation(PopulationReady(population) && SameMap(population, package, request.MapId) &&
                       !IsBlank(request.QuestId) && !IsBlank(request.StableActorId) &&
                       (index == 11 || index == 12) && request.IsObjectiveTarget &&
                       request.ObjectiveKind == Kind::RescueTargetActor,
                   "QUEST_NPC_PROJECTION_IDENTITY_MISMATCH");
  const VuldoNormalizedLevel& level =
      BottomFloor(population, package, "QUEST_NPC_REQUIRES_ORIGINAL_BOTTOM_FLOOR");
  const std::string stable_id =
      Placement::CaptiveStableId(request.MapId, level.LevelIndex, request.StableActorId);
  // A captive already in the scene is rebound before the guard is looked up, so a repeat does not
  // depend on the guard's blueprint. A blank QuestId counts as unclaimed; otherwise both ids must
  // match.
  if (VuldoPopulationInteractionRuntime* existing = InteractionUnderRoot(population, stable_id)) {
    Binding& binding = BindingOf(existing->GetNode());
    const bool ours = IsBlank(binding.QuestId) || (binding.QuestId == request.QuestId &&
                                                   binding.SemanticActorId == request.StableActorId);
    RequireOperation(ours, "QUEST_NPC_BINDING_COLLISION");
    binding.Bind(request);
    return *existing;
  }

  // Rebuilds the guard's id from the captive's request with the fugitive flag off. It matches only
  // if the guard was projected for the same map, level and StableActorId.
  const std::string guard_id =
      Placement::QuestActorStableId(request.MapId, level.LevelIndex, request.StableActorId, false);
  const auto guard = population.DynamicActorBlueprints().find(guard_id);
  RequireOperation(guard != population.DynamicActorBlueprints().end(), "QUEST_NPC_ORIGINAL_GUARD_REQUIRED");
  const Placement::Cells occupancy = LevelOccupancy(population, level);
  VuldoPopulationCell cell;
  // Only the presence of the code matters here; its value is not used. The classic choice starts
  // from the guard's recorded cell, and the fallback instead reserves the plan's entities and
  // containers as well as its actors.
  if (request.OriginalGeneratedIdentityCode) {
    const VuldoNormalizedCell chosen =
        Compiler::SelectOriginalPalaceRescueCell(package, level, guard->second.Cell, occupancy);
    cell = {chosen.X, chosen.Y};
  } else {
    cell = Placement::DryReachableCell(
        package, level,
        Placement::ActorReservedCells(package, level, population.LastCompilationPlan(), occupancy, true),
        "QUEST_NPC_LEVEL_HAS_NO_DRY_REACHABLE_CELL");
  }
  const VuldoEntityInstance record =
      Placement::CaptiveRecord(request, level, cell, ElevationAt(package, level, cell));
  VuldoPopulationInteractionRuntime& captive = *population.CreateDynamicEntities({record}).front();
  // The captive has just been created, so a binding is added outright instead of being searched
  // for.
  captive.GetNode().AddComponent<Binding>().Bind(request);
  return captive;
}

}  // namespace vuldo::VuldoQuestProjectionV01
