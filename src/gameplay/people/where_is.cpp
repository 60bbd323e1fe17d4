/*
 * Turns a map package and an origin into the places a citizen can point to, as menu options,
 * automap labels and single targets. The settlement and wilderness builders filter the package's
 * transitions, sort them, and turn each chosen one into a target through TransitionTarget and
 * Target; a place that was not found goes through UnresolvedTarget instead. Two cells run side by
 * side throughout: the target cell, which is the door itself, and the measured cell, from which
 * direction and distance come. Building names are made from a name binding, a city seed and a row,
 * so labels and menu use the same naming. The last two functions stand apart: one draws a temple
 * for a holiday notice, the other writes explored cells into a map's persistent state.
 */
#include "gameplay/people/where_is.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <tuple>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/case.h"
#include "gameplay/body/inspection_names.h"
#include "maps/model/map_ids.h"
#include "maps/model/package_index.h"
#include "maps/model/provenance_texts.h"
#include "maps/model/transitions.h"
#include "population/dialogue/citizen_names.h"
#include "population/dialogue/conversation.h"
#include "population/dialogue/dialogue_catalog.h"
#include "population/dialogue/dialogue_records.h"
#include "source/coordinate_bridge.h"

namespace vuldo::CitizenWhereIs {
namespace {

namespace Authority = VuldoCitizenConversationAuthorityV01;

// "City gates": the player's ways in, where a citizen sends one who asks for the gates.
constexpr std::string_view CityGatesLabel = Authority::CityWhereIsChoices[5];

// Fails rather than returning null, so a target always has a real cell behind it; the target id
// serves only the error text.
const VuldoNormalizedCell& TargetCell(const VuldoNormalizedMapPackage& package, std::string_view level_id,
                                      std::int32_t x, std::int32_t y, std::string_view target_id) {
  const VuldoNormalizedCell* cell = package.Index().CellAt(level_id, x, y);
  RequireOperation(cell != nullptr, "CITIZEN_WHERE_IS_TARGET_CELL_MISSING:{}", target_id);
  return *cell;
}

std::int32_t LevelIndexOf(const VuldoNormalizedMapPackage& package, std::string_view level_id,
                          std::string_view target_id) {
  const VuldoNormalizedLevel* level = package.Index().FindLevel(level_id);
  RequireOperation(level != nullptr, "CITIZEN_WHERE_IS_TARGET_LEVEL_MISSING:{}", target_id);
  return level->LevelIndex;
}

// Both coordinate pairs are needed: x and y say which cell the target marks, measure_x and
// measure_y say where a walker would stand. For a door at (10, 4) with its approach at (10, 5),
// the target cell is (10, 4), but direction and distance are those to (10, 5).
VuldoCitizenWhereIsTargetV01 Target(const VuldoNormalizedMapPackage& package, VuldoPoint2 origin,
                                    std::string id, std::string_view level_id, std::int32_t x, std::int32_t y,
                                    std::int32_t measure_x, std::int32_t measure_y,
                                    std::string display_name) {
  VuldoCitizenWhereIsTargetV01 target;
  // The cell and level lookups must come before the id is moved into the target below, since both
  // put the id in their error text.
  target.TargetCellId = TargetCell(package, level_id, x, y, id).CellId;
  target.LevelIndex = LevelIndexOf(package, level_id, id);
  target.StableTargetId = std::move(id);
  target.TargetCellX = x;
  target.TargetCellY = y;
  target.DisplayName = std::move(display_name);
  target.Direction = std::string(Authority::WhereIsDirection(origin.X, origin.Y, measure_x, measure_y));
  target.ApproximateDistanceCells =
      Authority::WhereIsApproximateDistanceCells(origin.X, origin.Y, measure_x, measure_y);
  return target;
}

// Zero or several selected approaches both fail here; no approach is picked arbitrarily, because
// the choice would change the distance told to the player.
const VuldoBuildingEntranceApproachV01& SelectedApproach(
    const VuldoBuildingEntranceApproachResolutionV01& resolution) {
  RequireOperation(resolution.SelectedApproaches.size() == 1, "CITIZEN_WHERE_IS_APPROACH_REQUIRED:{}",
                   resolution.TransitionId);
  return resolution.SelectedApproaches.front();
}

// The cell that a citizen measures an entrance to: the street cell before its door, or, for an entrance
// that the player walks into (a den's mouth in the open), which has no door, its own cell.
VuldoPoint2 MeasuredCell(const VuldoBuildingEntranceApproachesV01& approaches,
                         const VuldoNormalizedTransition& transition) {
  const auto found = approaches.find(transition.TransitionId);
  // Both conditions are needed: an entrance that is walked into but does have a resolved approach
  // is still measured to that approach, and a missing approach for any other activation policy is
  // an error.
  if (found == approaches.end() &&
      transition.ActivationPolicy == VuldoMapTransitionVocabularyV01::ContactTriggerOnEnter)
    return {transition.X, transition.Y};
  RequireOperation(found != approaches.end(), "CITIZEN_WHERE_IS_APPROACH_REQUIRED:{}",
                   transition.TransitionId);
  const VuldoBuildingEntranceApproachV01& approach = SelectedApproach(found->second);
  return {approach.ApproachX, approach.ApproachY};
}

VuldoCitizenWhereIsTargetV01 TransitionTarget(const VuldoNormalizedMapPackage& package, VuldoPoint2 origin,
                                              const VuldoNormalizedTransition& transition,
                                              VuldoPoint2 measured, std::string display_name) {
  // The building's instance id is preferred, so the target carries the same id that keys the
  // building's name binding; a transition without building access falls back to its destination
  // id.
  std::string id =
      transition.BuildingAccess ? transition.BuildingAccess->BuildingInstanceId : transition.DestinationId;
  return Target(package, origin, std::move(id), transition.LevelId, transition.X, transition.Y, measured.X,
                measured.Y, std::move(display_name));
}

// The family's word, as the view names it; any other code in lower case, "_" turned into blanks.
std::string FamilyWord(std::string_view family) {
  if (const std::optional<std::string_view> known = VuldoInspectionNamesV01::BuildingFamilyWord(family))
    return std::string(*known);
  // For a code without a known word, "OLD_MILL" would become "old mill".
  std::string word = ToLower(family);
  std::replace(word.begin(), word.end(), '_', ' ');
  return word;
}

// The smallest distance, ties by the lower stable id.
std::optional<VuldoCitizenWhereIsTargetV01> Nearest(
    const std::vector<VuldoCitizenWhereIsTargetV01>& targets) {
  // With distances 7, 4 and 4 the two fours compete and the lower StableTargetId wins, so the
  // answer does not depend on the order of the list. An empty list yields no value, which Direct
  // turns into a fixed answer.
  const auto best = std::min_element(targets.begin(), targets.end(), [](const auto& a, const auto& b) {
    if (a.ApproximateDistanceCells != b.ApproximateDistanceCells)
      return a.ApproximateDistanceCells < b.ApproximateDistanceCells;
    return a.StableTargetId < b.StableTargetId;
  });
  if (best == targets.end()) return std::nullopt;
  return *best;
}

CitizenWhereIsMenuOptionV01 Direct(std::string_view label, std::optional<VuldoCitizenWhereIsTargetV01> target,
                                   std::string_view missing = AskOutside) {
  CitizenWhereIsMenuOptionV01 option;
  option.Label = std::string(label);
  // With a target the `missing` text is unused; without one the option still gets a DirectTarget,
  // whose answer is that text.
  option.DirectTarget = target ? std::move(*target) : UnresolvedTarget(label, missing);
  return option;
}

CitizenWhereIsMenuOptionV01 Named(std::string_view label, std::vector<VuldoCitizenWhereIsTargetV01> targets) {
  // An empty submenu would leave nothing to choose, so the entry becomes a direct one that answers
  // with the default AskOutside text.
  if (targets.empty()) return Direct(label, std::nullopt);
  CitizenWhereIsMenuOptionV01 option;
  option.Label = std::string(label);
  option.NamedTargets = std::move(targets);
  return option;
}

// A town's ways in: its player starts, then the street cell inside each gate that no start stands in. A gate
// is a pair of halves in the town's wall; the first half along the wall names it. The way in is the open cell
// beside that half.
std::vector<VuldoNormalizedAnchor> Gates(const VuldoNormalizedMapPackage& package) {
  // Starts go in first, so they keep their own anchor ids and the check further down can find
  // them; gates in the wall are only appended.
  std::vector<VuldoNormalizedAnchor> gates = package.PlayerStartAnchors;
  // These views, like those in `halves`, borrow text from the package, so they are valid only
  // while it lives; a gate pushed to the result gets its own copy of the level id.
  std::set<std::string_view> bindings;
  for (const VuldoNormalizedSurfaceBinding& binding : package.SurfaceBindings)
    if (VuldoWildernessProductRuntimeV01::IsSettlementGateAssetId(binding.SourceAssetId))
      bindings.insert(binding.SurfaceBindingId);
  if (bindings.empty()) return gates;
  // The set merges several wall descriptors on one cell into a single half and orders the halves
  // by level, x, then y, which fixes the order of the appended gates.
  std::set<std::tuple<std::string_view, std::int32_t, std::int32_t>> halves;
  for (const VuldoNormalizedSurfaceDescriptor& wall : package.WallDescriptors)
    if (bindings.contains(wall.SurfaceBindingId.View())) halves.insert({wall.LevelId, wall.X, wall.Y});
  const VuldoNormalizedMapPackageIndex& index = package.Index();
  for (const auto& [level, x, y] : halves) {
    // Only the half with no other half at x - 1 or y - 1 stands for the gate. Of halves at (10, 4)
    // and (11, 4), the second is skipped because (10, 4) is in the set, so the pair yields one way
    // in.
    if (halves.contains({level, x - 1, y}) || halves.contains({level, x, y - 1})) continue;
    // The first open neighbour in this order wins. For the half at (10, 4) the cells tried are
    // (11, 4), (9, 4), (10, 5) and (10, 3).
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const VuldoNormalizedCell* inside = index.CellAt(level, x + dx, y + dy);
      // A null cell means that the index has none at that place, as can happen beside a wall at
      // the edge of the map.
      if (inside == nullptr || inside->Solid || !inside->WalkableWhenDoorOpen) continue;
      // `gates` holds the starts and the gates added so far, so two gates that open on the same
      // cell give only one way in.
      const bool started = std::ranges::any_of(gates, [&](const VuldoNormalizedAnchor& a) {
        return a.LevelId == level && a.X == inside->X && a.Y == inside->Y;
      });
      // The id is built from the half's coordinates, while X and Y are those of the open cell
      // beside it; the two differ by one step.
      if (!started)
        gates.push_back({.AnchorId = fmt::format("{}:gate:{}:{}", level, x, y),
                         .LevelId = std::string(level),
                         .X = inside->X,
                         .Y = inside->Y});
      // Leaves the neighbour loop even when nothing was added: a gate whose open cell already has
      // a start is covered, and trying the next neighbour would add a second way in for it.
      break;
    }
  }
  return gates;
}

}  // namespace

