/*
 * Finds the cell from which each contact entrance of an outdoor map, or contact exit of an
 * interior, is used, and the facade face it occupies. `ResolveAll` takes the transitions in id
 * order and resolves each from its edge wall, its declared approach or a scan in every direction.
 * `FaceAssignment` then gives each one a face of its own, with fixed choices claimed before
 * derived ones. Broken map data throws an error that starts with a code and names the transition
 * or direction concerned. The functions at the end turn a finished approach into the placement of
 * a proxy or of a returning player.
 */
#include "maps/model/entrance_approach.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "base/error.h"
#include "base/text/strings.h"
#include "maps/model/environment_contract.h"
#include "maps/model/package_index.h"
#include "maps/model/provenance_texts.h"
#include "source/coordinate_bridge.h"

namespace vuldo::VuldoBuildingEntranceApproachResolverV01 {

const std::string_view OriginalContactDistanceAuthority = MapProvenanceTexts::ContactDistance;

namespace {

namespace Vocabulary = VuldoMapTransitionVocabularyV01;
using Approach = VuldoBuildingEntranceApproachV01;
using Resolution = VuldoBuildingEntranceApproachResolutionV01;
using Step = Vocabulary::Step;

// Being `[[noreturn]]`, it lets callers use a pointer straight after the check that would have
// failed on null.
[[noreturn]] void Fail(std::string_view code, std::string_view transition_id) {
  Throw(ErrorKind::InvalidOperation, std::string(code) + ":" + std::string(transition_id));
}

// Matches on negated deltas, so (1, 0) finds (-1, 0). The result refers to an entry of the
// direction table, which is why `DirectionalEdge` may keep its address.
const Step& Opposite(const Step& step) {
  for (const Step& other : Vocabulary::Directions) {
    if (other.DeltaX == -step.DeltaX && other.DeltaY == -step.DeltaY) return other;
  }
  Throw(ErrorKind::InvalidOperation,
        "BUILDING_ENTRANCE_DIRECTIONAL_EDGE_DIRECTION_INVALID:" + std::string(step.Direction));
}

// The face of an edge wall that carries its door, from the edge's facing.
const Step* SourceFace(std::string_view facing) {
  if (facing == "NegativeX") return Vocabulary::FindDirection("W");
  if (facing == "PositiveX") return Vocabulary::FindDirection("E");
  if (facing == "PositiveZ") return Vocabulary::FindDirection("S");
  if (facing == "NegativeZ") return Vocabulary::FindDirection("N");
  // An empty or unknown facing ends here. `DirectionalEdge` treats the null as an error, while
  // `OpensIntoFacadeCell` answers false.
  return nullptr;
}

// One package's cells and walls, as the resolution of its entrances reads them.
class Scanner {
 public:
  // Only references are kept, so the package and its index must outlive the scanner.
  Scanner(const VuldoNormalizedMapPackage& package) : package_(package), index_(package.Index()) {}

  const VuldoNormalizedMapPackage& Package() const { return package_; }
  const VuldoNormalizedCell* Cell(std::string_view level, std::int32_t x, std::int32_t y) const {
    return index_.CellAt(level, x, y);
  }
  const VuldoNormalizedSurfaceDescriptor* Wall(std::string_view level, std::int32_t x, std::int32_t y) const {
    return index_.WallAt(level, x, y);
  }
  bool IsOpen(std::string_view level, std::int32_t x, std::int32_t y) const {
    const auto* cell = Cell(level, x, y);
    return cell && cell->WalkableWhenDoorOpen && !cell->Solid;
  }
  std::int32_t Limit(std::string_view level) const { return index_.ScanLimit(level); }

