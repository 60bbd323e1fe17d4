/*
 * Places names one at a time and keeps three records in step: `page_` holds the placements,
 * `taken_` the room they use, and the maps hold lists that are costly to work out again. A name
 * first goes through its candidate lists in order and takes the first place that fits. If none
 * does, `MakeRoom` looks for names that could step aside, searches for a set of moves that fit
 * together, and commits them through `Settle`. `PlaceOnWholePage` runs these stages in passes, so
 * that names are moved only after each label has had its plain try.
 */
#include "classic_ui/screens/automap_labels/whole_page.h"

#include <algorithm>
#include <optional>

#include "classic_ui/screens/automap_labels/name_order.h"

namespace vuldo::VuldoAutomapLabelsV01 {

namespace {

// Whether `at` keeps a pixel of page from the name, stem and pin of `other`.
bool KeepsApartFrom(const LabelPlacement& at, const LabelPlacement& other) {
  return KeepsApart(at, {other.Patch, other.Stem}, {Ringed(other.Pin)});
}

// Whether `a` and `b` each keep a pixel of page from the other's name, stem and pin.
bool KeepApart(const LabelPlacement& a, const LabelPlacement& b) {
  // Both directions are asked because one call measures just its first placement against the
  // rectangles of the second.
  return KeepsApartFrom(a, b) && KeepsApartFrom(b, a);
}

// The first of the blockers' moves, in turn, that keep apart from each other: `chosen` holds one move a
// blocker when it finds them.
bool ChooseMoves(const std::vector<std::vector<LabelPlacement>>& moves, std::vector<LabelPlacement>& chosen) {
  // The size of `chosen` is also the index of the blocker to decide next, so the search ends when
  // each has a move. It backtracks: if A may go to a1 or a2, B only to b1, and a1 touches b1, then
  // a1 is pushed, B fails, a1 is popped, and a2 with b1 is found. On failure `chosen` is left as
  // it came, and a blocker with no moves makes the search fail.
  if (chosen.size() == moves.size()) return true;
  for (const LabelPlacement& moved : moves[chosen.size()]) {
    if (!std::all_of(chosen.begin(), chosen.end(),
                     [&moved](const LabelPlacement& other) { return KeepApart(moved, other); }))
      continue;
    chosen.push_back(moved);
    if (ChooseMoves(moves, chosen)) return true;
    chosen.pop_back();
  }
  return false;
}

}  // namespace

bool WholePage::Place(const VuldoAutomapBuildingLabelV02& label) {
  const LabelPlacement name = places_.Unplaced(label);
  if (Clashes(taken_.Names, Ringed(name.Pin))) return false;
  // The order of the lists outranks the order within them: a later list is read only when no place
  // in the earlier ones fits.
  for (const std::vector<LabelPlacement>& list : Candidates(name))
    if (Take(list)) return true;
  return false;
}

// A pin covered by a name does not end the attempt here as it does in `Place`. It just skips the
// plain try, because `MakeRoom` counts the covering name as a blocker and may move it off the pin.
bool WholePage::PlaceNearer(const LabelPlacement& name) {
  if (!Clashes(taken_.Names, Ringed(name.Pin)))
    for (const std::vector<LabelPlacement>& list : Candidates(name, true))
      if (Take(list)) return true;
  return MakeRoom(name, true);
}

bool WholePage::MakeRoom(const LabelPlacement& name, bool nearer) {
  for (const std::vector<LabelPlacement>& list : Candidates(name, nearer))
    for (const LabelPlacement& at : list) {
      const std::vector<std::size_t> blockers = MovableBlockers(at);
      // This must come before `ChooseMoves`, which succeeds at once when there is nothing to move.
      // Without it, a place blocked by a name that may not move would be settled on top of that
      // name.
      if (blockers.empty()) continue;
      std::vector<LabelPlacement> chosen;
      if (ChooseMoves(MovesOf(blockers, at), chosen)) {
        // The page changes only here, once a full set of moves is known, so a failed search leaves
        // the names where they stood.
        Settle(blockers, chosen, at);
        return true;
      }
    }
  return false;
}

std::vector<LabelPlacement> WholePage::Clear(const LabelPlacement& name) const {
  std::vector<LabelPlacement> clear;
  const auto free = [this](const LabelPlacement& at) { return KeepsApart(at, taken_.Names, taken_.Pins); };
  std::optional<bool> walls;
  for (std::int32_t stem = StemLength; stem <= places_.ClearStemLength(); stem += places_.ClearStemStep()) {
    for (LabelPlacement& at : places_.Clear(name, stem)) clear.push_back(std::move(at));
    // The list keeps the places that clash as well, so that `MakeRoom` can later try to free them.
    // One free place ends the search, and longer stems are then not tried.
    if (std::any_of(clear.begin(), clear.end(), free)) break;
    // Looked up at most once, and not at all when the shortest stem already gives a free place.
    if (!walls) walls = places_.WallsBy(name);
    if (!*walls) break;
  }
  return clear;
}

bool WholePage::Take(const std::vector<LabelPlacement>& candidates) {
  for (const LabelPlacement& at : candidates) {
    if (!KeepsApart(at, taken_.Names, taken_.Pins)) continue;
    // The name's room, its pin and its placement are recorded together, since later tests read
    // `taken_` while the search for blockers reads `page_`.
    taken_.Take(at);
    taken_.Pins.push_back(Ringed(at.Pin));
    page_.push_back(at);
    return true;
  }
  return false;
}

// The lists are kept per label and kind and are not rebuilt when the page changes, so a caller has
// to test each place against the names as they now stand. The reference stays valid while other
// labels are added, because inserting into a `std::map` does not move its entries. The key is the
// label's address, so the labels must outlive this object.
const std::vector<std::vector<LabelPlacement>>& WholePage::Candidates(const LabelPlacement& name,
                                                                      bool nearer) {
  const auto key = std::pair{name.Label, nearer};
  if (const auto found = tried_.find(key); found != tried_.end()) return found->second;
  std::vector<std::vector<LabelPlacement>> lists;
  const auto add = [&](const LabelPlacement& at) {
    lists.push_back(places_.Best(at, nearer, nearer ? StemLength - 1 : StemLength));
    if (!nearer && places_.Marked(*at.Label)) lists.push_back(places_.Beyond(at));
  };
  // Stays empty when `two_lines_` is off, which drops every two-line list below.
  const std::optional<LabelPlacement> two =
      two_lines_ ? places_.OnTwoLines(name) : std::optional<LabelPlacement>{};
  // A gate's name stands on the rows of its gap where it can, on one line or on two, before its places
  // above or below the pin.
  if (!nearer && name.Label->Gate) {
    lists.push_back(places_.InTheGap(name));
    if (two) lists.push_back(places_.InTheGap(*two));
  }
  // A place that hides nothing of the town goes before a nearer one that lies on its walls.
  if (!nearer) {
    lists.push_back(Clear(name));
    if (two) lists.push_back(Clear(*two));
  }
  add(name);
  if (two) add(*two);
  return tried_.emplace(key, std::move(lists)).first->second;
}

const std::vector<LabelPlacement>& WholePage::FreePlacesOf(std::size_t b) {
  auto found = free_places_.find(b);
  if (found != free_places_.end()) return found->second;
  // The flag tells one line from two, so a name that moves keeps the number of lines it was placed
  // with.
  const auto key = std::pair{page_[b].Label, page_[b].Second.empty()};
  auto best = own_places_.find(key);
  if (best == own_places_.end()) best = own_places_.emplace(key, places_.Best(page_[b], false)).first;
  std::vector<LabelPlacement> free;
  for (const LabelPlacement& moved : best->second) {
    bool apart = true;
    // The name's own position is skipped, or it would block places overlapping the one it is
    // leaving. Other blockers still count where they stand, so a name does not move into room that
    // another is about to give up.
    for (std::size_t i = 0; i < page_.size() && apart; ++i) apart = i == b || KeepsApartFrom(moved, page_[i]);
    if (apart) free.push_back(moved);
  }
  return free_places_.emplace(b, std::move(free)).first->second;
}

std::vector<std::size_t> WholePage::MovableBlockers(const LabelPlacement& at) const {
  std::vector<std::size_t> blockers;
  for (std::size_t i = 0; i < page_.size(); ++i) {
    if (KeepApart(at, page_[i])) continue;
    // A door's pin stays where it is, and so does a marked place's name; other names may move.
    const bool on_its_pin = !KeepsApart(at, {}, {Ringed(page_[i].Pin)});
    // The count is tested before the push, so a third blocker is accepted and a fourth gives up
    // the place. A single name that may not move does the same, whatever was gathered before it.
    if (blockers.size() == MovedAtMost || on_its_pin || places_.Marked(*page_[i].Label)) return {};
    blockers.push_back(i);
  }
  return blockers;
}

std::vector<std::vector<LabelPlacement>> WholePage::MovesOf(const std::vector<std::size_t>& blockers,
                                                            const LabelPlacement& at) {
  std::vector<std::vector<LabelPlacement>> moves;
  for (const std::size_t b : blockers) {
    // Each blocker gets a list even if it stays empty, which keeps `moves[k]` matched to
    // `blockers[k]` for `ChooseMoves` and `Settle`. A blocker's present place drops out by itself,
    // since it clashes with `at`.
    std::vector<LabelPlacement>& to = moves.emplace_back();
    for (const LabelPlacement& moved : FreePlacesOf(b))
      if (KeepApart(moved, at)) to.push_back(moved);
  }
  return moves;
}

void WholePage::Settle(const std::vector<std::size_t>& blockers, const std::vector<LabelPlacement>& moved,
                       const LabelPlacement& at) {
  // Moved names are overwritten in place, so the indexes in `blockers` stay right throughout the
  // loop. The new name is added after them.
  for (std::size_t k = 0; k < blockers.size(); ++k) page_[blockers[k]] = moved[k];
  page_.push_back(at);
  // These lists were measured against the old positions. `own_places_` is kept, as it is looked up
  // by label and line count and not by position on the page.
  free_places_.clear();
  // Rebuilt from `page_` rather than patched, so that the room the moved names used to take is
  // given back.
  taken_ = {};
  for (const LabelPlacement& standing : page_) {
    taken_.Take(standing);
    taken_.Pins.push_back(Ringed(standing.Pin));
  }
}

std::vector<LabelPlacement> PlaceOnWholePage(const std::vector<const VuldoAutomapBuildingLabelV02*>& order,
                                             const LabelPlaces& places, bool two_lines, bool every_door) {
  WholePage page(places, two_lines);
  std::vector<const VuldoAutomapBuildingLabelV02*> other_doors;
  std::vector<const VuldoAutomapBuildingLabelV02*> left_out;
  for (const VuldoAutomapBuildingLabelV02* label : order) {
    if (!AlreadyNamed(page.Names(), *label)) {
      if (!page.Place(*label)) left_out.push_back(label);
    } else if (every_door) {
      other_doors.push_back(label);
    }
  }
  for (const VuldoAutomapBuildingLabelV02* label : left_out)
    if (!AlreadyNamed(page.Names(), *label))
      if (const LabelPlacement name = places.Unplaced(*label); !page.MakeRoom(name)) page.PlaceNearer(name);
  // These doors go through `Place` alone, so they cannot shift a name already standing, and one
  // that finds no place is simply dropped.
  for (const VuldoAutomapBuildingLabelV02* label : other_doors) page.Place(*label);
  return page.Names();
}

}  // namespace vuldo::VuldoAutomapLabelsV01