// The match is exact and case-sensitive. Settlement labels and the settlement menu both filter by
// it, so a family added here gets automap labels at once, but appears in the menu only if an
// option there asks for it.
bool CitizenWhereIsFamilyAvailable(std::string_view family) {
  return family == "TAVERN" || family == "TEMPLE" || family == "EQUIP" || family == "MAGE" ||
         family == "PALACE" || family == "TOWNPAL" || family == "VILPAL";
}

std::string OwnedBuildingName(const VuldoSettlementBuildingNameBindingV01& binding,
                              const BuildingNaming& naming) {
  const std::string& name_template = binding.DisplayNameTemplate;
  // Returning before the context check lets a fixed name work with a null catalog and context.
  if (name_template.find('%') == std::string::npos) return name_template;
  RequireOperation(naming.Catalog != nullptr && naming.Context != nullptr,
                   "CITIZEN_BUILDING_NAME_CONTEXT_REQUIRED");
  // The seed depends on the city and the binding's row, so changing either the sum or the row
  // numbering renames owners. Unsigned arithmetic lets it wrap instead of overflowing. With city
  // seed 1000 and row 7 it is 1007, which is odd, so the owner is female.
  const std::uint32_t seed = naming.Context->CitySeed + static_cast<std::uint32_t>(binding.SourceRowIndex);
  // The pool number is multiplied by 2 to the power 24 below, which puts it into the top byte of
  // the name seed: pool 2 adds 33554432 to seed 1007 and gives 33555439. Rows with equal seeds but
  // different pools thus start from different name seeds. The gender is taken from the seed before
  // this is added.
  const auto pool = static_cast<std::uint32_t>(
      VuldoSettlementBuildingNameAuthorityV01::SourcePoolForFamily(binding.BuildingFamily));
  const auto gender =
      (seed & 1) == 0 ? VuldoCitizenDialogueGenderV01::Male : VuldoCitizenDialogueGenderV01::Female;
  // The local race names the owner, 0 in the central province; a quest's text there names it by race 7.
  const std::string owner = VuldoCitizenNameRuntimeV01::GenerateHumanName(
      naming.LocalRaceId, gender, seed + pool * 16777216u, naming.Catalog->NameChunks);
  return VuldoSettlementBuildingNameAuthorityV01::ResolveDisplayName(name_template, owner,
                                                                     naming.Context->CityType);
}

