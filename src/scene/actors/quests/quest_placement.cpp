/*
 * Chooses cells for quest objects on one level of a map and builds the records they are made from.
 * A caller finds the level, gathers the reserved cells, asks for a free cell and passes it to the
 * record builder of the wanted kind. The functions keep no state between calls, so a chosen cell
 * is not held: its record must be in the maps given to `Occupancy` before the next choice, or two
 * objects can get the same cell. Artifact items can instead take a cell that the map's own trigger
 * targets name.
 */
#include "scene/actors/quests/quest_placement.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/strings.h"
#include "maps/model/package_index.h"
#include "population/actors/humanoid_combat_profile.h"
#include "population/plans/population_compiler.h"

namespace vuldo::VuldoQuestPlacementV01 {
namespace {

namespace vocabulary = VuldoPopulationVocabularyV01;
using Kind = VuldoGeneratedQuestObjectiveKindV01;

constexpr std::string_view ItemProvenance[] = {"VULDO_QUEST_ITEM_DEEPEST_REACHABLE_LEVEL_V01",
                                               "VULDO_ARTIFACT_QUEST_SOURCE_PROJECTION_V01"};
constexpr std::string_view CaptiveProvenance[] = {
    "VULDO_QUEST_CAPTIVE_BESIDE_ITS_GUARD_ON_THE_BOTTOM_FLOOR_V01",
    "VULDO_QUEST_CAPTIVE_CLASSIC_PRINCE_OR_PRINCESS_FLAT_V01"};
constexpr std::string_view FugitiveAuthority = "VULDO_QUEST_FUGITIVE_TAKEN_ALIVE_ON_THE_BOTTOM_FLOOR_V01";

// Sets the fields that item, creature and captive records share. Fugitives do not pass through
// here; their position goes in by an anchor.
void Place(VuldoPopulationInstanceBase& record, std::string_view map_id, const VuldoNormalizedLevel& level,
           VuldoPopulationCell cell, float elevation) {
  record.SchemaId = vocabulary::EntitySchemaId;
  record.MapId = map_id;
  record.Level = level.LevelIndex;
  record.Cell = cell;
  record.SubcellPosition = {0.5f, 0.5f};
  record.Elevation = elevation;
}

void Add(Cells& cells, const VuldoPopulationInstanceBase& record, std::int32_t level_index) {
  // The key holds only X and Y, so a record of another level must be left out or it would block
  // the same coordinates here.
  if (record.Level == level_index) cells.insert({record.Cell.X, record.Cell.Y});
}

// The regions whose cells may take a quest object.
std::vector<std::string_view> AdmittedRegions(const VuldoNormalizedMapPackage& package,
                                              const VuldoNormalizedLevel& level) {
  // The views point into the package's region ids, so the list must not outlive the package.
  std::vector<std::string_view> admitted;
  const VuldoNormalizedRegion* largest = nullptr;
  for (const VuldoNormalizedRegion& region : package.TopologyGraph.Regions) {
    if (region.LevelId != level.LevelId) continue;
    if (region.ReachableWhenDoorsOpen) admitted.push_back(region.RegionId);
    // Equal sizes go to the smaller id, which keeps the choice independent of list order: of
    // regions "B" and "A" with 40 cells each, "A" wins.
    if (largest == nullptr || region.CellCount > largest->CellCount ||
        (region.CellCount == largest->CellCount && region.RegionId < largest->RegionId))
      largest = &region;
  }
  // The largest region is only a fallback for a level where no region is reachable with doors
  // open. If its id is blank too, the list stays empty and the cell search fails.
  if (admitted.empty() && largest != nullptr && !IsBlank(largest->RegionId))
    admitted.push_back(largest->RegionId);
  return admitted;
}

std::int32_t DistanceToNearest(std::int32_t x, std::int32_t y, const Cells& reserved) {
  std::int32_t nearest = std::numeric_limits<std::int32_t>::max();
  // Distance is counted in steps along X and Y, and walls are ignored: from (5, 4) to (2, 2) it is
  // 3 + 2 = 5.
  for (const auto& [rx, ry] : reserved) nearest = std::min(nearest, std::abs(x - rx) + std::abs(y - ry));
  // With nothing reserved every cell gets 0, not the largest integer, and the caller's tie-break
  // alone decides.
  return reserved.empty() ? 0 : nearest;
}

}  // namespace

std::string QuestActorStableId(std::string_view map_id, std::int32_t level_index, std::string_view actor_id,
                               bool fugitive) {
  // Map "M1", level 2 and actor "a7" give "M1:L002:quest-actor:a7". The suffix keeps a fugitive's
  // id apart from that of a creature made for the same actor.
  return fmt::format("{}:L{:03}:quest-actor:{}{}", map_id, level_index, actor_id,
                     fugitive ? FugitiveSuffix : "");
}

std::string CaptiveStableId(std::string_view map_id, std::int32_t level_index, std::string_view actor_id) {
  return fmt::format("{}:L{:03}:quest-npc:{}", map_id, level_index, actor_id);
}

const VuldoNormalizedLevel* FindLevel(const VuldoNormalizedMapPackage& package, std::string_view level_id) {
  // The result points into `package.Levels` and is valid only while that vector is unchanged.
  const auto found = std::ranges::find(package.Levels, level_id, &VuldoNormalizedLevel::LevelId);
  return found == package.Levels.end() ? nullptr : &*found;
}

const VuldoNormalizedLevel* DeepestLevel(const VuldoNormalizedMapPackage& package) {
  // Deepest means the highest `LevelIndex`. Null comes back only for a package without levels, and
  // the first of equal levels is kept.
  const VuldoNormalizedLevel* deepest = nullptr;
  for (const VuldoNormalizedLevel& level : package.Levels)
    if (deepest == nullptr || level.LevelIndex > deepest->LevelIndex) deepest = &level;
  return deepest;
}

Cells ItemReservedCells(const VuldoNormalizedMapPackage& package, const VuldoNormalizedLevel& level) {
  Cells reserved;
  for (const VuldoNormalizedAnchor& anchor : package.PlayerStartAnchors)
    if (anchor.LevelId == level.LevelId) reserved.insert({anchor.X, anchor.Y});
  // The package keeps one list for its entrances, exits and level transitions.
  for (const VuldoNormalizedTransition& transition : package.EntrancesAndExits)
    if (transition.LevelId == level.LevelId) reserved.insert({transition.X, transition.Y});
  return reserved;
}

// Covers only the objects added during play; `ActorReservedCells` adds the plan's own.
Cells Occupancy(const std::map<std::string, VuldoActorInstance, std::less<>>& dynamic_actors,
                const std::map<std::string, VuldoEntityInstance, std::less<>>& dynamic_entities,
                std::int32_t level_index) {
  Cells occupied;
  for (const auto& [id, actor] : dynamic_actors) Add(occupied, actor, level_index);
  for (const auto& [id, entity] : dynamic_entities) Add(occupied, entity, level_index);
  return occupied;
}

Cells ActorReservedCells(const VuldoNormalizedMapPackage& package, const VuldoNormalizedLevel& level,
                         const VuldoPopulationCompilationPlanV01& plan, const Cells& occupancy,
                         bool captive) {
  Cells reserved = ItemReservedCells(package, level);
  for (const VuldoActorInstance& actor : plan.Actors) Add(reserved, actor, level.LevelIndex);
  // A captive also keeps off the plan's entities and containers, while a creature or fugitive may
  // share a cell with them.
  if (captive) {
    for (const VuldoEntityInstance& entity : plan.Entities) Add(reserved, entity, level.LevelIndex);
    for (const VuldoContainerInstance& container : plan.Containers)
      Add(reserved, container, level.LevelIndex);
  }
  // The occupancy must have been gathered for this same level, since its cells no longer say which
  // level they came from.
  reserved.insert(occupancy.begin(), occupancy.end());
  return reserved;
}

// Scans the whole registry for the admitted cell whose nearest reserved cell is farthest away, and
// fails with the caller's message when no cell qualifies.
VuldoPopulationCell DryReachableCell(const VuldoNormalizedMapPackage& package,
                                     const VuldoNormalizedLevel& level, const Cells& reserved,
                                     std::string_view failure) {
  const std::vector<std::string_view> admitted = AdmittedRegions(package, level);
  const VuldoNormalizedCell* best = nullptr;
  std::int32_t best_distance = -1;
  for (const VuldoNormalizedCell& cell : package.CellRegistry()) {
    // A cell marked walkable when wet is refused even if it is also walkable without doors, so the
    // object stays on dry floor.
    if (cell.LevelId != level.LevelId || cell.Solid || !cell.WalkableWithoutDoors || cell.WalkableWhenWet)
      continue;
    // A cell without a region is refused, as its reachability is unknown.
    if (!cell.RegionId || std::ranges::find(admitted, std::string_view(*cell.RegionId)) == admitted.end())
      continue;
    if (reserved.contains({cell.X, cell.Y})) continue;
    const std::int32_t distance = DistanceToNearest(cell.X, cell.Y, reserved);
    // Ties go to the higher Y, then the higher X, so registry order does not matter. With (2, 2)
    // and (8, 2) reserved, (5, 4) and (9, 6) both score 5 and (9, 6) wins by its Y.
    const bool better =
        best == nullptr || distance > best_distance ||
        (distance == best_distance && (cell.Y > best->Y || (cell.Y == best->Y && cell.X > best->X)));
    if (!better) continue;
    best = &cell;
    best_distance = distance;
  }
  // The message is passed as an argument, not as the format, so braces in it are not read as
  // placeholders.
  RequireOperation(best != nullptr, "{}", failure);
  return {best->X, best->Y};
}

// Picks the trigger target with the highest source ordinal and takes its cell as it is: unlike
// `DryReachableCell`, it looks at neither reserved cells nor water.
VuldoPopulationCell ArtifactTargetCell(const VuldoNormalizedMapPackage& package,
                                       const VuldoNormalizedLevel& level) {
  std::vector<const VuldoNormalizedInteraction*> targets;
  for (const VuldoNormalizedInteraction& interaction : package.InteractionDescriptors)
    if (interaction.LevelId == level.LevelId && interaction.Kind == "TRIGGER_TARGET")
      targets.push_back(&interaction);
  std::vector<bool> seen(targets.size(), false);
  const VuldoNormalizedInteraction* last = nullptr;
  for (const VuldoNormalizedInteraction* target : targets) {
    const std::optional<std::int32_t> ordinal = target->OriginalSourceOrdinal;
    // Each ordinal must be in range and new, so n targets carry exactly 0 to n - 1. Ordinals 2, 0,
    // 1 pass and the first target is the last in order; 0, 1, 1 fails on the repeat and 0, 1, 3 on
    // the range. The range tests must stay ahead of the `seen` lookup, which they keep within
    // bounds.
    RequireOperation(
        ordinal && *ordinal >= 0 && *ordinal < std::ssize(targets) && !seen[std::size_t(*ordinal)],
        "ARTIFACT_QUEST_ORIGINAL_TARGET_ORDER_REQUIRED");
    seen[std::size_t(*ordinal)] = true;
    if (*ordinal + 1 == std::ssize(targets)) last = target;
  }
  // After a complete pass this is null only when the level has no trigger targets.
  RequireOperation(last != nullptr, "ARTIFACT_QUEST_ORIGINAL_TARGET_ORDER_REQUIRED");
  const VuldoNormalizedCell* cell = package.Index().CellAt(level.LevelId, last->X, last->Y);
  RequireOperation(cell != nullptr, "ARTIFACT_QUEST_SOURCE_TARGET_CELL_MISSING");
  return {cell->X, cell->Y};
}

VuldoEntityInstance QuestItemRecord(const VuldoQuestItemSpawnRequestV01& request,
                                    const VuldoNormalizedLevel& level, VuldoPopulationCell cell,
                                    float elevation) {
  VuldoEntityInstance item;
  Place(item, request.MapId, level, cell, elevation);
  // The request's id is used unchanged, with no map or level prefix, unlike the ids of quest
  // actors and captives.
  item.StableInstanceId = request.StableItemId;
  item.SourceRecordId = request.SourceRecordId;
  item.SourceVisualId = request.SourceRecordId;
  item.Disposition = QuestItemDisposition;
  item.AuthorityProvenance.assign(std::begin(ItemProvenance), std::end(ItemProvenance));
  item.EntityTemplateId = "VULDO-ENTITY-QUEST-ITEM-RUNTIME-V01";
  item.SemanticRole = "QUEST_ITEM_RUNTIME_PROJECTION";
  item.PresentationDisposition = "SOURCE_ITEM_OR_ORIGINAL_EQUIPMENT_PICKUP_FALLBACK";
  item.ActivationState = "ACTIVE";
  item.PersistenceProfileId = QuestRuntimeOwned;
  item.RuntimeAction = "QUEST_ITEM_ANCHOR_INTERACTION_V01";
  return item;
}

VuldoActorInstance QuestCreatureRecord(const VuldoQuestActorSpawnRequestV01& request,
                                       const VuldoSourceActorTemplateRecordV01& actor_template,
                                       const VuldoNormalizedLevel& level, VuldoPopulationCell cell,
                                       float elevation) {
  // Only a defeat objective makes the target hostile from the start; a creature to be captured
  // begins as a nonhostile quest target.
  const bool defeat = request.ObjectiveKind == Kind::DefeatTargetActor;
  VuldoActorInstance actor;
  Place(actor, request.MapId, level, cell, elevation);
  actor.StableInstanceId = QuestActorStableId(request.MapId, level.LevelIndex, request.StableActorId, false);
  actor.SourceRecordId = actor_template.SourceFlatAssetId;
  actor.PresentationSourceAssetId = actor_template.SourceFlatAssetId;
  actor.Disposition = TargetDisposition;
  actor.AuthorityProvenance = {"VULDO_GENERATED_QUEST_TARGET_ACTOR_ADMISSION_V01",
                               "VULDO_SOURCE_CREATURE_TEMPLATE_EXACT"};
  actor.ActorTemplateId = actor_template.StableId;
  actor.ActorKind = vocabulary::CreatureKind;
  actor.PresentationResolverId = vocabulary::CreatureDirectionalPresentation;
  actor.PresentationAuthorityStatus = "SOURCE_RASTER_EXACT_P2_7_ACCEPTED";
  actor.CombatGenerationProfileId = vocabulary::CreatureTableCombatProfile;
  actor.SourceActorLevelAuthority = vocabulary::NotApplicableCreatureTable;
  actor.CombatGenerationAuthorityStatus = "SOURCE_CREATURE_TABLE_EXACT_P2_7_ACCEPTED";
  actor.InitialFacingDegrees = 0;
  actor.InitialFacingAuthority = "DETERMINISTIC_NORTH_QUEST_ADMISSION";
  actor.SpawnMode = TargetSpawnMode;
  actor.ActivationState = defeat ? vocabulary::ActiveHostile : "ACTIVE_QUEST_TARGET";
  actor.HostilityFaction = defeat ? vocabulary::HostileCreature : "QUEST_TARGET_NONHOSTILE";
  actor.PersistenceProfileId = vocabulary::ActorPersistence;
  actor.RespawnAuthorityState = NoRespawn;
  // This must follow the assignments above, because it overwrites four of them. A creature that is
  // not the objective itself becomes a hostile guard, whatever the objective kind.
  if (!request.IsObjectiveTarget) ApplyGuardVariant(actor);
  return actor;
}

// Changes only role and hostility; id, template, cell and persistence stay, so it can be applied
// to an actor record that is already filled.
void ApplyGuardVariant(VuldoActorInstance& actor) {
  actor.Disposition = GuardDisposition;
  actor.SpawnMode = GuardSpawnMode;
  actor.HostilityFaction = vocabulary::HostileCreature;
  actor.ActivationState = vocabulary::ActiveHostile;
}

VuldoActorInstance FugitiveRecord(const VuldoNormalizedMapPackage& package,
                                  const VuldoQuestActorSpawnRequestV01& request,
                                  const VuldoSourceActorTemplateRecordV01& actor_template,
                                  const VuldoNormalizedLevel& level, VuldoPopulationCell cell,
                                  std::uint8_t player_source_level) {
  const std::int32_t class_id = request.OriginalHumanoidClassId.value_or(-1);
  // The id is built first because it serves as both the anchor id and the source of the seed: the
  // same map, level and actor give the same seed.
  const std::string stable_id =
      QuestActorStableId(request.MapId, level.LevelIndex, request.StableActorId, true);
  // This anchor is not in the package. It carries the cell and class into the compiler's humanoid
  // builder, so that a fugitive is built by the same code as the compiler's humanoids.
  VuldoNormalizedAnchor anchor;
  anchor.AnchorId = stable_id;
  anchor.LevelId = level.LevelId;
  anchor.X = cell.X;
  anchor.Y = cell.Y;
  anchor.Role = "GENERATED_QUEST_FUGITIVE";
  anchor.Family = "HUMANOID_CLASS";
  anchor.SourceRecordId = actor_template.SourceFlatAssetId;
  anchor.Authority = FugitiveAuthority;
  anchor.FixtureEligible = false;
  anchor.OriginalEntityIndex = class_id + 55;
  anchor.SubcellX = 0.5;
  anchor.SubcellY = 0.5;
  VuldoHumanoidGenerationInputsV01 inputs = VuldoHumanoidCombatProfileGeneratorV01::ResolveSourceSpawnRequest(
      class_id, player_source_level, VuldoHumanoidCombatProfileGeneratorV01::StableSeed(stable_id));
  // Set before the build, which receives these inputs. Player level 0 gets its own authority text;
  // level 1 and up share the other.
  inputs.LevelAuthority = player_source_level == 0 ? "SOURCE_QUEST_MAP_PLAYER_RECORD_ZERO_ORIGINAL_PRELUDE"
                                                   : "SOURCE_QUEST_MAP_PLAYER_RECORD_LEVEL_NONZERO";
  VuldoActorInstance actor = VuldoPopulationCompilerV02::BuildHumanoidActor(package, anchor, inputs);
  // These come after the build because the builder returns a whole record. Unlike a creature to be
  // captured, a fugitive is hostile although it is to be taken alive.
  actor.Disposition = FugitiveDisposition;
  actor.SpawnMode = TargetSpawnMode;
  actor.HostilityFaction = vocabulary::HostileHumanoid;
  actor.RespawnAuthorityState = NoRespawn;
  return actor;
}

VuldoEntityInstance CaptiveRecord(const VuldoQuestActorSpawnRequestV01& request,
                                  const VuldoNormalizedLevel& level, VuldoPopulationCell cell,
                                  float elevation) {
  VuldoEntityInstance captive;
  Place(captive, request.MapId, level, cell, elevation);
  captive.StableInstanceId = CaptiveStableId(request.MapId, level.LevelIndex, request.StableActorId);
  // Index 11 selects the prince and any other value the princess; the request's index is still
  // stored unchanged below.
  const std::string_view flat = request.OriginalStaticEntityIndex == 11 ? "PRINCE.IMG" : "PRINCESS.IMG";
  captive.SourceRecordId = flat;
  captive.SourceVisualId = flat;
  captive.Disposition = CaptiveDisposition;
  captive.EntityTemplateId = "VULDO-ENTITY-QUEST-CAPTIVE-NPC-V01";
  captive.AuthorityProvenance.assign(std::begin(CaptiveProvenance), std::end(CaptiveProvenance));
  captive.OriginalEntityIndex = request.OriginalStaticEntityIndex;
  captive.SemanticRole = "QUEST_CAPTIVE_NPC_ANCHOR";
  captive.PresentationDisposition = "SOURCE_VISUAL_EXACT_STATIC_FRAME_ZERO";
  captive.ActivationState = "ACTIVE";
  captive.PersistenceProfileId = QuestRuntimeOwned;
  captive.RuntimeAction = "VULDO_QUEST_RESCUE_NPC_INTERACTION_V01";
  return captive;
}

}  // namespace vuldo::VuldoQuestPlacementV01