  // The approach found by walking from the transition cell along `step` over solid cells to the first open
  // cell, or to a partial edge cell lying along the scan.
  std::optional<Approach> Scan(const VuldoNormalizedTransition& transition, const Step& step,
                               std::string_view authority, std::optional<std::int32_t> exact) const {
    const std::string& level = transition.LevelId;
    const std::int32_t limit = Limit(level);
    // The limit is the last distance looked at: with 3, the cells at distances 1, 2 and 3 are
    // read. Zero or less allows no scan.
    if (limit <= 0) return std::nullopt;
    for (std::int32_t d = 1;; ++d) {
      const std::int32_t x = transition.X + d * step.DeltaX;
      const std::int32_t y = transition.Y + d * step.DeltaY;
      const auto* cell = Cell(level, x, y);
      if (!cell) return std::nullopt;
      const bool open = cell->WalkableWhenDoorOpen && !cell->Solid;
      // Asked only of a cell that is not open, so an open cell never gets the partial-edge
      // authority text.
      const bool partial_edge = !open && IsPartialEdge(level, x, y, step);
      if (open || partial_edge) {
        // A declared approach must be the first stopping cell on its line. If 3 is declared and
        // the cell at 2 is already open, the scan is refused.
        if (exact && d != *exact) return std::nullopt;
        // The facade is the cell just before the approach. From (5, 5) with step (1, 0), a solid
        // (6, 5) and an open (7, 5) stop the scan at d = 2, with facade (6, 5) and approach (7,
        // 5). At d = 1 the facade is the transition cell itself.
        const std::int32_t facade_x = transition.X + (d - 1) * step.DeltaX;
        const std::int32_t facade_y = transition.Y + (d - 1) * step.DeltaY;
        const auto* facade = Cell(level, facade_x, facade_y);
        if (!facade || !facade->Solid) return std::nullopt;
        std::string text(authority);
        if (partial_edge) {
          text += ";" + std::string(PartialEdgeApproachAuthority) + ";" +
                  std::string(OriginalContactDistanceAuthority);
        }
        // The fields are filled by position, and many neighbours are integers, so reordering the
        // struct would mix up coordinates without a compile error. The distance d fills two
        // fields.
        return Approach{transition.TransitionId,
                        level,
                        transition.X,
                        transition.Y,
                        facade_x,
                        facade_y,
                        x,
                        y,
                        step.DeltaX,
                        step.DeltaY,
                        std::string(step.Direction),
                        d,
                        d,
                        facade->CellId,
                        cell->CellId,
                        std::move(text)};
      }
      // A cell that is neither open nor solid blocks the way: the scan passes through solid cells
      // only.
      if (!cell->Solid) return std::nullopt;
      if (exact && d >= *exact) return std::nullopt;
      if (d + 1 > limit) return std::nullopt;
    }
  }

 private:
  // An edge wall that lies along the scan does not block it.
  bool IsPartialEdge(std::string_view level, std::int32_t x, std::int32_t y, const Step& step) const {
    // A wall facing along X runs along Y, so it is parallel to a scan whose `DeltaX` is 0. For a
    // scan along X the walls facing Z are the parallel ones. A wall without a facing never counts.
    const auto* wall = Wall(level, x, y);
    if (!wall || wall->Kind != "Edge" || !wall->SourceFacing) return false;
    const SharedText& facing = *wall->SourceFacing;
    if (step.DeltaX == 0) return facing == "NegativeX" || facing == "PositiveX";
    return facing == "NegativeZ" || facing == "PositiveZ";
  }