std::string CitizenBuildingDisplayName(const VuldoNormalizedTransition& transition,
                                       const VuldoCitizenBuildingNamesV01& names,
                                       const BuildingNaming& naming) {
  const std::string family =
      transition.BuildingAccess ? transition.BuildingAccess->BuildingFamily : std::string();
  // A transition without building access is treated like a building without a binding: both reach
  // FamilyWord, the former with an empty family.
  const auto binding =
      transition.BuildingAccess ? names.find(transition.BuildingAccess->BuildingInstanceId) : names.end();
  if (binding == names.end()) return FamilyWord(family);
  return OwnedBuildingName(binding->second, naming);
}

std::vector<VuldoAutomapBuildingLabelV02> SettlementBuildingLabels(const VuldoNormalizedMapPackage& package,
                                                                   const VuldoCitizenBuildingNamesV01& names,
                                                                   const BuildingNaming& naming) {
  std::vector<VuldoAutomapBuildingLabelV02> labels;
  for (const VuldoNormalizedTransition& transition : package.LevelTransitions()) {
    const auto& access = transition.BuildingAccess;
    if (!access || access->PolicyId == "SOURCE_NONENTERABLE" ||
        !CitizenWhereIsFamilyAvailable(access->BuildingFamily))
      continue;
    const auto binding = names.find(access->BuildingInstanceId);
    // Repeats the conditions under which OwnedBuildingName can work, so that a missing catalog or
    // context leads to the family's word here and not to its exception. A binding whose template
    // has no "%" keeps its name even then.
    const bool nameable =
        (naming.Catalog != nullptr && naming.Context != nullptr) ||
        (binding != names.end() && binding->second.DisplayNameTemplate.find('%') == std::string::npos);
    std::string text =
        nameable ? CitizenBuildingDisplayName(transition, names, naming) : FamilyWord(access->BuildingFamily);
    // The cast to unsigned char is required, as toupper is undefined for negative char values,
    // which bytes above 127 can be. The empty check guards the access to the first character.
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    labels.push_back({.LevelId = transition.LevelId,
                      .X = transition.X,
                      .Y = transition.Y,
                      .Text = std::move(text),
                      .BuildingId = access->BuildingInstanceId,
                      .BuildingFamily = access->BuildingFamily});
  }
  // A town's gates, at each of its ways in; a building's way in is its own door.
  if (package.Identity.MapFamily.starts_with("SETTLEMENT_"))
    for (const VuldoNormalizedAnchor& anchor : Gates(package))
      labels.push_back({.LevelId = anchor.LevelId,
                        .X = anchor.X,
                        .Y = anchor.Y,
                        .Text = std::string(CityGatesLabel),
                        .Gate = true});
  return labels;
}

