// The names placed one by one over the whole town at a zoom, each where it keeps apart from those before
// it, moving up to three of them where they stand in its way.
//
// Without the player and without the page's edge: the map shows and slides what is placed here.
#pragma once

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "classic_ui/screens/automap_labels/name_places.h"
#include "world/automap/automap_records.h"

namespace vuldo::VuldoAutomapLabelsV01 {

// The names on the whole page as they are placed one by one, with what they take of it.
class WholePage {
 public:
  WholePage(const LabelPlaces& places, bool two_lines) : places_(places), two_lines_(two_lines) {}

  const std::vector<LabelPlacement>& Names() const { return page_; }

  // Names `label` by the best of its places that keeps apart from the names placed; false where none does.
  // The pin may lie by another door's pin, but on no name or stem.
  bool Place(const VuldoAutomapBuildingLabelV02& label);

  // Names a name left out where no place fits it, nor any that moving names would free, at one of its
  // nearer places: a pixel nearer its door, its stem a pixel long, and anywhere along its row that keeps the
  // door under it. Between two crowded rows of names, as about Hroolf's Blade Shop in Garbjoreld at two
  // pixels a cell, a pixel of page was all that a store lacked.
  bool PlaceNearer(const LabelPlacement& name);

  // Where up to `MovedAtMost` names placed before stand in the way of one of `name`'s places (its `nearer`
  // ones with them), they move to others of their places that keep apart from all the rest, from each other
  // and from the new name.
  bool MakeRoom(const LabelPlacement& name, bool nearer = false);

 private:
  static constexpr std::size_t MovedAtMost = 3;

  // A name's places that hide nothing of the town (`LabelPlaces::Clear`), on a stem of `StemLength` and then
  // on each longer one in turn up to `LabelPlaces::ClearStemLength`, until one of them keeps apart from the
  // names placed, and only where walls stand by the door (`LabelPlaces::WallsBy`): a name stands off its door
  // no farther than it must. Where the street by a door is too narrow for a name, it stands a few cells
  // farther off, on a wider street beyond the house fronts or on the bare page beside the town, before it
  // lies on a house's walls.
  std::vector<LabelPlacement> Clear(const LabelPlacement& name) const;

  // Takes the first of `candidates` that keeps apart from the names placed.
  bool Take(const std::vector<LabelPlacement>& candidates);

  // A name's places, the best first: on one line, then, with `two_lines`, on two; a marked door by the
  // town's wall, as a gate, may have no place inside the wall at a town's smallest cells, and its name then
  // reaches over the wall rather than go. The `nearer` places stand a pixel nearer the door, anywhere along
  // the row that keeps the door under the name.
  const std::vector<std::vector<LabelPlacement>>& Candidates(const LabelPlacement& name, bool nearer = false);

  // The places of the name placed `b`-th that keep apart from all the names but it.
  const std::vector<LabelPlacement>& FreePlacesOf(std::size_t b);

  // The names placed that stand in the way of `at`, where all of them may move; none where one may not or
  // more than `MovedAtMost` stand in the way.
  std::vector<std::size_t> MovableBlockers(const LabelPlacement& at) const;

  // Each blocker's other places that keep apart from the new name and from the other names as they stand.
  std::vector<std::vector<LabelPlacement>> MovesOf(const std::vector<std::size_t>& blockers,
                                                   const LabelPlacement& at);

  // Moves the blockers to their chosen places and names `at`: all stand.
  void Settle(const std::vector<std::size_t>& blockers, const std::vector<LabelPlacement>& moved,
              const LabelPlacement& at);

  const LabelPlaces& places_;
  const bool two_lines_;
  std::vector<LabelPlacement> page_;
  TakenPage taken_;
  std::map<std::pair<const VuldoAutomapBuildingLabelV02*, bool>, std::vector<std::vector<LabelPlacement>>>
      tried_;
  // The places of each name placed, on its one line or its two, and those of them that keep apart from all
  // the names but it, worked out once while the page stays as it is.
  std::map<std::pair<const VuldoAutomapBuildingLabelV02*, bool>, std::vector<LabelPlacement>> own_places_;
  std::map<std::size_t, std::vector<LabelPlacement>> free_places_;
};

// Every name as it stands on the whole page, without the player and with no edge: each, in `order`, takes
// the best of its places that keeps apart from the names before it. With `two_lines`, a name that finds no
// place on one line tries its places on two. A name that finds no place then tries its places again, the
// best first, where up to three names placed before stand in the way: they move to the best of their own
// places that keep apart from all, and all stand. Only where none do is the name left out. So a store beside
// an inn is named where the inn's name can stand elsewhere by its door. A building with two doors
// near each other is named by the first; with `every_door`, its other doors then take their own places after
// all the rest, on the page that those leave, so that the map can name it by a door that it shows.
std::vector<LabelPlacement> PlaceOnWholePage(const std::vector<const VuldoAutomapBuildingLabelV02*>& order,
                                             const LabelPlaces& places, bool two_lines, bool every_door);

}  // namespace vuldo::VuldoAutomapLabelsV01