  const VuldoNormalizedMapPackage& package_;
  const VuldoNormalizedMapPackageIndex& index_;
};

// Wraps one approach as both the only candidate and the selected one. `FaceAssignment` still has
// to claim its face.
Resolution Single(const Scanner& scanner, const VuldoNormalizedTransition& transition, Approach approach,
                  std::string_view disposition) {
  const auto& identity = scanner.Package().Identity;
  const std::int32_t distance = approach.SourceToApproachDistance;
  return {transition.TransitionId, identity.MapId, identity.MapFamily, 1, distance, {approach}, {approach},
          std::string(disposition)};
}

// Each direction yields at most one candidate. The selected list stays empty here because the
// choice depends on the other entrances; `ResolveAll` fills it in.
Resolution Derived(const Scanner& scanner, const VuldoNormalizedTransition& transition) {
  std::vector<Approach> approaches;
  for (const Step& step : Vocabulary::Directions) {
    if (auto approach = scanner.Scan(transition, step, CandidateAuthority, std::nullopt))
      approaches.push_back(std::move(*approach));
  }
  if (approaches.empty()) Fail("BUILDING_ENTRANCE_APPROACH_UNRESOLVED", transition.TransitionId);
  // The nearest candidate comes first, and `FaceAssignment` tries them in this order. The stable
  // sort leaves equal distances in the order of the direction table, which keeps the result
  // repeatable.
  std::stable_sort(approaches.begin(), approaches.end(), [](const Approach& a, const Approach& b) {
    return a.SourceToApproachDistance < b.SourceToApproachDistance;
  });
  const auto& identity = scanner.Package().Identity;
  const auto count = static_cast<std::int32_t>(approaches.size());
  const std::int32_t minimum = approaches.front().SourceToApproachDistance;
  return {transition.TransitionId,
          identity.MapId,
          identity.MapFamily,
          count,
          minimum,
          std::move(approaches),
          {},
          std::string(DerivedDisposition)};
}

Resolution Declared(const Scanner& scanner, const VuldoNormalizedTransition& transition) {
  const Step* step = Vocabulary::FindDirection(transition.SourceApproachDirection);
  // `ResolveOne` comes here when even one of the three values is given, so a partly filled
  // declaration fails instead of falling back to a scan.
  if (!transition.SourceApproachX || !transition.SourceApproachY || !step)
    Fail("BUILDING_ENTRANCE_DECLARED_APPROACH_INCOMPLETE", transition.TransitionId);
  // Widened to 64 bits because the difference of two 32-bit coordinates may not fit in 32.
  const std::int64_t ex = std::int64_t{*transition.SourceApproachX} - transition.X;
  const std::int64_t ey = std::int64_t{*transition.SourceApproachY} - transition.Y;
  // The offset must lead forward along the step and nowhere else. For step (1, 0), an offset of
  // (3, 0) passes, (-2, 0) and (0, 0) make no progress, and (3, 1) leaves the line.
  if ((ex * step->DeltaX < 1 && ey * step->DeltaY < 1) || (ex != 0 && step->DeltaX == 0) ||
      (ey != 0 && step->DeltaY == 0))
    Fail("BUILDING_ENTRANCE_DECLARED_APPROACH_DIRECTION_INVALID", transition.TransitionId);
  const auto distance = static_cast<std::int32_t>(std::abs(ex) + std::abs(ey));
  auto approach = scanner.Scan(transition, *step, DeclaredDisposition, distance);
  // The declared numbers alone are not enough: the scan must also find solid cells up to the
  // facade and end on exactly the declared cell.
  if (!approach || approach->ApproachX != *transition.SourceApproachX ||
      approach->ApproachY != *transition.SourceApproachY)
    Fail("BUILDING_ENTRANCE_DECLARED_APPROACH_TOPOLOGY_INVALID", transition.TransitionId);
  return Single(scanner, transition, std::move(*approach), DeclaredDisposition);
}

// All of these must hold: a declared approach, a building access with type code 1, and the marker
// in the authority text.
bool IsPalaceInward(const VuldoNormalizedTransition& transition, bool declared) {
  return declared && transition.BuildingAccess && transition.BuildingAccess->SourceTypeCode == 1 &&
         Contains(transition.Authority, "PALACE_APPROACH=NEAREST_PERIMETER_INWARD_V01");
}

// The wall stands in the transition cell, so that cell is also the facade and the approach is one
// step away. The candidates are tried in order: a palace's declared step, the face that carries
// the door, then the face opposite.
Resolution DirectionalEdge(const Scanner& scanner, const VuldoNormalizedTransition& transition,
                           const VuldoNormalizedSurfaceDescriptor& wall, bool declared) {
  const std::string& id = transition.TransitionId;
  if (!wall.ColliderEnabled) Fail("BUILDING_ENTRANCE_DIRECTIONAL_EDGE_NOT_COLLIDING", id);
  const Step* source = SourceFace(wall.SourceFacing.value_or(""));
  if (!source) Fail("BUILDING_ENTRANCE_DIRECTIONAL_EDGE_FACING_INVALID", id);
  const Step& opposite = Opposite(*source);
  const std::string& level = transition.LevelId;
  const auto open_at = [&](const Step& step) {
    return scanner.IsOpen(level, transition.X + step.DeltaX, transition.Y + step.DeltaY);
  };

  const Step* chosen = nullptr;
  std::string_view suffix;
  const bool palace = IsPalaceInward(transition, declared);
  bool inward = false;
  if (palace) {
    const Step* step = Vocabulary::FindDirection(transition.SourceApproachDirection);
    // An empty optional never equals a number, so a missing coordinate makes this false. The
    // palace then falls back to the wall's own faces instead of failing.
    if (step && transition.SourceApproachX == transition.X + step->DeltaX &&
        transition.SourceApproachY == transition.Y + step->DeltaY && open_at(*step)) {
      chosen = step;
      suffix = PalacePerimeterInwardAuthority;
      inward = true;
    }
  }
  if (!chosen && open_at(*source)) {
    chosen = source;
    suffix = DirectionalEdgeSourceFaceAuthority;
  }
  if (!chosen && open_at(opposite)) {
    chosen = &opposite;
    suffix = DirectionalEdgeOppositeFallbackAuthority;
  }
  if (!chosen) {
    Fail(palace ? "BUILDING_ENTRANCE_PALACE_INWARD_APPROACH_NOT_TRAVERSABLE"
                : "BUILDING_ENTRANCE_DIRECTIONAL_EDGE_APPROACH_NOT_TRAVERSABLE",
         id);
  }
  const std::int32_t x = transition.X + chosen->DeltaX;
  const std::int32_t y = transition.Y + chosen->DeltaY;
  // For other entrances the declaration does not choose the face, it has to agree with it.
  // Declaring the opposite cell while the door's own face is open therefore fails. A palace is
  // exempt because its declared step may have been given up above.
  if (!palace && declared &&
      (transition.SourceApproachX != x || transition.SourceApproachY != y ||
       transition.SourceApproachDirection != chosen->Direction))
    Fail("BUILDING_ENTRANCE_DECLARED_DIRECTIONAL_EDGE_MISMATCH", id);

  // A palace that fell back to a wall face is reported as a directional edge, not as declared.
  // Either disposition makes `ResolveAll` treat the face as fixed.
  const bool counts_declared = declared && (!palace || inward);
  std::string authority = counts_declared ? std::string(DeclaredDisposition) + ";" : std::string();
  authority += std::string(DirectionalEdgeAuthority) + ";" + std::string(suffix);
  // Neither pointer can be null: `ResolveOne` has checked the transition cell, and `open_at`
  // accepts only a cell that exists.
  const auto* facade = scanner.Cell(level, transition.X, transition.Y);
  const auto* approach_cell = scanner.Cell(level, x, y);
  Approach approach{id,
                    level,
                    transition.X,
                    transition.Y,
                    transition.X,
                    transition.Y,
                    x,
                    y,
                    chosen->DeltaX,
                    chosen->DeltaY,
                    std::string(chosen->Direction),
                    1,
                    1,
                    facade->CellId,
                    approach_cell->CellId,
                    std::move(authority)};
  return Single(scanner, transition, std::move(approach),
                counts_declared ? DeclaredDisposition : DirectionalEdgeDisposition);
}

Resolution ResolveOne(const Scanner& scanner, const VuldoNormalizedTransition& transition) {
  const std::string& id = transition.TransitionId;
  // The colon is part of the test so that map "A1" does not accept the id "A12:door".
  if (!id.starts_with(scanner.Package().Identity.MapId + ":"))
    Fail("BUILDING_ENTRANCE_MAP_OWNER_MISMATCH", id);
  const auto* cell = scanner.Cell(transition.LevelId, transition.X, transition.Y);
  const auto* wall = scanner.Wall(transition.LevelId, transition.X, transition.Y);
  if (!cell || !cell->Solid || cell->WalkableWhenDoorOpen || !wall)
    Fail("BUILDING_ENTRANCE_SOURCE_WALL_INVALID", id);
  // One value is enough to count as declared, which lets the later checks catch an incomplete
  // declaration.
  const bool declared = transition.SourceApproachX || transition.SourceApproachY ||
                        !IsBlank(transition.SourceApproachDirection);
  // The edge test must come first: a declared approach on an edge wall follows the wall's rules,
  // not the scan of `Declared`.
  if (wall->Kind == "Edge") return DirectionalEdge(scanner, transition, *wall, declared);
  if (declared) return Declared(scanner, transition);
  return Derived(scanner, transition);
}

// One face of one facade cell.
struct ApproachFaceKey {
  // The direction is part of the key, so two entrances may share a facade cell as long as they use
  // different sides of it.
  std::string LevelId;
  std::int32_t FacadeX = 0;
  std::int32_t FacadeY = 0;
  std::string Direction;