// Uses the approach the caller has already chosen, without looking one up or checking how many
// were selected.
VuldoCitizenWhereIsTargetV01 BuildCitizenWhereIsTarget(const VuldoNormalizedMapPackage& package,
                                                       VuldoPoint2 origin,
                                                       const VuldoNormalizedTransition& transition,
                                                       const VuldoBuildingEntranceApproachV01& approach,
                                                       std::string display_name) {
  return TransitionTarget(package, origin, transition, {approach.ApproachX, approach.ApproachY},
                          std::move(display_name));
}

// Takes the approaches held by the package's index, while the two menu builders resolve them once
// for the whole package and pass the result to MeasuredCell directly.
VuldoCitizenWhereIsTargetV01 BuildCitizenWhereIsTarget(const VuldoNormalizedMapPackage& package,
                                                       VuldoPoint2 origin,
                                                       const VuldoNormalizedTransition& transition,
                                                       std::string display_name) {
  return TransitionTarget(package, origin, transition,
                          MeasuredCell(package.Index().EntranceApproaches(), transition),
                          std::move(display_name));
}

// An anchor has no door, so the marked and the measured cell are the same. The anchor must still
// lie on an existing cell and level, or Target fails.
VuldoCitizenWhereIsTargetV01 BuildCitizenWhereIsTarget(const VuldoNormalizedMapPackage& package,
                                                       VuldoPoint2 origin,
                                                       const VuldoNormalizedAnchor& anchor,
                                                       std::string display_name) {
  return Target(package, origin, anchor.AnchorId, anchor.LevelId, anchor.X, anchor.Y, anchor.X, anchor.Y,
                std::move(display_name));
}

