// A gate's name on the rows of its gap in the east or west wall: on the street that runs in through the
// gap, or on the page outside the wall beside it, clear of the dart of a player in the gate.
//
// The places on those rows are `LabelPlaces::InTheGap`, whose steps are with these in gate_names.cpp.
#pragma once

#include <optional>

#include "classic_ui/bitmap_font.h"
#include "classic_ui/screens/automap_labels/name_places.h"
#include "world/automap/automap_records.h"

namespace vuldo::VuldoAutomapLabelsV01 {

// A gate's name on the rows of its gap that an edge of the page would cut, moved onto the page outside the
// wall, on the same rows: across the gap from the street, or along its row toward the wall, off the dart of
// a player on the pin where the page leaves room, and at the nearest against the wall; where each such
// place is cut or lies on a name shown, none. Slid along its row over its pin, it lay
// on the houses beside the gap.
std::optional<LabelPlacement> OutsideTheGap(const VuldoAutomapProjectionV02& p, const LabelPlacement& name,
                                            const TakenPage& taken, const VuldoClassicBitmapFontV01& font);

}  // namespace vuldo::VuldoAutomapLabelsV01