  auto operator<=>(const ApproachFaceKey&) const = default;
};

ApproachFaceKey KeyOf(const Approach& approach) {
  return {approach.LevelId, approach.FacadeX, approach.FacadeY, approach.Direction};
}

// Gives each derived entrance a face of its own, moving earlier ones to their next free face when needed.
class FaceAssignment {
 public:
  // Entries in these lists and the owners in the map are positions in `resolutions`, which must
  // therefore keep its order while this object is in use. A selection of -1 means no face yet.
  explicit FaceAssignment(std::vector<Resolution>& resolutions)
      : resolutions_(resolutions), selected_(resolutions.size(), -1), fixed_(resolutions.size(), false) {}

  // A fixed entrance has no other face to move to, so a second claim on the same one is an error
  // that names both transitions. Call this for every fixed entrance before the first
  // `AssignDerived`, or a derived entrance could already hold the face.
  void ClaimFixed(std::size_t owner) {
    const ApproachFaceKey key = KeyOf(resolutions_[owner].Approaches.front());
    if (const auto found = owners_.find(key); found != owners_.end()) {
      Throw(ErrorKind::InvalidOperation,
            "BUILDING_ENTRANCE_DECLARED_APPROACH_FACE_CONFLICT:" + resolutions_[owner].TransitionId + ":" +
                resolutions_[found->second].TransitionId);
    }
    owners_.emplace(key, owner);
    selected_[owner] = 0;
    fixed_[owner] = true;
  }

