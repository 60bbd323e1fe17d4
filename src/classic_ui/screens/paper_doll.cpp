/*
 * Forms the picture family names of the doll's base from sex and race, with race clamped to 0..7;
 * race 12 gives "CHARBK07", padded to two digits, but "FACES17", unpadded.
 */
#include "classic_ui/screens/paper_doll.h"

#include <algorithm>

#include <fmt/core.h>

namespace vuldo {

std::string PaperDollBodySource(bool female, std::int32_t race_id) {
  return fmt::format("{}{:02}", female ? "CHRBKF" : "CHARBK", std::clamp(race_id, 0, 7));
}

std::string_view PaperDollPantsSource(bool female) { return female ? "FPANTS" : "MPANTS"; }

std::string_view PaperDollShirtSource(bool female) { return female ? "FSSHIRT" : "MSSHIRT"; }

std::string PaperDollHeadSource(bool female, std::int32_t race_id) {
  return fmt::format("{}{}", female ? "FACESF1" : "FACES1", std::clamp(race_id, 0, 7));
}

}  // namespace vuldo