// "Mages Guild" becomes "UNRESOLVED:MAGES_GUILD". Cell, level, direction and distance keep their
// defaults, so code that handles targets must look at ResponseOverride before using them.
VuldoCitizenWhereIsTargetV01 UnresolvedTarget(std::string_view label, std::string_view response) {
  VuldoCitizenWhereIsTargetV01 target;
  std::string id = ToUpper(label);
  std::replace(id.begin(), id.end(), ' ', '_');
  target.StableTargetId = "UNRESOLVED:" + id;
  target.DisplayName = std::string(label);
  target.ResponseOverride = std::string(response);
  return target;
}

std::vector<CitizenWhereIsMenuOptionV01> BuildSettlementCitizenWhereIsMenuOptions(
    const VuldoNormalizedMapPackage& package, VuldoPoint2 origin, const VuldoCitizenBuildingNamesV01& names,
    const BuildingNaming& naming) {
  const VuldoBuildingEntranceApproachesV01 approaches =
      VuldoBuildingEntranceApproachResolverV01::ResolveAll(package);
  std::vector<const VuldoNormalizedTransition*> candidates;
  for (const VuldoNormalizedTransition& transition : package.LevelTransitions()) {
    const auto& access = transition.BuildingAccess;
    if (!access || access->PolicyId == "SOURCE_NONENTERABLE" ||
        !CitizenWhereIsFamilyAvailable(access->BuildingFamily))
      continue;
    candidates.push_back(&transition);
  }
  // Orders doors row by row, then by x: one at (9, 2) comes before one at (3, 5). This sets the
  // order inside the submenus and also decides which building `direct` finds first.
  std::stable_sort(candidates.begin(), candidates.end(), [](const auto* a, const auto* b) {
    if (a->Y != b->Y) return a->Y < b->Y;
    if (a->X != b->X) return a->X < b->X;
    return a->TransitionId < b->TransitionId;
  });

  // Makes one target for each matching door, so a building with two such transitions is listed
  // twice under the same instance id.
  const auto named = [&](std::string_view family) {
    std::vector<VuldoCitizenWhereIsTargetV01> targets;
    for (const auto* transition : candidates)
      if (transition->BuildingAccess->BuildingFamily == family)
        targets.push_back(TransitionTarget(package, origin, *transition,
                                           MeasuredCell(approaches, *transition),
                                           CitizenBuildingDisplayName(*transition, names, naming)));
    return targets;
  };
  // Takes the first match in the sorted order, not the nearest one, and the order of `families`
  // gives no priority: a "VILPAL" in an upper row beats a "PALACE" in a lower one. The target
  // shows the menu label instead of the building's own name.
  const auto direct =
      [&](std::string_view label,
          std::initializer_list<std::string_view> families) -> std::optional<VuldoCitizenWhereIsTargetV01> {
    for (const auto* transition : candidates) {
      const std::string& family = transition->BuildingAccess->BuildingFamily;
      if (std::find(families.begin(), families.end(), family) != families.end())
        return TransitionTarget(package, origin, *transition, MeasuredCell(approaches, *transition),
                                std::string(label));
    }
    return std::nullopt;
  };

  std::vector<VuldoCitizenWhereIsTargetV01> gates;
  for (const VuldoNormalizedAnchor& anchor : Gates(package))
    gates.push_back(BuildCitizenWhereIsTarget(package, origin, anchor, std::string(CityGatesLabel)));
  // Ties of distance go to the lower anchor id, which is the target's id.
  const std::optional<VuldoCitizenWhereIsTargetV01> gate = Nearest(gates);

  // The three lists are copied into their submenus, not moved, because the nearest entries at the
  // end read them again; moving them would leave Nearest with empty lists.
  std::vector<VuldoCitizenWhereIsTargetV01> inns = named("TAVERN");
  std::vector<VuldoCitizenWhereIsTargetV01> temples = named("TEMPLE");
  std::vector<VuldoCitizenWhereIsTargetV01> stores = named("EQUIP");
  std::vector<CitizenWhereIsMenuOptionV01> options;
  options.push_back(Named("Inn", inns));
  options.push_back(Named("Temple", temples));
  options.push_back(Named("Equipment Store", stores));
  options.push_back(Direct("Mages Guild", direct("Mages Guild", {"MAGE"})));
  options.push_back(Direct("Palace", direct("Palace", {"PALACE", "TOWNPAL", "VILPAL"})));
  options.push_back(Direct(CityGatesLabel, gate));
  // The target keeps the building's own name, so the entry is labelled "Nearest Inn" while its
  // answer can name the inn itself.
  options.push_back(Direct("Nearest Inn", Nearest(inns)));
  options.push_back(Direct("Nearest Temple", Nearest(temples)));
  options.push_back(Direct("Nearest Store", Nearest(stores)));
  return options;
}

