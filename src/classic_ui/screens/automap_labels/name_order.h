// Which names go first where names crowd: the kinds of building, the marked places, and the order in
// which the names take their places at a zoom.
#pragma once

#include <cstdint>
#include <vector>

#include "classic_ui/bitmap_font.h"
#include "classic_ui/screens/automap_labels.h"
#include "classic_ui/screens/automap_labels/town_cells.h"
#include "world/automap/automap_records.h"

namespace vuldo::VuldoAutomapLabelsV01 {

using LabelPlacement = VuldoAutomapLabelPlacementV01;

// Whether two doors are one building's, as a palace's gate and door: one name near each other.
bool SameBuilding(const VuldoAutomapBuildingLabelV02& a, const VuldoAutomapBuildingLabelV02& b);

// A building with two doors near each other is named once.
bool AlreadyNamed(const std::vector<LabelPlacement>& named, const VuldoAutomapBuildingLabelV02& label);

// Whether the label is a town's gate, the way out that a newcomer looks for; the player has been inside the
// building; or a note stands on its door, as the mark that a citizen's directions leave: such a place's name
// goes before the others, and where no place inside the town's wall fits it, reaches over the wall.
bool Marked(const VuldoAutomapProjectionV02& p, const VuldoAutomapBuildingLabelV02& label);

// How far a building's name gives way where names crowd: not at all for the inns, temples and guild that a
// newcomer asks for, one step for the equipment stores, of which a town has many under long names, and two
// for the palace, whose four doors a player finds without its name. Where the map is small, a player who
// asks for the inn finds it named, not two weapon shops beside it.
std::int32_t Yielding(const VuldoAutomapBuildingLabelV02& label);

// The order in which the names take their places at the projection's zoom: those that found a place at a
// smaller cell go first, down the page, so that a name once shown stays as the map zooms in and none
// gives its place to one that was left out. Each smaller cell, from a pixel up, puts the names that it
// placed before the rest, the equipment stores after all others and the palace after them. A name that
// reached over the town's wall at a smaller cell, where it was wider than the town, goes in its own turn:
// put first, it took the room of the names about it once the town had grown wider than it.
std::vector<const VuldoAutomapBuildingLabelV02*> LabelsByZoom(const VuldoAutomapProjectionV02& p,
                                                              const VuldoClassicBitmapFontV01& font,
                                                              const BuiltCells& built, const WaysOut& ways,
                                                              const DrawnCells& drawn);

}  // namespace vuldo::VuldoAutomapLabelsV01