  void AssignDerived(std::size_t who) {
    // The set starts empty for each entrance, since one that could not move in an earlier search
    // may be able to now.
    std::set<std::size_t> visited;
    if (!Assign(who, visited))
      Fail("BUILDING_ENTRANCE_UNIQUE_EXTERIOR_FACE_UNRESOLVED", resolutions_[who].TransitionId);
  }

  std::int32_t Selected(std::size_t who) const { return selected_[who]; }

 private:
  // Searches for an augmenting path, as in bipartite matching. Say A can use faces N and E, and B
  // only N. A takes N; B then finds N owned and asks A to move, A skips its own N and takes E, and
  // B gets N.
  bool Assign(std::size_t who, std::set<std::size_t>& visited) {
    // An entrance is tried once per search, which stops two entrances from asking each other to
    // move without end.
    if (!visited.insert(who).second) return false;
    const auto& approaches = resolutions_[who].Approaches;
    for (std::size_t i = 0; i < approaches.size(); ++i) {
      const ApproachFaceKey key = KeyOf(approaches[i]);
      const auto found = owners_.find(key);
      if (found != owners_.end()) {
        const std::size_t owner = found->second;
        if (owner == who || fixed_[owner] || !Assign(owner, visited)) continue;
      }
      // When the face had an owner, that owner has already recorded its new face, so overwriting
      // the entry loses nothing. Nothing is written on a branch that fails.
      owners_[key] = who;
      selected_[who] = static_cast<std::int32_t>(i);
      return true;
    }
    return false;
  }