std::vector<CitizenWhereIsMenuOptionV01> BuildWildernessCitizenWhereIsMenuOptions(
    const VuldoNormalizedMapPackage& package, VuldoPoint2 origin) {
  const VuldoBuildingEntranceApproachesV01 approaches =
      VuldoBuildingEntranceApproachResolverV01::ResolveAll(package);
  // Keeps the measured cell and distance next to the transition, so that sorting and building the
  // target work from the same measurement.
  struct Candidate {
    const VuldoNormalizedTransition* Transition;
    VuldoPoint2 Measured;
    std::int32_t Distance;
  };
  std::vector<Candidate> candidates;
  for (const VuldoNormalizedTransition& transition : package.LevelTransitions()) {
    // Every interior entrance is measured before any family is looked at, so one that has neither
    // an approach nor contact activation makes the whole menu fail, even if no option would name
    // it.
    if (transition.Kind != "INTERIOR_ENTER") continue;
    const VuldoPoint2 measured = MeasuredCell(approaches, transition);
    candidates.push_back({&transition, measured,
                          VuldoCitizenConversationAuthorityV01::WhereIsApproximateDistanceCells(
                              origin.X, origin.Y, measured.X, measured.Y)});
  }
  // Nearest first, so the first match found below is also the closest of its kind; equal distances
  // go to the lower transition id.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.Distance != b.Distance) return a.Distance < b.Distance;
    return a.Transition->TransitionId < b.Transition->TransitionId;
  });
  const auto nearest = [&](std::string_view label,
                           const auto& matches) -> std::optional<VuldoCitizenWhereIsTargetV01> {
    for (const Candidate& candidate : candidates)
      if (matches(*candidate.Transition))
        return TransitionTarget(package, origin, *candidate.Transition, candidate.Measured,
                                std::string(label));
    return std::nullopt;
  };
  // The family is captured by value because the returned predicate outlives this call's parameter;
  // the view itself points at a string literal.
  const auto of_family = [](std::string_view family) {
    return [family](const VuldoNormalizedTransition& t) {
      return t.BuildingAccess && t.BuildingAccess->BuildingFamily == family;
    };
  };
  // A den's mouth carries the den's own provenance text.
  const auto dungeon = [](const VuldoNormalizedTransition& t) {
    return t.Authority == MapProvenanceTexts::WildernessDenEntrance;
  };

  std::vector<CitizenWhereIsMenuOptionV01> options;
  options.push_back(Direct("Inn", nearest("Inn", of_family("TAVERN")), InTheCity));
  options.push_back(Direct("Temple", nearest("Temple", of_family("TEMPLE")), InTheCity));
  // No lookup is made for this entry or the three after it, so each answers with its fixed text
  // whatever the window contains.
  options.push_back(Direct("Equipment Store", std::nullopt, InTheCity));
  options.push_back(Direct("Mages Guild", std::nullopt, InTheCity));
  options.push_back(Direct("Palace", std::nullopt, InTheCity));
  options.push_back(Direct("Work", std::nullopt, AskInTown));
  // Finds the same building as the "Inn" entry; only the shown name and the text for a missing one
  // differ.
  options.push_back(Direct("Nearest Inn", nearest("Nearest Inn", of_family("TAVERN")), AskInTown));
  options.push_back(Direct("Nearest Temple", nearest("Nearest Temple", of_family("TEMPLE")), AskInTown));
  options.push_back(Direct("Nearest Dungeon", nearest("Nearest Dungeon", dungeon), AskInTown));
  return options;
}

