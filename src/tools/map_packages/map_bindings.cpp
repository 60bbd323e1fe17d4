/*
 * Turns a normalized map package, a population plan or a composed dungeon into the bindings,
 * source record and import request that the map compiler needs beside the package. Transition
 * binding runs in two passes: the first checks each transition's source side and lets
 * BindDestination translate its kind into a destination, the second compares finished level
 * bindings with one another. Loot binding is a single sorted pass with a closing check against the
 * map's own table. The dungeon record is a changed copy of a base record, and BuildImportRequest
 * can take it as its effective record. Nothing is kept between calls, and a broken rule throws, so
 * a caller gets a complete result or none.
 */
#include "tools/map_packages/map_bindings.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/model/map_ids.h"
#include "maps/model/transitions.h"
#include "maps/providers/source_catalog_builder.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "maps/state/destinations.h"
#include "maps/state/shift_gate.h"
#include "source/maps/loot_table_identity.h"

namespace vuldo::VuldoMapPackageCompilerV02 {
namespace {

namespace vocabulary = VuldoMapTransitionVocabularyV01;
namespace destinations = VuldoMapTransitionDestinationRuntimeV01;

namespace gate = VuldoStartingDungeonShiftGateIdentityV01;

// Lower case letters are absent because Safe upper-cases its text before asking. Other bytes, such
// as those of a multi-byte character, count as unsafe.
bool IsSafeCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

// The approach cell lies on one side of the transition cell, and the turn is a half turn.
bool SourceWallCheck(const VuldoNormalizedTransition& transition) {
  // Both coordinates are optional and are dereferenced below, so this test has to come first.
  if (!transition.SourceApproachX || !transition.SourceApproachY) return false;
  const auto& direction = transition.SourceApproachDirection;
  if (direction != "N" && direction != "E" && direction != "S" && direction != "W") return false;
  // The sum of both axis distances is 1 only for a direct neighbour. For a transition at (10,4),
  // approach (10,5) gives 0 + 1 = 1 and passes; the diagonal (11,5) gives 2 and the cell itself
  // gives 0, and both are refused.
  const auto distance = std::abs(*transition.SourceApproachX - transition.X) +
                        std::abs(*transition.SourceApproachY - transition.Y);
  return distance == 1 && transition.HeadingDelta512 == 256;
}

// Where one transition leads, before it is copied into the binding. Kind and Consumer are views
// and so must refer to text that outlives this record; each return in BindDestination gives them
// vocabulary constants. The other fields own their text, since some of it is cut from a
// destination id or comes from a parsed cell.
struct Destination {
  std::string_view Kind;
  std::string MapId;
  std::string LevelId;
  std::string ArrivalId;
  std::string Resolution;
  std::string_view Consumer;
};

// Picks the destination by transition id first and by kind after that; each branch returns or
// throws, so no transition passes unbound. The level and cell sets are those of this same package
// and serve only the level transitions.
Destination BindDestination(const VuldoNormalizedMapPackage& package, const VuldoNormalizedTransition& t,
                            const std::set<std::string, std::less<>>& levels,
                            const std::set<std::string, std::less<>>& cells) {
  const auto& map_id = package.Identity.MapId;
  // The shift gate is tested ahead of the general exit branch because its kind is also
  // DungeonExit, and there it would be held to the world map exit's rules. Once the id matches
  // there is no falling through: the same id on another map, or with another kind, destination or
  // visual, is an error.
  if (t.TransitionId == gate::TransitionId) {
    RequireData(map_id == VuldoRuntimeMapProviderV01::StartingDungeonMapId &&
                    t.Kind == vocabulary::DungeonExit && t.DestinationId == gate::DestinationAlgorithmId &&
                    EqualsIgnoreCase(t.SourceAssetId, gate::SourceVisual),
                "SHIFT_GATE_TRANSITION_BINDING_INVALID");
    RequireData(t.ActivationPolicy == vocabulary::ContactTriggerOnEnter,
                "SHIFT_GATE_ACTIVATION_POLICY_INVALID");
    // These are vocabulary tokens, not ids of a particular map, level or anchor: the destination
    // is left to the session's preselection.
    return {vocabulary::RuntimeHomelandLocationSelection,
            std::string(vocabulary::SessionPreselectedDestinationMap),
            std::string(vocabulary::DestinationStartingLevel),
            std::string(vocabulary::SessionPreselectedWorldArrivalAnchor),
            std::string(vocabulary::SessionPreselectedSourceWorldArrival),
            vocabulary::ShellConsumer};
  }
  if (t.Kind == vocabulary::DungeonExit) {
    // A world-bound random dungeon leaves for the world map by the same exit as a story dungeon.
    RequireData(VuldoWorldDungeonLocationCompilerV01::LeavesForWorldMap(package.Identity.MapFamily) &&
                    t.DestinationId ==
                        VuldoWorldDungeonLocationCompilerV01::FixedStoryWorldMapExitDestinationId(map_id) &&
                    t.ActivationPolicy == vocabulary::ForwardCollisionSpecialWall && SourceWallCheck(t) &&
                    t.ReciprocityPolicy == vocabulary::SourceValidOneWay,
                "FIXED_STORY_WORLD_MAP_EXIT_BINDING_INVALID:{}", t.TransitionId);
    // The arrival id can be the transition's own destination id, because the check above has just
    // tied that id to this map.
    return {vocabulary::RuntimeWorldMapOpen,
            std::string(vocabulary::WorldMapRuntime),
            std::string(vocabulary::NotApplicable),
            t.DestinationId,
            std::string(vocabulary::SourceApproachCellCenterThenContinentalWorldMap),
            vocabulary::ShellConsumer};
  }
  // Stairs stay inside the package: the parsed cell must name this map, one of its levels and one
  // of its registered cells.
  if (t.Kind == vocabulary::LevelUp || t.Kind == vocabulary::LevelDown) {
    const auto cell = destinations::ParseCell(t.DestinationId);
    const auto arrival = destinations::ResolveArrival(package, cell);
    RequireData(cell.MapId == map_id && levels.contains(cell.LevelId) && cells.contains(cell.CellId),
                "LEVEL_TRANSITION_DESTINATION_INVALID:{}", t.TransitionId);
    // A special wall needs the approach data and may be two-way or one-way. A contact trigger has
    // no such choice and must be reciprocal. Whether a partner really exists is settled later, in
    // the second pass of BuildTransitionBindings.
    if (t.ActivationPolicy == vocabulary::ForwardCollisionSpecialWall) {
      RequireData(SourceWallCheck(t) && (t.ReciprocityPolicy == vocabulary::ReciprocalMarkerRequired ||
                                         t.ReciprocityPolicy == vocabulary::SourceValidOneWay),
                  "LEVEL_TRANSITION_SOURCE_WALL_METADATA_INVALID:{}", t.TransitionId);
    } else {
      RequireData(t.ActivationPolicy == vocabulary::ContactTriggerOnEnter,
                  "LEVEL_TRANSITION_ACTIVATION_POLICY_INVALID:{}", t.TransitionId);
      RequireData(t.ReciprocityPolicy == vocabulary::ReciprocalMarkerRequired,
                  "LEVEL_TRANSITION_TRIGGER_RECIPROCITY_INVALID:{}", t.TransitionId);
    }
    // The arrival cell is the one ResolveArrival chose for the parsed cell. The binding's
    // DestinationId still holds the original cell, which the reciprocity pass parses again.
    return {vocabulary::MapLevelCell, cell.MapId,         cell.LevelId,
            arrival.ArrivalCellId,    arrival.Resolution, vocabulary::ShellConsumer};
  }
  // The target map id is the text before the first ":arrival:". For "INN_A:arrival:" and what
  // follows, the marker is at 5 and substr(0, 5) gives "INN_A"; a marker at 0 would leave an empty
  // map id and is refused. The target map itself is not looked up here.
  if (t.Kind == vocabulary::InteriorEnter) {
    const auto marker = t.DestinationId.find(":arrival:");
    RequireData(marker != std::string::npos && marker >= 1 &&
                    t.DestinationId.ends_with(vocabulary::InteriorEntryArrival),
                "INTERIOR_ENTER_DESTINATION_INVALID:{}", t.TransitionId);
    RequireData(t.ActivationPolicy == vocabulary::ContactInteract,
                "INTERIOR_ENTER_ACTIVATION_POLICY_INVALID:{}", t.TransitionId);
    return {vocabulary::MapArrivalAnchor,
            t.DestinationId.substr(0, marker),
            std::string(vocabulary::DestinationStartingLevel),
            t.DestinationId,
            std::string(vocabulary::TargetPackageExactArrivalAnchor),
            vocabulary::NavigationConsumer};
  }
  // The id reads parent map, return marker, this map. The part after the marker must equal this
  // map's id exactly, so an exit copied from another interior fails. The npos test must stay
  // first, since adding the marker's length to npos would wrap round to a small offset.
  if (t.Kind == vocabulary::InteriorExit) {
    const auto marker = t.DestinationId.find(vocabulary::RuntimeReturn);
    RequireData(
        marker != std::string::npos && marker >= 1 &&
            std::string_view(t.DestinationId).substr(marker + vocabulary::RuntimeReturn.size()) == map_id,
        "INTERIOR_EXIT_DESTINATION_INVALID:{}", t.TransitionId);
    RequireData(t.ActivationPolicy == vocabulary::ContactInteract,
                "INTERIOR_EXIT_ACTIVATION_POLICY_INVALID:{}", t.TransitionId);
    return {vocabulary::RuntimeParentPositionReturn,
            t.DestinationId.substr(0, marker),
            std::string(vocabulary::RuntimeRecordedParentLevel),
            t.DestinationId,
            std::string(vocabulary::SessionMapNavigationStackExactParentPosition),
            vocabulary::NavigationConsumer};
  }
  // A new transition kind needs its own branch above; until it has one, a map that uses it does
  // not build.
  Throw(ErrorKind::InvalidData, "TRANSITION_KIND_UNSUPPORTED_FAIL_CLOSED:" + t.Kind);
}

}  // namespace

// Different texts can give the same result: "A B" and "A!B" both become "A-B". For example " The
// Fang! Lair " first becomes "-THE-FANG-LAIR-" and is then trimmed to "THE-FANG-LAIR".
std::string Safe(std::string_view text) {
  const std::string upper = ToUpper(text);
  std::string safe;
  // True while the last character written was a replacement. A "-" in the text itself is a
  // permitted character and ends the run, so "A - B" becomes "A---B", not "A-B".
  bool in_run = false;
  for (const char c : upper) {
    if (IsSafeCharacter(c)) {
      safe.push_back(c);
      in_run = false;
    } else if (!in_run) {
      safe.push_back('-');
      in_run = true;
    }
  }
  const auto first = safe.find_first_not_of('-');
  // Reached for empty text and for text that left nothing but "-".
  if (first == std::string::npos) return "UNNAMED";
  const auto last = safe.find_last_not_of('-');
  return safe.substr(first, last - first + 1);
}

// Binds the transitions in id order, then checks level transitions against each other. The first
// broken rule ends the call, so with several faults the one whose id sorts first is reported
// within a pass.
VuldoMapTransitionBindingPackageV01 BuildTransitionBindings(const VuldoNormalizedMapPackage& package) {
  const auto& map_id = package.Identity.MapId;
  std::set<std::string, std::less<>> levels;
  for (const auto& level : package.Levels) levels.insert(level.LevelId);
  std::set<std::string, std::less<>> cells;
  for (const auto& cell : package.CellRegistry()) cells.insert(cell.CellId);

  // Pointers are sorted in place of the transitions, which leaves the package untouched. They are
  // read after this loop, so they depend on elements that the package keeps.
  std::vector<const VuldoNormalizedTransition*> ordered;
  for (const auto& transition : package.LevelTransitions()) ordered.push_back(&transition);
  // With distinct ids the output no longer depends on the order in which the package lists its
  // transitions.
  std::ranges::sort(ordered, {}, &VuldoNormalizedTransition::TransitionId);

  // UnresolvedTransitionCount keeps its default 0, because a transition that cannot be bound
  // throws.
  VuldoMapTransitionBindingPackageV01 result;
  result.MapId = map_id;
  result.MapFamily = package.Identity.MapFamily;
  for (const VuldoNormalizedTransition* t : ordered) {
    // The colon belongs to the prefix test: for map "M1" the id "M1:EXIT" passes and "M10:EXIT"
    // does not. This check also applies to the shift gate, as it runs before any destination is
    // chosen.
    RequireData(levels.contains(t->LevelId) && t->X >= 0 && t->Y >= 0 && !IsBlank(t->SourceAssetId) &&
                    !IsBlank(t->Authority) && t->TransitionId.starts_with(map_id + ":"),
                "TRANSITION_SOURCE_BINDING_INVALID:{}", t->TransitionId);
    const Destination destination = BindDestination(package, *t, levels, cells);
    VuldoMapTransitionBindingV01 binding;
    binding.TransitionId = t->TransitionId;
    binding.MapId = map_id;
    binding.LevelId = t->LevelId;
    binding.X = t->X;
    binding.Y = t->Y;
    binding.Kind = t->Kind;
    binding.DestinationId = t->DestinationId;
    binding.DestinationKind = std::string(destination.Kind);
    binding.DestinationMapId = destination.MapId;
    binding.DestinationLevelId = destination.LevelId;
    binding.DestinationArrivalId = destination.ArrivalId;
    binding.ArrivalResolution = destination.Resolution;
    binding.SourceAssetId = t->SourceAssetId;
    binding.ActivationPolicy = t->ActivationPolicy;
    binding.RuntimeConsumer = std::string(destination.Consumer);
    binding.PersistenceOwner = std::string(vocabulary::PersistenceOwner);
    binding.Authority = t->Authority;
    binding.SourceApproachX = t->SourceApproachX;
    binding.SourceApproachY = t->SourceApproachY;
    binding.SourceApproachDirection = t->SourceApproachDirection;
    binding.AdditionalSourceApproaches = t->AdditionalSourceApproaches;
    binding.HeadingDelta512 = t->HeadingDelta512;
    binding.ReciprocityPolicy = t->ReciprocityPolicy;
    binding.BuildingAccess = t->BuildingAccess;
    result.Transitions.push_back(std::move(binding));
  }

  // This needs a pass of its own: a partner may sort after the transition that points to it, so
  // all bindings must exist first.
  std::int32_t reciprocated = 0;
  for (const auto& b : result.Transitions) {
    if (b.DestinationKind != vocabulary::MapLevelCell) continue;
    const auto target = destinations::ParseCell(b.DestinationId);
    // A partner stands on the cell this binding leads to and leads back to the cell this binding
    // stands on. If b is at (3,4) on L1 and leads to (7,8) on L2, r must be at (7,8) on L2 and
    // lead to (3,4) on L1. Map ids need no comparison, as BindDestination has held both to this
    // map. The kind test comes before ParseCell so that only cell ids are parsed.
    const bool has_reciprocal = std::ranges::any_of(result.Transitions, [&](const auto& r) {
      if (r.DestinationKind != vocabulary::MapLevelCell || r.LevelId != target.LevelId ||
          r.X != target.CellX || r.Y != target.CellY)
        return false;
      const auto back = destinations::ParseCell(r.DestinationId);
      return back.LevelId == b.LevelId && back.CellX == b.X && back.CellY == b.Y;
    });
    // The declared policy must agree with the markers in both directions: a missing partner is
    // accepted only from a special wall declared one-way, and a transition declared one-way must
    // not have a partner.
    if (!has_reciprocal) {
      RequireData(b.ReciprocityPolicy == vocabulary::SourceValidOneWay &&
                      b.ActivationPolicy == vocabulary::ForwardCollisionSpecialWall,
                  "LEVEL_TRANSITION_RECIPROCAL_BINDING_MISSING:{}", b.TransitionId);
      ++result.SourceValidOneWayTransitionCount;
    } else {
      RequireData(b.ReciprocityPolicy == vocabulary::ReciprocalMarkerRequired,
                  "LEVEL_TRANSITION_ONE_WAY_POLICY_HAS_RECIPROCAL:{}", b.TransitionId);
      ++reciprocated;
    }
  }
  // Each pair was counted once from either end, so four reciprocated bindings make two pairs.
  result.ReciprocalLevelPairCount = reciprocated / 2;
  return result;
}

// The map's own table reference must pass Require even when the plan has no containers; the result
// then has an empty list.
VuldoMapLootBindingPackageV02 BuildLootBindings(const VuldoWorldMapSourceRecordV01& descriptor,
                                                const VuldoPopulationCompilationPlanV01& plan) {
  const std::string_view map_table = VuldoLootTableIdentityV02::Require(descriptor.LootTableReference);
  std::vector<const VuldoContainerInstance*> ordered;
  for (const auto& container : plan.Containers) ordered.push_back(&container);
  std::ranges::sort(ordered, {}, &VuldoContainerInstance::StableInstanceId);

  VuldoMapLootBindingPackageV02 result;
  result.MapId = descriptor.MapId;
  result.MapFamily = descriptor.MapFamily;
  result.LootTableReference = std::string(map_table);
  for (const VuldoContainerInstance* container : ordered) {
    // The reference is optional and is dereferenced below.
    RequireData(container->LootTableReference.has_value(), "Container loot table reference is missing.");
    VuldoMapLootBindingV02 binding;
    binding.StableInstanceId = container->StableInstanceId;
    binding.SourceRecordId = container->SourceRecordId;
    binding.MapId = container->MapId;
    binding.Level = container->Level;
    binding.ContainerFamilyId = container->ContainerFamilyId;
    // Both this reference and the map's go through Require, so the comparison after the loop is
    // between its results and not between the raw texts.
    binding.LootTableReference =
        std::string(VuldoLootTableIdentityV02::Require(*container->LootTableReference));
    binding.LootAuthorityStatus = container->LootAuthorityStatus;
    binding.PersistenceProfileId = container->PersistenceProfileId;
    result.Containers.push_back(std::move(binding));
  }
  RequireData(
      std::ranges::all_of(result.Containers,
                          [&](const auto& binding) { return binding.LootTableReference == map_table; }),
      "Container loot table does not match normalized map authority.");
  return result;
}

// Starts from a full copy, so whatever is not assigned below, the loot table reference among it,
// keeps the base record's value. Lists that describe the base map's own levels and transitions are
// replaced or cleared.
VuldoWorldMapSourceRecordV01 BuildRandomDungeonDescriptor(
    const VuldoWorldMapSourceRecordV01& source_descriptor,
    const VuldoRandomDungeonCompositionRequestV01& request,
    const VuldoRandomDungeonCompositeManifestV01& manifest) {
  VuldoWorldMapSourceRecordV01 record = source_descriptor;
  // Only the suffix is made safe; MapId keeps the request's spelling. Base id "BASE" with map id
  // "dungeon 7" gives "BASE:GENERATED:DUNGEON-7".
  record.SourceRecordId = source_descriptor.SourceRecordId + ":GENERATED:" + Safe(request.MapId);
  record.MapId = request.MapId;
  record.LocationId = request.LocationId;
  record.DisplayName = std::string(ProceduralDungeonDisplayName);
  record.MapFamily = "RANDOM_DUNGEON_INSTANCE";
  record.SourceKind = "PROCEDURAL_MAP_INSTANCE";
  record.EncounterEnvironmentProfile = VuldoNormalizedEncounterEnvironmentProfilesV01::DungeonMode3();
  record.SourceDisposition = "SOURCE_PROCEDURAL_GENERATOR_REQUIRED";
  record.PackageVersion = "V03_PROCEDURAL_RANDOM_DUNGEON_WORLD_BOUND_ARRIVAL";
  record.LocationBindingDisposition = "SOURCE_LOCATION_BOUND_CITYDATA_65_PROCEDURAL";
  // Upper-cased once and used both for the source entry and for every level, so that the two names
  // match exactly.
  const std::string info_name = ToUpper(request.InfoName);
  record.InfSources = {{info_name, ToLower(request.InfoSha256), "SUPPORTING_TABLE"}};
  // The manifest is const, so a copy is sorted. Levels with the same index would keep the
  // manifest's order.
  auto levels = manifest.Levels;
  std::ranges::stable_sort(levels, {}, &VuldoRandomDungeonComposedLevelV01::LevelIndex);
  record.Levels.clear();
  for (const auto& level : levels)
    record.Levels.push_back({level.LevelIndex, manifest.Width, manifest.Height, {info_name}});
  record.TransitionRules.clear();
  record.RequiredTransitionKinds.clear();
  // Both kinds are demanded from two levels up. With LevelCount 1 the list stays empty and the
  // certification below reads "NOT_PRESENT"; with 2 it names the generated connectors.
  if (manifest.LevelCount >= 2) record.RequiredTransitionKinds = {"LEVEL_UP", "LEVEL_DOWN"};
  record.RequirePlayerStart = true;
  record.TransitionCertification =
      manifest.LevelCount > 1 ? "PASS_SOURCE_GENERATED_LEVEL_CONNECTORS" : "NOT_PRESENT";
  record.PlayerStartAnchorId = request.ArrivalAnchorId;
  record.PreservePlayerStartSubcell = true;
  record.PlayerStartFacingAuthority = std::string(ProceduralPlayerStartFacingAuthority);
  record.PlayerStartFacingCertification = "PASS_POSITION_SESSION_HEADING_CAPTURE_RESTORE";
  record.AllowImplicitSingleLevelAsConcreteLocation = false;
  return record;
}

// The base request comes from the source record and must be made first, since the assignments
// below overwrite parts of it. A field added to the record that describes the map needs its own
// line here, or the effective record's value does not reach the request.
VuldoNormalizedMapImportRequestV02 BuildImportRequest(const VuldoWorldMapSourceCatalogV01& catalog,
                                                      const VuldoWorldMapSourceRecordV01& source_descriptor,
                                                      const VuldoWorldMapSourceRecordV01& effective,
                                                      const std::filesystem::path& source_root,
                                                      const VuldoSettlementLocationPlanV01* settlement_plan) {
  auto request =
      VuldoWorldMapSourceCatalogBuilderV01::ToImportRequest(catalog, source_descriptor, source_root);
  request.MapId = effective.MapId;
  request.DisplayName = effective.DisplayName;
  request.PackageVersion = effective.PackageVersion;
  request.InfSources = effective.InfSources;
  request.EntityClassification = effective.EntityClassification;
  request.TransitionRules = effective.TransitionRules;
  request.SourceKind = effective.SourceKind;
  request.MapFamily = effective.MapFamily;
  request.LootTableReference = effective.LootTableReference;
  request.EncounterEnvironmentProfile = effective.EncounterEnvironmentProfile;
  request.RequirePlayerStart = effective.RequirePlayerStart;
  request.RequiredTransitionKinds = effective.RequiredTransitionKinds;
  request.PlayerStartAnchorId = effective.PlayerStartAnchorId;
  request.PreservePlayerStartSubcell = effective.PreservePlayerStartSubcell;
  request.PlayerStartFacingAuthority = effective.PlayerStartFacingAuthority;
  request.PlayerStartFacingCertification = effective.PlayerStartFacingCertification;
  request.AllowImplicitSingleLevelAsConcreteLocation = effective.AllowImplicitSingleLevelAsConcreteLocation;
  request.AdditionalUnresolvedFields = effective.AdditionalUnresolvedFields;
  request.TransitionCertification = effective.TransitionCertification;
  // The plan may be null, as for a map that is not a settlement; the profile is then cleared, so
  // none set by the catalog builder remains.
  if (settlement_plan) {
    request.DistantLandProfile = settlement_plan->DistantLand;
  } else {
    request.DistantLandProfile.reset();
  }
  return request;
}

}  // namespace vuldo::VuldoMapPackageCompilerV02
