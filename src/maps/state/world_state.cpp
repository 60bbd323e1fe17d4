/*
 * Checks that a world state and its map states hold together, and gives access to the current
 * map's state. Validation runs from the inside out: each map state is checked by itself, then the
 * return contexts against the maps they name, then the lifecycle against the loaded flags. A
 * failed check ends in a RequireOperation with a code that names the group of rules, not the
 * single field.
 */
#include "maps/state/world_state.h"

#include <array>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/memory/lasting_records.h"
#include "base/text/strings.h"
#include "maps/state/load_plan.h"
#include "maps/state/terrain_mutations.h"

namespace vuldo {
namespace {

bool HasBlank(const OrderedSet<std::string>& ids) {
  for (const std::string& id : ids) {
    if (IsBlank(id)) return true;
  }
  return false;
}

// A grade other than 7, 14 or 21; ids are not made.
bool HasInvalidGrade(const CellGradeMap& grades) {
  // Once set, the flag stays set, so a valid stretch that follows cannot hide an invalid one.
  bool invalid = false;
  grades.ForEachStretch([&](const CellGradeMap::Member& member, std::uint32_t) {
    invalid = invalid || (member.Value != 7 && member.Value != 14 && member.Value != 21);
  });
  return invalid;
}

bool StoredCollectionsValid(const VuldoPersistentMapStateV01& state) {
  // The open flag is a bool and has no invalid value, so only the id is checked.
  for (const auto& [door_id, open] : state.DoorOpenById) {
    if (IsBlank(door_id)) return false;
  }
  for (const VuldoTextStateMap* map :
       {&state.ActorStateById, &state.DynamicActorBlueprintById, &state.DynamicEntityBlueprintById,
        &state.ContainerStateById, &state.ItemStateById, &state.TransitionStateById}) {
    if (VuldoPersistentMapStateV01::InvalidTextState(*map)) return false;
  }
  if (state.ExploredCellIds.HasBlankId() || HasBlank(state.ConsumedDescriptiveEventIds)) return false;
  if (state.AutomapRevealGradeByCellId.HasBlankId() || HasInvalidGrade(state.AutomapRevealGradeByCellId))
    return false;
  for (const auto& [key, value] : state.TerrainMutationByKey) {
    if (!VuldoTerrainMagicRuntimeV01::IsStoredMutationValid(key, value)) return false;
  }
  return true;
}

}  // namespace

namespace VuldoRuntimeMapPersistenceV01 {

bool IsPalaceSourceName(std::string_view name) {
  static constexpr std::array<std::string_view, 9> kNames = {"PALACE1.MIF",  "PALACE2.MIF",  "PALACE3.MIF",
                                                             "TOWNPAL1.MIF", "TOWNPAL2.MIF", "TOWNPAL3.MIF",
                                                             "VILPAL1.MIF",  "VILPAL2.MIF",  "VILPAL3.MIF"};
  for (const std::string_view known : kNames) {
    if (name == known) return true;
  }
  return false;
}

}  // namespace VuldoRuntimeMapPersistenceV01

// An empty map passes; only an entry that is present can be invalid.
bool VuldoPersistentMapStateV01::InvalidTextState(const VuldoTextStateMap& map) {
  for (const auto& [key, value] : map) {
    if (IsBlank(key) || IsBlank(value)) return true;
  }
  return false;
}

void VuldoPersistentMapStateV01::ValidateStoredState() const {
  // Name and digest come as a pair. Either one alone enters this check and fails it, since an
  // empty name is no palace name and an empty digest is no SHA-256. A state with both empty
  // passes, whatever its family.
  if (!SourceMapMifName.empty() || !SourceMapMifSha256.empty()) {
    RequireOperation(MapFamily == VuldoRuntimeMapPersistenceV01::PalaceInteriorMapFamily &&
                         VuldoRuntimeMapPersistenceV01::IsPalaceSourceName(SourceMapMifName) &&
                         IsLowerHexSha256(SourceMapMifSha256),
                     "PERSISTENT_MAP_SOURCE_BINDING_INVALID");
  }
  for (const std::string* text : {&MapId, &LocationId, &PackageSha256, &PackageCompilerId,
                                  &PresentationCompilerId, &MapFamily, &LastLevelId, &LastArrivalAnchorId}) {
    RequireOperation(!IsBlank(*text), "PERSISTENT_MAP_STATE_REQUIRED_IDENTITY_MISSING");
  }
  // The three generation ids count from 1, so a default-constructed state with its zeros is
  // refused until they are filled in. Facing 511 passes and 512 does not.
  RequireOperation(GameSessionGenerationId >= 1 && WorldGenerationId >= 1 && MapGenerationId >= 1 &&
                       PlayerPosition.X >= 0 && PlayerPosition.Y >= 0 && PlayerFacing >= 0 &&
                       PlayerFacing <= 511 && NextEncounterEventSequence >= 0 && MutationSequence >= 0,
                   "PERSISTENT_MAP_STATE_SCALAR_INVALID");
  // The collections are members, never absent, so the check for a missing one has nothing to find.
  RequireOperation(StoredCollectionsValid(*this), "PERSISTENT_MAP_STATE_COLLECTION_INVALID");
}

void VuldoPersistentMapStateV01::ValidateIdentity(const VuldoProductionMapLoadPlanV01& plan) const {
  // The state must be valid in itself before it is compared, so a damaged state reports its own
  // error and not a mismatch with the plan. MapGenerationId takes no part in the comparison.
  ValidateStoredState();
  ValidateSourceBinding(plan);
  RequireOperation(MapId == plan.MapId && LocationId == plan.LocationId &&
                       PackageSha256 == plan.PackageSha256 && PackageCompilerId == plan.PackageCompilerId &&
                       PresentationCompilerId == plan.PresentationCompilerId && MapFamily == plan.MapFamily &&
                       GameSessionGenerationId == plan.GameSessionGenerationId &&
                       WorldGenerationId == plan.WorldGenerationId,
                   "PERSISTENT_MAP_STATE_IDENTITY_MISMATCH");
}

void VuldoPersistentMapStateV01::ValidateSourceBinding(const VuldoProductionMapLoadPlanV01& plan) const {
  // A state without a source name accepts any plan. A digest without a name would slip through
  // here, which is why ValidateIdentity runs ValidateStoredState first.
  if (SourceMapMifName.empty()) return;
  RequireOperation(SourceMapMifName == plan.SourceMapMifName && SourceMapMifSha256 == plan.SourceMapMifSha256,
                   "PERSISTENT_MAP_SOURCE_BINDING_MISMATCH");
}

void VuldoMapReturnContextV01::Validate(std::string_view expected_destination_map_id,
                                        const VuldoWorldRuntimeStateV01& world) const {
  bool valid = !IsBlank(expected_destination_map_id) && expected_destination_map_id == DestinationMapId &&
               !IsBlank(SourceMapId) && !IsBlank(SourceLocationId) && !IsBlank(SourceLevelId) &&
               !IsBlank(SourceTransitionId) && GameSessionGenerationId >= 1 && WorldGenerationId >= 1;
  // The source map is looked up only once the texts and generations are plausible. It must still
  // be stored and carry the same location, session and world generation, so a context from another
  // session is refused even when the map ids agree.
  if (valid) {
    const auto source = world.Maps.find(SourceMapId);
    valid = source != world.Maps.end() && source->second.LocationId == SourceLocationId &&
            source->second.GameSessionGenerationId == GameSessionGenerationId &&
            source->second.WorldGenerationId == WorldGenerationId;
  }
  RequireOperation(valid, "MAP_RETURN_CONTEXT_IDENTITY_INVALID");
}

const VuldoPersistentMapStateV01& VuldoWorldRuntimeStateV01::RequireCurrent() const {
  // An inactive lifecycle, a blank id and an unknown id all lead to end(), so the one check below
  // covers the three cases.
  const auto it = Lifecycle == VuldoProductionMapLifecycleV01::Active && !IsBlank(CurrentMapId)
                      ? Maps.find(CurrentMapId)
                      : Maps.end();
  RequireOperation(it != Maps.end(), "NO_ACTIVE_CANONICAL_MAP_STATE");
  return it->second;
}

VuldoPersistentMapStateV01& VuldoWorldRuntimeStateV01::RequireCurrent() {
  // Casting const away is allowed because this overload runs on a non-const object; the const
  // overload keeps the lookup rules in one place.
  return const_cast<VuldoPersistentMapStateV01&>(std::as_const(*this).RequireCurrent());
}

void VuldoWorldRuntimeStateV01::KeepReturnContext(const std::string& destination_map_id,
                                                  const VuldoMapReturnContextV01& context) {
  // Must be a named object that lives until the function returns, so that the insertion below
  // happens within its scope. A second context for the same destination replaces the first.
  const LastingRecords lasting;
  ReturnContextByDestinationMapId.insert_or_assign(destination_map_id, context);
}

void VuldoWorldRuntimeStateV01::Validate() const {
  RequireOperation(SchemaId == RequiredSchema, "WORLD_RUNTIME_SCHEMA_MISMATCH");
  // Keys are compared with the states' own ids before anything else, because the context checks
  // further down find their source map by key.
  for (const auto& [map_id, state] : Maps) {
    RequireOperation(!IsBlank(map_id) && map_id == state.MapId, "WORLD_RUNTIME_MAP_IDENTITY_INVALID");
  }
  for (const auto& [map_id, state] : Maps) state.ValidateStoredState();
  for (const auto& [map_id, context] : ReturnContextByDestinationMapId) {
    RequireOperation(!IsBlank(map_id) && map_id == context.DestinationMapId,
                     "WORLD_RUNTIME_RETURN_CONTEXT_IDENTITY_INVALID");
  }
  // Runs after every map state has passed, as each context reads the location and generations of
  // its source map.
  for (const auto& [map_id, context] : ReturnContextByDestinationMapId) context.Validate(map_id, *this);

  int loaded = 0;
  for (const auto& [map_id, state] : Maps) loaded += state.IsLoaded ? 1 : 0;
  // An active world has exactly one loaded map and it is the current one. The current location and
  // level repeat values of that map's state, so code that changes the level must update
  // CurrentLevelId and LastLevelId together.
  if (Lifecycle == VuldoProductionMapLifecycleV01::Active) {
    const auto current = Maps.find(CurrentMapId);
    RequireOperation(loaded == 1 && current != Maps.end() && current->second.IsLoaded &&
                         CurrentLocationId == current->second.LocationId &&
                         CurrentLevelId == current->second.LastLevelId,
                     "WORLD_RUNTIME_ACTIVE_MAP_INVARIANT_FAILED");
  } else {
    // Applies to each lifecycle other than Active, so a state in LoadingPresentation or Unloading
    // with a loaded map is refused as well.
    RequireOperation(loaded == 0, "WORLD_RUNTIME_UNLOADED_STATE_HAS_LOADED_MAP");
  }
}

}  // namespace vuldo