std::string ResolveHolidayTempleName(const VuldoCitizenBuildingNamesV01& names, std::string_view map_id,
                                     std::int64_t world_minutes) {
  RequireInRange(world_minutes >= 0, "worldMinutes");
  std::vector<const VuldoSettlementBuildingNameBindingV01*> temples;
  for (const auto& [building, binding] : names)
    if (binding.BuildingFamily == "TEMPLE") temples.push_back(&binding);
  // Must precede the draw, whose upper bound is the number of temples and would otherwise be zero.
  RequireOperation(!temples.empty(), "HOLIDAY_NOTICE_TEMPLE_RECORD_REQUIRED:{}", map_id);
  // The drawn index counts into this order, so it must not depend on how the name map iterates;
  // the surface binding id separates bindings that share a row.
  std::sort(temples.begin(), temples.end(), [](const auto* a, const auto* b) {
    if (a->SourceRowIndex != b->SourceRowIndex) return a->SourceRowIndex < b->SourceRowIndex;
    return a->SurfaceBindingId < b->SurfaceBindingId;
  });
  // Minutes 992 to 1007 all shift to 62 and draw the same temple; minute 1008 starts 63. The
  // generator is new for each call, so earlier draws have no influence.
  VuldoSettlementBuildingNameAuthorityV01::VuldoSettlementBuildingNameRngV01 rng(
      static_cast<std::uint32_t>(world_minutes >> 4));
  const std::int32_t index = rng.NextOriginalRangeExclusive(0, static_cast<std::int32_t>(temples.size()));
  return temples[static_cast<std::size_t>(index)]->DisplayNameTemplate;
}

void RevealDirectionMarks(const VuldoNormalizedMapPackage& package, VuldoPersistentMapStateV01& persistent,
                          const std::vector<VuldoAutomapAnnotationV01>& notes) {
  const std::string& map_id = package.Identity.MapId;
  // Checked before anything is changed, so explored cells of one map never enter another map's
  // state.
  if (persistent.MapId != map_id) return;
  const std::string prefix = std::string(DirectionMarkPrefix) + map_id + ":";
  bool revealed = false;
  for (const VuldoAutomapAnnotationV01& note : notes) {
    // The prefix ends in ":", so marks of a map "A1" are not confused with those of a map "A12".
    if (note.MapId != map_id || !note.StableId.starts_with(prefix)) continue;
    // Notes store a level by its index, while the cell lookup wants the level's id, hence the
    // search.
    const auto level =
        std::find_if(package.Levels.begin(), package.Levels.end(),
                     [&](const VuldoNormalizedLevel& l) { return l.LevelIndex == note.Level; });
    // A mark whose level, or below whose cell, the package does not have is passed over without an
    // error, and the remaining marks are still handled.
    if (level == package.Levels.end()) continue;
    // A note's location is in world units and has to be converted to cell coordinates first.
    const VuldoNormalizedCell* cell =
        package.Index().CellAt(level->LevelId, VuldoCoordinateBridgeV01::VuldoUnitsToCell(note.Location.X),
                               VuldoCoordinateBridgeV01::VuldoUnitsToCell(note.Location.Y));
    if (cell == nullptr) continue;
    if (persistent.ExploredCellIds.insert(cell->CellId)) revealed = true;
  }
  // Raised once for the whole pass, however many cells were added. Calling again with the same
  // notes finds nothing new and leaves the sequence alone, so it does not signal a change that did
  // not happen.
  if (revealed) ++persistent.MutationSequence;
}

}  // namespace vuldo::CitizenWhereIs