  std::vector<Resolution>& resolutions_;
  std::vector<std::int32_t> selected_;
  std::vector<bool> fixed_;
  std::map<ApproachFaceKey, std::size_t> owners_;
};

}  // namespace

VuldoBuildingEntranceApproachesV01 ResolveAll(const VuldoNormalizedMapPackage& package,
                                              std::string_view active_level_id) {
  const auto& policy = VuldoMapEnvironmentContractV01::Resolve(package.Identity.MapFamily);
  const bool exterior = policy.IsOutdoor();
  const bool interior = policy.Category == VuldoMapEnvironmentCategoryV01::Interior;
  // A map that is neither outdoor nor interior has no approaches, which is an empty result and not
  // an error.
  if (!exterior && !interior) return {};
  const std::string_view kind = exterior ? Vocabulary::InteriorEnter : Vocabulary::InteriorExit;

  std::vector<const VuldoNormalizedTransition*> candidates;
  for (const auto& transition : package.EntrancesAndExits) {
    // A blank level id takes in every level.
    if (!IsBlank(active_level_id) && transition.LevelId != active_level_id) continue;
    if (transition.Kind != kind || transition.ActivationPolicy != Vocabulary::ContactInteract) continue;
    candidates.push_back(&transition);
  }
  // Faces are handed out in this order, so sorting by id makes the result independent of the order
  // in the package. It also puts equal ids side by side for the duplicate check below.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto* a, const auto* b) { return a->TransitionId < b->TransitionId; });
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    RequireOperation(candidates[i]->TransitionId != candidates[i - 1]->TransitionId,
                     "BUILDING_ENTRANCE_DUPLICATE_TRANSITION:{}", candidates[i]->TransitionId);
  }

  const Scanner scanner(package);
  std::vector<Resolution> resolutions;
  resolutions.reserve(candidates.size());
  for (const auto* transition : candidates) resolutions.push_back(ResolveOne(scanner, *transition));

  FaceAssignment faces(resolutions);
  const auto is_fixed = [](const Resolution& r) {
    return r.Disposition == DeclaredDisposition || r.Disposition == DirectionalEdgeDisposition;
  };
  // Two passes are needed: once all fixed faces are claimed, the derived entrances can arrange
  // themselves around them.
  for (std::size_t i = 0; i < resolutions.size(); ++i) {
    if (is_fixed(resolutions[i])) faces.ClaimFixed(i);
  }
  for (std::size_t i = 0; i < resolutions.size(); ++i) {
    if (!is_fixed(resolutions[i])) faces.AssignDerived(i);
  }

  VuldoBuildingEntranceApproachesV01 out;
  for (std::size_t i = 0; i < resolutions.size(); ++i) {
    auto& resolution = resolutions[i];
    // The index cannot be -1 here, because each entrance has either claimed its face or been
    // assigned one, or an error was thrown.
    resolution.SelectedApproaches = {resolution.Approaches[static_cast<std::size_t>(faces.Selected(i))]};
    // The id is copied first because the resolution that holds it is moved into the same
    // `emplace`.
    std::string id = resolution.TransitionId;
    out.emplace(std::move(id), std::move(resolution));
  }
  return out;
}

// The reference points into the map held by the package's index, so it must not be kept longer
// than that map. A transition absent from the map is an error.
const VuldoBuildingEntranceApproachResolutionV01& Resolve(const VuldoNormalizedMapPackage& package,
                                                          const VuldoNormalizedTransition& transition) {
  const auto& all = package.Index().EntranceApproaches();
  const auto found = all.find(transition.TransitionId);
  if (found == all.end()) Fail("BUILDING_ENTRANCE_APPROACH_SCOPE_INVALID", transition.TransitionId);
  return found->second;
}

bool OpensIntoFacadeCell(const VuldoNormalizedMapPackage& package,
                         const VuldoBuildingEntranceApproachV01& approach) {
  const VuldoNormalizedSurfaceDescriptor* wall =
      package.Index().WallAt(approach.LevelId, approach.FacadeX, approach.FacadeY);
  if (wall == nullptr || wall->Kind != "Edge") return false;
  const Step* door = SourceFace(wall->SourceFacing.value_or(""));
  // The approach's step leads from the facade cell out to the approach cell. A door on the
  // opposite side means the player crosses the facade cell before reaching it.
  return door != nullptr && door->DeltaX == -approach.DeltaX && door->DeltaY == -approach.DeltaY;
}

VuldoBuildingEntranceProxyPlacementV01 ResolveProxyPlacement(const VuldoBuildingEntranceApproachV01& approach,
                                                             double wall_thickness, double proxy_depth,
                                                             double wall_separation) {
  // Written as positive tests, so a NaN dimension is refused as well.
  RequireInRange(wall_thickness > 0 && proxy_depth > 0 && wall_separation >= 0, "wallThickness",
                 "BUILDING_ENTRANCE_PROXY_DIMENSIONS_INVALID");
  const double half = wall_thickness / 2;
  // Distances run from the centre of the approach cell towards the facade centre, one cell away.
  // Thickness 0.2, depth 0.1 and separation 0.05 put the proxy's near side at 1 - 0.25 = 0.75 and
  // the wall face at 0.9, so the proxy is met first.
  const double first_hit = 1 - (half + proxy_depth + wall_separation);
  const double wall_face = 1 - half;
  // A negative value would put the proxy past the approach centre. Equality with the wall face can
  // arise when the depth is too small to change the sum in a double.
  if (first_hit < 0 || first_hit >= wall_face) {
    Throw(ErrorKind::InvalidOperation,
          "BUILDING_ENTRANCE_PROXY_NOT_FIRST_HIT:" + approach.TransitionId + ":" + approach.Direction);
  }
  // The proxy's centre, measured outwards from the facade centre. With the numbers above it is 0.1
  // + 0.05 + 0.05 = 0.2, so a facade at x = 4 with step (1, 0) gives x = 4.2.
  const double out = half + proxy_depth / 2 + wall_separation;
  return {approach.FacadeX + approach.DeltaX * out,
          approach.FacadeY + approach.DeltaY * out,
          approach.DeltaX != 0,
          first_hit,
          wall_face,
          wall_separation};
}

// The player returns to the approach cell, not the facade cell, which is solid.
VuldoBuildingReturnPlacementV01 ResolveReciprocalReturnPlacement(
    const VuldoBuildingEntranceApproachV01& approach) {
  return ResolveReciprocalReturnPlacement(approach.ApproachX, approach.ApproachY, approach.Direction,
                                          approach.ApproachCellId);
}

VuldoBuildingReturnPlacementV01 ResolveReciprocalReturnPlacement(std::int32_t approach_x,
                                                                 std::int32_t approach_y,
                                                                 std::string_view direction,
                                                                 std::string_view approach_cell_id) {
  RequireArgument(!IsBlank(approach_cell_id), "approachCellId", "Building return approach cell is required.");
  const std::int32_t heading = FacingAwayFromFacadeHeading512(direction);
  const auto center = VuldoCoordinateBridgeV01::CanonicalCellCenterToVuldoUnits(approach_x, approach_y);
  return {center.X, center.Y, heading, std::string(approach_cell_id),
          std::string(ReciprocalReturnPlacementAuthority)};
}

// A full turn has 512 steps, so neighbouring directions lie 128 apart, with S at 0. The letters
// must match exactly; "n" or an empty direction throws.
std::int32_t FacingAwayFromFacadeHeading512(std::string_view direction) {
  if (direction == "N") return 256;
  if (direction == "E") return 128;
  if (direction == "S") return 0;
  if (direction == "W") return 384;
  Throw(ErrorKind::InvalidOperation, "BUILDING_RETURN_APPROACH_DIRECTION_INVALID:" + std::string(direction));
}

}  // namespace vuldo::VuldoBuildingEntranceApproachResolverV01
